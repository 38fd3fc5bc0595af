#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTableWidget;

// The programming result window "Программирование завершено": how many data sets the meter
// accepted and ignored, and on "Подробно" the refused ones, each split at its first "~~~" into
// the parameter and the meter's reason (a meter error code with its meaning). Its headline says
// how the write ended; notes below the counts say which values were not the user's own (the
// computer's clock). Enter closes it.
class TProgRepForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kShortHeight = 146;
    static constexpr int kTallHeight = 287;
    static constexpr int kWidth = 460;

    // How the write ended.
    enum class Outcome {
        Completed,   // the meter answered every data set
        Interrupted, // the exchange broke off (no answer, a line or protocol error)
        Cancelled,   // the user cancelled it
    };

    // `sent`: the data sets written; `failures`: the failure lines of the write.
    TProgRepForm(int sent, const QStringList &failures, QWidget *parent = nullptr);

    // The headline for `outcome` (and whether anything was refused).
    void setOutcome(Outcome outcome);
    // A line under the counts.
    void addNote(const QString &text);

    QTableWidget *errorList() const { return mErrorList; }
    QString headline() const;

private:
    void toggleDetails();
    int shortHeight() const;

    int mFailures;
    QLabel *mTitle;
    QLabel *mOk;
    QLabel *mCancel;
    QLabel *mCancelCaption;
    QLabel *mNotes;
    QPushButton *mDetails;
    QTableWidget *mErrorList;
};
