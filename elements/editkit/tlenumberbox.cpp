/*
 * Builds the record-stepping box: the four flat buttons and the user's pick in the list all end in
 * choose, which asks the chooser and then makes the list show mShown, the record accepted last;
 * setCount and setCurrent move the shown record without asking.
 */
#include "elements/editkit/tlenumberbox.h"

#include "elements/editkit/tlebuttons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

using namespace Qt::StringLiterals;

TLENumberBox::TLENumberBox(const QString &title, const Hints &hints, int listWidth, QWidget *parent)
    : QGroupBox(title, parent), mList(new QComboBox(this)) {
    setObjectName(u"NumberBox"_s);
    mList->setObjectName(u"NumberList"_s);
    mList->setFixedWidth(listWidth);
    mList->setMaxVisibleItems(12);
    mList->setToolTip(hints.list);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(1);
    // target is called at click time, so the index it gives reflects the record shown at that
    // moment.
    const auto button = [this, layout](const QString &name, const QString &bitmap,
                                       const QString &hint, auto target) {
        QToolButton *b = tleFlatButton(this, name, u":/editkit/"_s + bitmap, hint);
        connect(b, &QToolButton::clicked, this, [this, target] { choose(target()); });
        layout->addWidget(b);
    };
    button(u"FirstBtn"_s, u"FB"_s, hints.first, [] { return 0; });
    button(u"PriorBtn"_s, u"PB"_s, hints.previous, [this] { return mShown > 0 ? mShown - 1 : -1; });
    layout->addWidget(mList);
    button(u"NextBtn"_s, u"NB"_s, hints.next,
           [this] { return mShown + 1 < count() ? mShown + 1 : -1; });
    button(u"LastBtn"_s, u"LB"_s, hints.last, [this] { return count() - 1; });
    layout->addStretch();
    // activated fires only for the user's pick, not for setCurrentIndex, so refills and setCurrent
    // never reach the chooser.
    connect(mList, &QComboBox::activated, this, &TLENumberBox::choose);
}

int TLENumberBox::count() const {
    return mList->count();
}

void TLENumberBox::setCount(int count) {
    QStringList numbers;
    for (int n = 1; n <= count; ++n)
        numbers.append(QString::number(n));
    mList->clear();
    mList->addItems(numbers);
    setCurrent(count > 0 ? 0 : -1);
}

void TLENumberBox::setCurrent(int index) {
    // Any index outside the list, −1 included, leaves nothing shown.
    mShown = index >= 0 && index < count() ? index : -1;
    mList->setCurrentIndex(mShown);
}

// -1: nothing to go to (previous on the first record, next on the last).
void TLENumberBox::choose(int index) {
    if (index < 0 || index >= count())
        return;
    if (!mChoose || mChoose(index))
        mShown = index;
    // Reset even when the chooser refuses: with record 2 shown and record 5 picked but refused,
    // the list goes back from showing 6 to showing 3.
    mList->setCurrentIndex(mShown);
}
