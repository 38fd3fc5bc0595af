/*
 * Implements the list element. Its behaviour depends on the Active state. In the designer face
 * (Active 0), changing CNumber, the font or AutoSize resizes the height to CNumber rows and
 * refills sample lines. In other states the setters only store values and notify. setActive moves
 * lines to and from one static holding list shared by all list boxes in the module. paintEvent
 * draws the current items as rows of font height plus kLineGap on white.
 */
#include "elements/tlelist/tlelistbox.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {
// Pixels a designer line takes beyond the font's character height.
constexpr int kLineGap = 5;
} // namespace

TLEListBox::TLEListBox() : TLEElement({2, 1, -1, 0}) {}

// A function-local static, so every list box in the module shares one list.
QStringList &TLEListBox::holdingList() {
    static QStringList held;
    return held;
}

void TLEListBox::setElementFont(const TLEFont &font) {
    mFont = font;
    // The height is fitted only in the designer face and only when CNumber is non-zero. The font
    // notification is sent in every state.
    if (designerFace() && mCNumber != 0)
        fitHeightToLines();
    notifyDesigner(dnFont, 0);
    update();
}

void TLEListBox::setAutoSize(bool autoSize) {
    if (autoSize == mAutoSize)
        return;
    mAutoSize = autoSize;
    // Turning AutoSize off does nothing else. Turning it on reapplies CNumber, which also
    // notifies.
    if (autoSize)
        applyCNumber();
}

void TLEListBox::setCNumber(int count) {
    if (count == mCNumber)
        return;
    mCNumber = count;
    applyCNumber();
}

void TLEListBox::applyCNumber() {
    if (designerFace()) {
        // Sample lines are "Строка 1" to "Строка n" when there is no text, and otherwise n copies
        // of the text.
        fitHeightToLines();
        QStringList samples;
        for (int i = 1; i <= mCNumber; ++i)
            samples.append(mText.isEmpty() ? u"Строка "_s + QString::number(i) : mText);
        setItems(samples);
    }
    // Sent in every state. Outside the designer face it carries the unchanged height.
    notifyDesigner(dnHeight, bounds().height);
}

void TLEListBox::fitHeightToLines() {
    // Computed in 64 bits and clamped to INT_MAX so that a large count cannot overflow. For
    // example, CNumber 3 with font height -11 gives 3 × (11 + 5) = 48.
    const qint64 height = qint64(mCNumber) * (std::abs(qint64(mFont.height)) + kLineGap);
    setHeight(int(std::min<qint64>(height, INT_MAX)));
}

void TLEListBox::setActive(int active) {
    if (active == 0) {
        // The holding list is replaced, not appended to. The element's own lines are then emptied
        // before the base class records Active 0.
        holdingList() = mItems;
        setItems({});
    } else if (active == 1) {
        // The held lines follow the element's own lines and stay in the holding list. Any other
        // value, such as -1, only reaches the base class.
        setItems(mItems + holdingList());
    }
    TLEElement::setActive(active);
}

void TLEListBox::setAddress(const QString &address) {
    if (address == mAddress)
        return;
    mAddress = address;
    notifyDesigner(address.isEmpty() ? dnAddressCleared : dnAddressSet, 0);
}

void TLEListBox::setText(const QString &text) {
    if (text == mText)
        return;
    mText = text;
    QStringList copies;
    // Builds CNumber copies regardless of the Active state. A count of zero or less gives no
    // lines.
    for (int i = 0; i < mCNumber; ++i)
        copies.append(text);
    setItems(copies);
}

void TLEListBox::setItems(const QStringList &items) {
    mItems = items;
    update();
}

void TLEListBox::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setFont(mFont.toQFont());
    painter.setPen(toQColor(mFont.color));
    // Each row is step pixels tall and inset 2 pixels on both sides.
    const int step = std::abs(mFont.height) + kLineGap;
    for (qsizetype i = 0; i < mItems.size(); ++i)
        painter.drawText(QRect(2, int(i) * step, width() - 4, step),
                         Qt::AlignLeft | Qt::AlignVCenter, mItems.at(i));
}

const TLEPropertyTable &TLEListBox::publishedProperties() const {
    using T = TLEListBox;
    using P = TLEPropType;
    using S = TLEStorage;
    // Built once and shared by all list boxes. Text is stored Never, so the sample text is not
    // written into a saved layout by this table.
    static const TLEPropertyTable table(
        geometryProperties() +
        QList<TLEProperty>{
            hintProperty(),
            enabledProperty(),
            tleProperty<T>(u"Font"_s, P::Font, S::IfChanged, TLEFont(), &T::elementFont,
                           &T::setElementFont),
            tleProperty<T>(u"AutoSize"_s, P::Boolean, S::Always, true, &T::autoSize,
                           &T::setAutoSize),
            cTypeProperty(),
            cModeProperty(),
            tleProperty<T>(u"Number"_s, P::Integer, S::Always, 1, &T::number, &T::setNumber),
            tleProperty<T>(u"CNumber"_s, P::Integer, S::Always, 1, &T::cNumber, &T::setCNumber),
            tleProperty<T>(u"SIndex"_s, P::Integer, S::Always, 0, &T::sIndex, &T::setSIndex),
            tleProperty<T>(u"SCount"_s, P::Integer, S::Always, 0, &T::sCount, &T::setSCount),
            tleProperty<T>(u"SSeparator"_s, P::String, S::IfChanged, QString(), &T::sSeparator,
                           &T::setSSeparator),
            activeProperty(),
            actSaveProperty(),
            tleProperty<T>(u"Address"_s, P::String, S::Always, QString(), &T::address,
                           &T::setAddress),
            tleProperty<T>(u"AddAddr"_s, P::String, S::IfChanged, QString(), &T::addAddr,
                           &T::setAddAddr),
            tleProperty<T>(u"Text"_s, P::String, S::Never, QString(), &T::text, &T::setText),
        });
    return table;
}
