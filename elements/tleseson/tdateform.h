#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;

// The dialog "Дата начала сезона": a month calendar (Russian names, weeks from Monday) and the
// buttons "ОК" and "Отмена". Object names: "DateForm", "Calendar", "OkBtn", "CancelBtn".
class TDateForm : public QDialog {
public:
    TDateForm(QDate date, QWidget *parent);
    QDate date() const;

private:
    QCalendarWidget *mCalendar;
};
