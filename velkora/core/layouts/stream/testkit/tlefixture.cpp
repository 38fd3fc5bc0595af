/*
 * A test element whose property table covers every property kind. It counts live instances and
 * font setter calls, and it compiles layout text into stream bytes for tests. The table is built
 * once, in a function-local static shared by every fixture, and its order is the order recordOf
 * writes entries in.
 */
#include "velkora/core/layouts/stream/testkit/tlefixture.h"

#include "elements/contract/tleclassregistry.h"
#include "velkora/core/layouts/stream/layouttext.h"
#include "velkora/core/layouts/stream/streamwriter.h"

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {
// Shared by every fixture: the constructor raises it and the destructor lowers it, so it equals
// the number of fixtures alive.
int gLive = 0;
} // namespace

TLEFixture::TLEFixture() : TLEElement({0, 1, 0, 0}) {
    ++gLive;
}

TLEFixture::~TLEFixture() {
    --gLive;
}

int TLEFixture::liveInstances() {
    return gLive;
}

void TLEFixture::setFont(const TLEFont &font) {
    mFont = font;
    // Counted per call. Several dotted Font entries each add one, because the whole font is
    // written back for every entry.
    ++mFontChanges;
}

void TLEFixture::setAddress(const QString &address) {
    mAddress = address;
    // An empty address restores a fixed default caption. Otherwise the caption becomes "~"
    // followed by the address, so "12" gives "~12".
    mCaption = address.isEmpty() ? u"Сообщение"_s : u'~' + address;
}

const TLEPropertyTable &TLEFixture::publishedProperties() const {
    using T = TLEFixture;
    using P = TLEPropType;
    using S = TLEStorage;
    // Caption comes before Address, so a written record sets Caption first on reading, and the
    // caption set by setAddress is the one that remains.
    static const TLEPropertyTable table(
        geometryProperties() +
        QList<TLEProperty>{
            hintProperty(),
            enabledProperty(),
            tleProperty<T>(u"Caption"_s, P::String, S::IfChanged, QString(), &T::caption,
                           &T::setCaption),
            tleProperty<T>(u"Font"_s, P::Font, S::IfChanged, TLEFont(), &T::font, &T::setFont),
            tleReference(u"PopupMenu"_s),
            cTypeProperty(),
            cModeProperty(),
            activeProperty(),
            actSaveProperty(),
            parentCBProperty(S::IfChanged),
            tleProperty<T>(u"Address"_s, P::String, S::IfChanged, QString(), &T::address,
                           &T::setAddress),
            tleProperty<T>(u"Number"_s, P::Integer, S::IfChanged, 1, &T::number, &T::setNumber),
            tleProperty<T>(u"MinValue"_s, P::Integer, S::IfChanged, 0, &T::minValue,
                           &T::setMinValue),
            tleProperty<T>(u"SSeparator"_s, P::Char, S::Always, QChar(), &T::separator,
                           &T::setSeparator),
            tleProperty<T>(u"Itemslist"_s, P::Strings, S::IfChanged, QStringList(), &T::itemslist,
                           &T::setItemslist),
            tleProperty<T>(u"TimeDate"_s, P::Enumeration, S::IfChanged, int(TLE::tdTime),
                           &T::timeDate, &T::setTimeDate, &TLESymbols::timeDate()),
            tleProperty<T>(u"Pen"_s, P::Pen, S::IfChanged, TLEPen(), &T::pen, &T::setPen),
            tleProperty<T>(u"Color"_s, P::Integer, S::IfChanged, int(clBtnFace), &T::color,
                           &T::setColor, &TLESymbols::colours()),
            tleProperty<T>(u"NumData"_s, P::Boolean, S::Always, true, &T::numData, &T::setNumData),
        });
    return table;
}

void useFixtureElements() {
    // Function-local static: the registration is constructed on the first call only, and later
    // calls do nothing.
    static const TLEClassRegistration<TLEFixture> registration;
}

QByteArray compiledText(QStringView text) {
    // Both failure paths print their reason to stderr before aborting, and a text error includes
    // its line number. The bytes come from encodeRecords, the same encoder the writer uses.
    const auto records = layouttext::fromText(text);
    if (const auto *error = std::get_if<layouttext::TextError>(&records)) {
        std::fprintf(stderr, "layout text, line %d: %s\n", error->line, qPrintable(error->message));
        std::abort();
    }
    StreamResult<QByteArray> bytes = encodeRecords(std::get<0>(records));
    if (!bytes) {
        std::fprintf(stderr, "layout text: %s\n", qPrintable(bytes.error().message()));
        std::abort();
    }
    return *bytes;
}
