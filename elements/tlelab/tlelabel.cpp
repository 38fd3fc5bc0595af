/*
 * Implements the label element. Each setter stores its value and repaints. setAddress also
 * rewrites the caption and tells the designer whether an address was set or cleared. paintEvent
 * draws the caption in the element's font and colour, top-aligned. A single static property table,
 * shared by every label, pairs each published name with its type, storage rule, default and
 * accessors.
 */
#include "elements/tlelab/tlelabel.h"

#include <QPainter>

using namespace Qt::StringLiterals;

const QString TLELabel::kDefaultCaption = u"Сообщение"_s;

TLELabel::TLELabel() : TLEElement({1, 2, 0, 0}) {}

// The caption, font and alignment setters always repaint, even when the value has not changed.
void TLELabel::setCaption(const QString &caption) {
    mCaption = caption;
    update();
}

void TLELabel::setElementFont(const TLEFont &font) {
    mFont = font;
    update();
}

void TLELabel::setAlignment(TLE::TAlignment alignment) {
    mAlignment = alignment;
    update();
}

void TLELabel::setAddress(const QString &address) {
    // An equal address returns early, so neither the caption nor a designer notification is
    // produced twice.
    if (address == mAddress)
        return;
    mAddress = address;
    if (address.isEmpty()) {
        setCaption(kDefaultCaption);
        notifyDesigner(dnAddressCleared, 0);
    } else {
        // For example, address "STAT_" gives the caption "~STAT_". The caption changes before the
        // designer is notified, so an observer already sees the new text.
        setCaption(u'~' + address);
        notifyDesigner(dnAddressSet, 0);
    }
}

void TLELabel::paintEvent(QPaintEvent *) {
    // Indexed by the alignment's integer value: 0 is left, 1 is right and 2 is centre.
    static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    QPainter painter(this);
    painter.setFont(mFont.toQFont());
    painter.setPen(toQColor(mFont.color));
    painter.drawText(rect(), horizontal[mAlignment] | Qt::AlignTop, mCaption);
}

const TLEPropertyTable &TLELabel::publishedProperties() const {
    using T = TLELabel;
    using P = TLEPropType;
    using S = TLEStorage;
    // Built on the first call and shared by all labels. Caption, Number and the
    // SIndex/SCount/SSeparator group use S::Always, while Font, AutoSize, Alignment and the
    // addresses use S::IfChanged.
    static const TLEPropertyTable table(
        geometryProperties() +
        QList<TLEProperty>{
            hintProperty(),
            tleProperty<T>(u"Caption"_s, P::String, S::Always, kDefaultCaption, &T::caption,
                           &T::setCaption),
            enabledProperty(),
            tleProperty<T>(u"Font"_s, P::Font, S::IfChanged, TLEFont(), &T::elementFont,
                           &T::setElementFont),
            tleProperty<T>(u"AutoSize"_s, P::Boolean, S::IfChanged, true, &T::autoSize,
                           &T::setAutoSize),
            tleProperty<T>(u"Alignment"_s, P::Enumeration, S::IfChanged, int(TLE::taLeftJustify),
                           &T::alignment, &T::setAlignment, &TLESymbols::alignments()),
            cTypeProperty(),
            cModeProperty(),
            tleProperty<T>(u"Number"_s, P::Integer, S::Always, 1, &T::number, &T::setNumber),
            tleProperty<T>(u"SIndex"_s, P::Integer, S::Always, 0, &T::sIndex, &T::setSIndex),
            tleProperty<T>(u"SCount"_s, P::Integer, S::Always, 0, &T::sCount, &T::setSCount),
            tleProperty<T>(u"SSeparator"_s, P::Char, S::Always, QChar(0), &T::sSeparator,
                           &T::setSSeparator),
            activeProperty(),
            actSaveProperty(),
            tleProperty<T>(u"Address"_s, P::String, S::IfChanged, QString(), &T::address,
                           &T::setAddress),
            tleProperty<T>(u"AddAddr"_s, P::String, S::IfChanged, QString(), &T::addAddr,
                           &T::setAddAddr),
            parentCBProperty(S::IfChanged),
        });
    return table;
}
