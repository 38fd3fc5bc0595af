#pragma once

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QTreeView;

// The folder dialog "Выберите директорию": the path field, the folders and the drives (mounted
// file systems). Every folder chosen fills the path field with that folder followed by the
// default folder name below it; "ОК" takes the field.
class TFolderForm : public QDialog {
    Q_OBJECT
public:
    explicit TFolderForm(QWidget *parent = nullptr);

    // Shows the dialog on `folder`; the chosen install folder, or empty when cancelled.
    QString choose(const QString &folder);

    // The install folder for a folder chosen in the list.
    static QString installFolderIn(const QString &folder);

private:
    void showFolder(const QString &folder);

    QLineEdit *mPath = nullptr;
    QTreeView *mFolders = nullptr;
    QComboBox *mDrives = nullptr;
    QFileSystemModel *mModel = nullptr;
};
