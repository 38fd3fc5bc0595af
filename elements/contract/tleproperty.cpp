/*
 * Builds the parts of compound property values (the string list, font, pen and brush) and checks
 * values against property types. Each part reads or writes one piece of the whole value held in a
 * TLEValue, and it changes nothing when the value holds another alternative. tleSubProperties
 * picks the static table for a type. tleValueFits maps each property type to the variant
 * alternative it accepts. tleReference makes a read-only placeholder whose value is empty.
 */
#include "elements/contract/tleproperty.h"

#include <QtNumeric>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A part of a sub-object value that is one member of its struct.
template <class V, class M>
TLESubProperty part(QString name, TLEPropType type, TLEStorage storage, TLEValue defaultValue,
                    M V::*member, const TLESymbols *symbols = nullptr) {
    // The getter and setter start empty and are filled in below.
    TLESubProperty property{std::move(name), type, storage, std::move(defaultValue),
                            symbols,         {},   {}};
    // Returns an empty TLEValue when `whole` does not hold a V.
    property.get = [member](const TLEValue &whole) -> TLEValue {
        if (const V *value = std::get_if<V>(&whole))
            return tledetail::toValue<M>(value->*member);
        return {};
    };
    // Leaves `whole` untouched when it holds no V. Otherwise the member is written through
    // tledetail::callWith with the part value.
    property.set = [member](TLEValue &whole, const TLEValue &partValue) {
        if (V *value = std::get_if<V>(&whole))
            tledetail::callWith<M>(partValue, [&](const M &m) { value->*member = m; });
    };
    return property;
}

// The toolkit's point size of a font height, at 96 pixels per inch, and back; saturated so that
// no stored value overflows.
int rounded(double value) {
    // Clamps before converting, because a double beyond the int range cannot be converted to int
    // safely.
    return int(qBound(double(INT_MIN), std::round(value), double(INT_MAX)));
}

TLESubProperty fontSize() {
    TLESubProperty property{u"Size"_s, TLEPropType::Integer, TLEStorage::Never, {}, nullptr, {},
                            {}};
    // Size is derived from Height and never stored. For example, a height of -16 gives round(16 ×
    // 72 / 96) = 12 points.
    property.get = [](const TLEValue &whole) -> TLEValue {
        if (const auto *font = std::get_if<TLEFont>(&whole))
            return rounded(-double(font->height) * 72 / 96);
        return {};
    };
    // Both values must be of the right alternative. For example, a size of 12 sets the height to
    // round(-12 × 96 / 72) = -16.
    property.set = [](TLEValue &whole, const TLEValue &size) {
        auto *font = std::get_if<TLEFont>(&whole);
        const int *points = std::get_if<int>(&size);
        if (font && points)
            font->height = rounded(-double(*points) * 96 / 72);
    };
    return property;
}

const TLESubPropertyTable &stringsParts() {
    static const TLESubPropertyTable table({[] {
        TLESubProperty lines{
            u"Strings"_s, TLEPropType::List, TLEStorage::Always, {}, nullptr, {}, {}};
        // The whole value is the list itself, so the only part passes it through unchanged.
        lines.get = [](const TLEValue &whole) { return whole; };
        lines.set = [](TLEValue &whole, const TLEValue &value) {
            // A value that is not a QStringList is ignored.
            if (std::holds_alternative<QStringList>(value))
                whole = value;
        };
        return lines;
    }()});
    return table;
}

const TLESubPropertyTable &fontParts() {
    using S = TLESymbols;
    // Built once, on the first call. Each of the listed parts is stored Always except Pitch and
    // Size.
    static const TLESubPropertyTable table({
        part(u"Charset"_s, TLEPropType::Integer, TLEStorage::Always, {}, &TLEFont::charset,
             &S::charsets()),
        part(u"Color"_s, TLEPropType::Integer, TLEStorage::Always, {}, &TLEFont::color,
             &S::colours()),
        part(u"Height"_s, TLEPropType::Integer, TLEStorage::Always, {}, &TLEFont::height),
        part(u"Name"_s, TLEPropType::String, TLEStorage::Always, {}, &TLEFont::name),
        part(u"Pitch"_s, TLEPropType::Enumeration, TLEStorage::IfChanged, 0, &TLEFont::pitch,
             &S::fontPitches()),
        fontSize(),
        part(u"Style"_s, TLEPropType::Set, TLEStorage::Always, {}, &TLEFont::style,
             &S::fontStyles()),
    });
    return table;
}

const TLESubPropertyTable &penParts() {
    using S = TLESymbols;
    // A default pen is built on each call, but its members are read only while the static table is
    // first initialised. The parts default to them and are stored only when they change.
    const TLEPen pen;
    static const TLESubPropertyTable table({
        part(u"Color"_s, TLEPropType::Integer, TLEStorage::IfChanged, pen.color, &TLEPen::color,
             &S::colours()),
        part(u"Mode"_s, TLEPropType::Enumeration, TLEStorage::IfChanged, pen.mode, &TLEPen::mode,
             &S::penModes()),
        part(u"Style"_s, TLEPropType::Enumeration, TLEStorage::IfChanged, pen.style, &TLEPen::style,
             &S::penStyles()),
        part(u"Width"_s, TLEPropType::Integer, TLEStorage::IfChanged, pen.width, &TLEPen::width),
    });
    return table;
}

const TLESubPropertyTable &brushParts() {
    using S = TLESymbols;
    const TLEBrush brush;
    static const TLESubPropertyTable table({
        part(u"Color"_s, TLEPropType::Integer, TLEStorage::IfChanged, brush.color, &TLEBrush::color,
             &S::colours()),
        part(u"Style"_s, TLEPropType::Enumeration, TLEStorage::IfChanged, brush.style,
             &TLEBrush::style, &S::brushStyles()),
    });
    return table;
}

} // namespace

// Returns null for types that have no parts, such as Integer or String.
const TLESubPropertyTable *tleSubProperties(TLEPropType type) {
    switch (type) {
    case TLEPropType::Strings:
        return &stringsParts();
    case TLEPropType::Font:
        return &fontParts();
    case TLEPropType::Pen:
        return &penParts();
    case TLEPropType::Brush:
        return &brushParts();
    default:
        return nullptr;
    }
}

// Integer, Enumeration and Set all take an int. A set is one bit mask.
bool tleValueFits(const TLEValue &value, TLEPropType type) {
    switch (type) {
    case TLEPropType::Integer:
    case TLEPropType::Enumeration:
    case TLEPropType::Set:
        return std::holds_alternative<int>(value);
    case TLEPropType::Boolean:
        return std::holds_alternative<bool>(value);
    case TLEPropType::String:
        return std::holds_alternative<QString>(value);
    case TLEPropType::Char:
        return std::holds_alternative<QChar>(value);
    case TLEPropType::Strings:
    case TLEPropType::List:
        return std::holds_alternative<QStringList>(value);
    case TLEPropType::Font:
        return std::holds_alternative<TLEFont>(value);
    case TLEPropType::Pen:
        return std::holds_alternative<TLEPen>(value);
    case TLEPropType::Brush:
        return std::holds_alternative<TLEBrush>(value);
    // A Reference never fits, so writeProperty never sets a reference.
    case TLEPropType::Reference:
        return false;
    }
    // Reached only for a value outside the enumeration.
    return false;
}

// Has a getter that yields an empty TLEValue, and no setter.
TLEProperty tleReference(QString name) {
    TLEProperty property{
        std::move(name), TLEPropType::Reference, TLEStorage::Never, {}, nullptr, {}, {}};
    property.get = [](const QObject &) { return TLEValue(); };
    return property;
}
