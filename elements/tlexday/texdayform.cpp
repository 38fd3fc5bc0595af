/*
 * Builds the day dialog: a calendar, an editable list of schedule numbers from 1 to graphCount,
 * and a reset box. OK produces either a dd.MM.NN result or an empty one. `confirm` checks the
 * typed number before accepting, so a bad entry shows an error and leaves the dialog open. The
 * caller reads `result` after `exec` returns Accepted.
 */
#include "elements/tlexday/texdayform.h"

#include "elements/editkit/tledigits.h"
#include "elements/editkit/tlemessages.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TExdayForm::TExdayForm(QDate date, int graphCount, QWidget *parent)
    : QDialog(parent), mCalendar(new QCalendarWidget(this)), mGraph(new QComboBox(this)),
      mReset(new QCheckBox(u"Обнулить программу"_s, this)) {
    setObjectName(u"ExdayForm"_s);
    setWindowTitle(u"Исключительные дни"_s);
    mCalendar->setObjectName(u"Calendar"_s);
    mCalendar->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    mCalendar->setFirstDayOfWeek(Qt::Monday);
    mCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    mCalendar->setMinimumWidth(280); // the dialog's caption is seen whole
    mCalendar->setSelectedDate(date);
    mGraph->setObjectName(u"GraphBox"_s);
    mGraph->setEditable(true);
    for (int number = 1; number <= graphCount; ++number)
        mGraph->addItem(QString::number(number));
    // With no entries there is no current item, so the text is empty and OK starts disabled.
    mGraph->setCurrentIndex(graphCount > 0 ? 0 : -1);
    mReset->setObjectName(u"ResetBox"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"Дата (день.месяц)"_s, this));
    layout->addWidget(mCalendar);
    layout->addWidget(new QLabel(u"Номер графика тарификации"_s, this));
    layout->addWidget(mGraph);
    layout->addWidget(mReset);
    layout->addLayout(buttons());
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The reset box greys out both inputs, and confirm then ignores them.
    connect(mReset, &QCheckBox::toggled, this, [this](bool reset) {
        mCalendar->setEnabled(!reset);
        mGraph->setEnabled(!reset);
    });
    connect(mGraph, &QComboBox::editTextChanged, this,
            [this](const QString &text) { mOk->setEnabled(!text.isEmpty()); });
    // editTextChanged reports only later changes, so the starting state is set here.
    mOk->setEnabled(!mGraph->currentText().isEmpty());
}

QLayout *TExdayForm::buttons() {
    auto *row = new QHBoxLayout;
    row->addStretch();
    mOk = new QPushButton(u"ОК"_s, this);
    mOk->setObjectName(u"OkBtn"_s);
    mOk->setDefault(true);
    auto *cancel = new QPushButton(u"Отмена"_s, this);
    cancel->setObjectName(u"CancelBtn"_s);
    connect(mOk, &QPushButton::clicked, this, &TExdayForm::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(mOk);
    row->addWidget(cancel);
    return row;
}

void TExdayForm::confirm() {
    if (mReset->isChecked()) {
        mResult.reset();
        accept();
        return;
    }
    bool integer = false;
    // The text is parsed rather than the current index, because the list is editable and can hold
    // any text.
    const int number = mGraph->currentText().toInt(&integer);
    if (!integer) {
        tlemessages::error(this, u"Неверный формат номера графика тарификации!"_s);
        return;
    }
    // The bound is the entry count, which is graphCount: with 36 entries, 40 is refused.
    if (number < 1 || number > mGraph->count()) {
        tlemessages::error(this, u"Значение параметра должно быть в пределе 1 .. "_s +
                                     QString::number(mGraph->count()) + u'!');
        return;
    }
    // Only day and month come from the calendar: 9 May with number 7 gives 09.05.07.
    mResult = mCalendar->selectedDate().toString(u"dd.MM."_s) + tledigits::padded(number, 2);
    accept();
}
