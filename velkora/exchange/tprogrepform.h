#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTableWidget;

// The programming result window "Программирование завершено": how many data sets the meter
// accepted and ignored, and on "Подробно" the refused ones, each split at its first "~~~" into
// the parameter and the meter's reason.
class TProgRepForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kShortHeight = 146;
    static constexpr int kTallHeight = 287;

    // `sent`: the data sets written; `failures`: the failure lines of the write.
    TProgRepForm(int sent, const QStringList &failures, QWidget *parent = nullptr);

    QTableWidget *errorList() const { return mErrorList; }

private:
    void toggleDetails();

    QLabel *mOk;
    QLabel *mCancel;
    QPushButton *mDetails;
    QTableWidget *mErrorList;
};
