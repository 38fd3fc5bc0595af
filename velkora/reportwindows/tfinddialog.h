#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

// The find dialog of the report preview: the text and the match-case option. It stays open
// between hits: "Найти далее" asks for the next one (findRequested), "Отмена" closes it.
class TFindDialog : public QDialog {
    Q_OBJECT

public:
    explicit TFindDialog(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    bool matchCase() const;
    void setMatchCase(bool on);
    // A line under the text about the last search ("продолжен с первой страницы"), or empty.
    void setNote(const QString &note);

Q_SIGNALS:
    void findRequested();

private:
    QLineEdit *mText;
    QCheckBox *mMatchCase;
    QLabel *mNote;
};
