/*
 * Implements the drop-down element: a non-editable QComboBox child holds the shown lines, and
 * mItemslist holds the choices the layout gives. Active and ActSave copy the choices into the
 * combo or clear it, and assignItemslist can also replace the shown lines directly. gatherValue
 * turns the current choice into one request line, either its text or its position offset by
 * Increment and zero-padded; takeValue does the reverse on the front of a value list and removes
 * that value.
 */
#include "elements/tlecmbox/tlecmbox.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QResizeEvent>

using namespace Qt::StringLiterals;

TLECmbox::TLECmbox() : TLEElement({0, 1, 0, 1}), mCombo(new QComboBox(this)) {
    mCombo->setObjectName(u"ComboBox"_s);
    // The user can only pick listed lines, so the chosen text is never typed input.
    mCombo->setEditable(false);
}

QStringList TLECmbox::items() const {
    QStringList lines;
    for (int i = 0; i < mCombo->count(); ++i)
        lines.append(mCombo->itemText(i));
    return lines;
}

void TLECmbox::setItems(const QStringList &items) {
    mCombo->clear();
    // addLines keeps an empty combo's index at -1, so nothing is selected afterwards.
    addLines(items);
}

// The toolkit selects the first line added to an empty list; a list of choices is only filled
// here, the selection is the caller's.
void TLECmbox::addLines(const QStringList &lines) {
    const int before = mCombo->currentIndex();
    mCombo->addItems(lines);
    if (before < 0)
        mCombo->setCurrentIndex(-1);
}

void TLECmbox::setActive(int active) {
    // The early return matters: addLines appends, so a repeated Active 1 would list the choices
    // twice.
    if (active == this->active())
        return;
    TLEElement::setActive(active);
    if (active == 0) {
        mCombo->clear();
    } else if (active == 1) {
        addLines(mItemslist);
        // Only activation selects a line, and only when there is one.
        if (mCombo->count() > 0)
            mCombo->setCurrentIndex(0);
    }
}

void TLECmbox::setActSave(int actSave) {
    // Same guard as setActive: a repeated 1 would otherwise append the choices again.
    if (actSave == this->actSave())
        return;
    TLEElement::setActSave(actSave);
    if (actSave == 0)
        mCombo->clear();
    else if (actSave == 1)
        addLines(mItemslist);
}

QString TLECmbox::sItemList() const {
    // Always this fixed text; the lines themselves are read through itemslist().
    return u"не задан"_s;
}

void TLECmbox::assignItemslist(const QStringList &lines) {
    // With ActSave 0 the combo stays empty; the new lines appear when ActSave becomes 1.
    if (actSave() != 0)
        setItems(lines);
    mItemslist = lines;
}

int TLECmbox::currentIndex() const {
    return mCombo->currentIndex();
}

void TLECmbox::setCurrentIndex(int index) {
    mCombo->setCurrentIndex(index);
}

QString TLECmbox::currentText() const {
    // Checked explicitly so that no choice reads as an empty string.
    return mCombo->currentIndex() < 0 ? QString() : mCombo->currentText();
}

int TLECmbox::indexOf(const QString &text) const {
    // The first match wins when lines repeat.
    for (int i = 0; i < mCombo->count(); ++i)
        if (mCombo->itemText(i) == text)
            return i;
    return -1;
}

int TLECmbox::count() const {
    return mCombo->count();
}

// `value` with at least `digits` characters, zeros put in front (after the sign of a negative).
QString TLECmbox::paddedPosition(qint64 value, int digits) {
    const QString magnitude = QString::number(qAbs(value));
    // Example: -1 with 2 digits gives "-1", since the sign takes one digit; 3 gives "03"; 123
    // gives "123", since padding never shortens.
    if (value < 0)
        return u'-' + magnitude.rightJustified(digits - 1, u'0');
    return magnitude.rightJustified(digits, u'0');
}

bool TLECmbox::gatherValue(const QString &prefix, const QString &suffix, QStringList &lines,
                           bool save) {
    // A write of no choice would reach the meter as a month 00 or an empty interval.
    if (currentIndex() < 0 && !save) {
        QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                        u"Значение параметра не выбрано!"_s, QMessageBox::Ok, this);
        // exec() blocks until the user closes the box; nothing is appended afterwards.
        box.exec();
        return false;
    }
    const QString value =
        mNumData ? paddedPosition(qint64(currentIndex()) + mIncrement, mMaskValue) : currentText();
    lines.append(prefix + value + suffix);
    return true;
}

bool TLECmbox::takeValue(QStringList &values) {
    if (values.isEmpty())
        return false;
    const QString &value = values.front();
    if (mNumData) {
        bool ok = false;
        // toInt accepts a sign, so a saved "-1" with Increment 0 maps back to position -1; a value
        // that is no integer returns before anything changes.
        const qint64 position = qint64(value.toInt(&ok, 10)) - mIncrement;
        if (!ok)
            return false;
        // A position at or past the last line leaves the selection as it was, yet the value is
        // still consumed and true returned; anything below 0 becomes -1, no choice.
        if (position < count())
            setCurrentIndex(int(qMax<qint64>(position, -1)));
    } else {
        // Text that matches no line gives -1 and clears the selection.
        setCurrentIndex(indexOf(value));
    }
    // The value is removed only on success.
    values.removeFirst();
    return true;
}

void TLECmbox::resizeEvent(QResizeEvent *event) {
    mCombo->setGeometry(QRect(QPoint(0, 0), event->size()));
}

const TLEPropertyTable &TLECmbox::publishedProperties() const {
    using T = TLECmbox;
    using P = TLEPropType;
    using S = TLEStorage;
    // Built once and shared; Itemslist is loaded through fillItemslist, so reading a layout does
    // not touch the shown lines.
    static const TLEPropertyTable table(
        geometryProperties() +
        QList<TLEProperty>{
            hintProperty(),
            enabledProperty(),
            tleProperty<T>(u"Items"_s, P::Strings, S::IfChanged, QStringList(), &T::items,
                           &T::setItems),
            cTypeProperty(),
            cModeProperty(),
            activeProperty(),
            actSaveProperty(),
            parentCBProperty(S::Always),
            tleProperty<T>(u"NumData"_s, P::Boolean, S::Always, true, &T::numData, &T::setNumData),
            tleProperty<T>(u"MaskValue"_s, P::Integer, S::Always, 2, &T::maskValue,
                           &T::setMaskValue),
            tleProperty<T>(u"Increment"_s, P::Integer, S::Always, 0, &T::increment,
                           &T::setIncrement),
            tleProperty<T>(u"SItemList"_s, P::String, S::Never, u"не задан"_s, &T::sItemList,
                           nullptr),
            tleProperty<T>(u"Itemslist"_s, P::Strings, S::Always, QStringList(), &T::itemslist,
                           &T::fillItemslist),
        });
    return table;
}
