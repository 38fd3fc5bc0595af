#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QPushButton;

// The day dialog "Исключительные дни": a month calendar (weeks from Monday) under "Дата
// (день.месяц)", the editable list "Номер графика тарификации" of 1 … GraphCount, the check box
// "Обнулить программу" and the buttons "ОК" and "Отмена". "ОК" refuses a number that is not an
// integer between 1 and the number of entries (error box) and keeps the dialog open. Object
// names: "ExdayForm", "Calendar", "GraphBox", "ResetBox", "OkBtn", "CancelBtn".
class TExdayForm : public QDialog {
public:
    TExdayForm(QDate date, int graphCount, QWidget *parent);

    // After "ОК": the day, month and number "dd.mm.NN", or nothing with "Обнулить программу".
    std::optional<QString> result() const { return mResult; }

private:
    QLayout *buttons();
    void confirm();

    QCalendarWidget *mCalendar;
    QComboBox *mGraph;
    QCheckBox *mReset;
    QPushButton *mOk = nullptr;
    std::optional<QString> mResult;
};
