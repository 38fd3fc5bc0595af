#pragma once

#include <QDialog>

class QTableWidget;

// The About window "О программе": title, program version and the versions of the modules.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    // `home`: the folder of meterlink.so.
    explicit TAboutForm(const QString &home, QWidget *parent = nullptr);

    // Appends a row of the module grid.
    void addModule(const QString &file, const QString &version, const QString &information);

private:
    QTableWidget *mModules;
};

// The version text of the module file at `path` (its export ModuleVersion); empty when the file
// has no version.
QString moduleFileVersion(const QString &path);
