/*
 * Builds the season start date dialog: a calendar opened at the given date, with "ОК" accepting
 * and "Отмена" rejecting. date() returns the calendar's current selection, whether the dialog was
 * accepted or not.
 */
#include "elements/tleseson/tdateform.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TDateForm::TDateForm(QDate date, QWidget *parent)
    : QDialog(parent), mCalendar(new QCalendarWidget(this)) {
    // The object names let tests find the dialog and its widgets, as the season test does with
    // "DateForm", "Calendar" and "OkBtn".
    setObjectName(u"DateForm"_s);
    setWindowTitle(u"Дата начала сезона"_s);
    mCalendar->setObjectName(u"Calendar"_s);
    mCalendar->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    mCalendar->setFirstDayOfWeek(Qt::Monday);
    mCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    mCalendar->setMinimumWidth(280); // the dialog's caption is seen whole
    mCalendar->setSelectedDate(date);
    auto *ok = new QPushButton(u"ОК"_s, this);
    ok->setObjectName(u"OkBtn"_s);
    // As the default button, OK is pressed by Enter.
    ok->setDefault(true);
    auto *cancel = new QPushButton(u"Отмена"_s, this);
    cancel->setObjectName(u"CancelBtn"_s);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mCalendar);
    layout->addLayout(buttons);
    // Fixed size: the dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QDate TDateForm::date() const {
    return mCalendar->selectedDate();
}
