#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class TIECombo;

// The identification dialog: an identifier with history and completion (mode 1) or a meter
// type among the files of a mask (mode 2).
class TIdentForm : public QDialog {
    Q_OBJECT
public:
    enum Mode { IdentifierEntry = 1, TypeChoice = 2 };

    TIdentForm(Mode mode, QWidget *parent = nullptr);

    void setPrompt(const QString &prompt);
    // Mode 2: the file names matching `mask` (a path with wildcards) without their extension,
    // sorted. When none matches, a note under the list says so.
    void listTypes(const QString &mask);
    // Mode 2: chooses the entry `type` (letter case aside), the type just read. When the list
    // has no such entry, a note says that its file is missing; nothing is chosen.
    void preselect(const QString &type);
    // The answer of an accepted dialog; mode 1 also stores it at the top of the history.
    QString acceptedText();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void readHistory();
    void showNote(const QString &text);
    void storeHistory(const QString &identifier);

    Mode mMode;
    QLabel *mPrompt;
    QLabel *mNote;
    QString mFolder;  // mode 2: the folder of the mask
    QString mPattern; // mode 2: its file pattern
    TIECombo *mIdent;
    QComboBox *mType;
    QPushButton *mOk;
};
