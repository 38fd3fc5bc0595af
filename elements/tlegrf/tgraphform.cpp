/*
 * A modal dialog for picking a time of day on an hour strip and a minute strip, plus a tariff from
 * a combo box. The constructor builds the widgets and sets the strips from the given time. The
 * groups and the button row are then laid out, and the read-only field is filled once. Any later
 * choice on either strip or in the combo box calls showChoice, which rebuilds that field from
 * time() and the current tariff text. After exec() returns Accepted, callers read time() and
 * tarif().
 */
#include "elements/tlegrf/tgraphform.h"

#include "elements/tlegrf/tcellstrip.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TGraphForm::TGraphForm(QTime time, const QStringList &tarifNames, int tarif, bool withTarif,
                       QWidget *parent)
    : QDialog(parent), mHours(new TCellStrip(
                           24, 20, 1, [](int h) { return h % 12 == 0; }, this)),
      mMinutes(new TCellStrip(
          60, 8, 5, [](int m) { return m % 5 == 0; }, this)),
      mChoice(new QLineEdit(this)), mTarif(new QComboBox(this)) {
    setObjectName(u"GraphForm"_s);
    setWindowTitle(u"График"_s);
    mHours->setObjectName(u"HourStrip"_s);
    mMinutes->setObjectName(u"MinuteStrip"_s);
    // An invalid QTime, such as a default-constructed one, starts both strips at 0, so the dialog
    // opens on 00:00.
    mHours->setChosen(time.isValid() ? time.hour() : 0);
    mMinutes->setChosen(time.isValid() ? time.minute() : 0);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(timeGroup());
    layout->addWidget(tarifGroup(tarifNames, tarif, withTarif));
    layout->addLayout(buttons());
    // The dialog takes its layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // setChosen ran before timeGroup installed the strips' choose callbacks, so the text field has
    // to be filled explicitly here.
    showChoice();
}

QWidget *TGraphForm::timeGroup() {
    auto *group = new QGroupBox(u" Время "_s, this);
    group->setObjectName(u"TimeGroup"_s);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(mHours);
    layout->addWidget(mMinutes);
    mChoice->setObjectName(u"ChoiceText"_s);
    mChoice->setReadOnly(true);
    layout->addWidget(mChoice);
    // The chosen index passed in is ignored, because showChoice reads both strips again through
    // time().
    mHours->setOnChoose([this](int) { showChoice(); });
    mMinutes->setOnChoose([this](int) { showChoice(); });
    return group;
}

QWidget *TGraphForm::tarifGroup(const QStringList &tarifNames, int tarif, bool withTarif) {
    auto *group = new QGroupBox(u" Тариф "_s, this);
    group->setObjectName(u"TarifGroup"_s);
    auto *layout = new QHBoxLayout(group);
    mTarif->setObjectName(u"TarifBox"_s);
    mTarif->addItems(tarifNames);
    // An out-of-range index falls back to the first item: with three names, -1 or 5 both select
    // item 0.
    mTarif->setCurrentIndex(tarif >= 0 && tarif < tarifNames.size() ? tarif : 0);
    // A disabled list is still shown, but showChoice then leaves the tariff out of the text.
    mTarif->setEnabled(withTarif);
    mTarif->setMinimumWidth(120);
    layout->addWidget(mTarif);
    layout->addStretch();
    connect(mTarif, &QComboBox::currentIndexChanged, this, [this] { showChoice(); });
    return group;
}

QLayout *TGraphForm::buttons() {
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *ok = new QPushButton(u"OK"_s, this);
    ok->setObjectName(u"OkBtn"_s);
    ok->setDefault(true);
    auto *cancel = new QPushButton(u"Отмена"_s, this);
    cancel->setObjectName(u"CancelBtn"_s);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QTime TGraphForm::time() const {
    // Seconds are zero, so the result is always a whole minute.
    return {mHours->chosen(), mMinutes->chosen()};
}

int TGraphForm::tarif() const {
    return mTarif->currentIndex();
}

void TGraphForm::showChoice() {
    // Hour 7 and minute 5 give "07:05"; with the tariff list enabled, "  -  " and the current
    // item's text are appended.
    QString text = time().toString(u"hh:mm"_s);
    if (mTarif->isEnabled())
        text += u"  -  "_s + mTarif->currentText();
    mChoice->setText(text);
}
