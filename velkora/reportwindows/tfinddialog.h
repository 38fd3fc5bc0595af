#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// The find dialog of the report preview: the text and the match-case option.
class TFindDialog : public QDialog {
    Q_OBJECT

public:
    explicit TFindDialog(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    bool matchCase() const;
    void setMatchCase(bool on);

private:
    QLineEdit *mText;
    QCheckBox *mMatchCase;
};
