/*
 * Builds the symbol tables that properties accept in layouts: fixed name and value lists for
 * colours, charsets and cursors, and lists read from the meta-enums of the TLE namespace. Each
 * table is a function-local static that is built on its first call and shared afterwards. Both
 * lookups walk the list linearly. The contract's enum types are also registered with the meta-type
 * system as the library loads.
 */
#include "elements/contract/tlesymbols.h"

#include "elements/contract/tleenums.h"

using namespace Qt::StringLiterals;

TLESymbols::TLESymbols(std::vector<Symbol> symbols) : mSymbols(std::move(symbols)) {}

// Each key is converted from the meta-object's Latin-1 text, keeping its enumerator value.
TLESymbols TLESymbols::fromEnum(const QMetaEnum &enumeration) {
    std::vector<Symbol> symbols;
    for (int i = 0; i < enumeration.keyCount(); ++i)
        symbols.push_back({QString::fromLatin1(enumeration.key(i)), enumeration.value(i)});
    return TLESymbols(std::move(symbols));
}

// Linear case-insensitive search; if two names differed only in case, the earlier one would win.
std::optional<int> TLESymbols::value(QStringView name) const {
    for (const Symbol &symbol : mSymbols)
        if (name.compare(symbol.name, Qt::CaseInsensitive) == 0)
            return symbol.value;
    return std::nullopt;
}

// Returns the first match in list order, so when several names share a value, the earliest is the
// one written back. An unknown value gives an empty QString.
QString TLESymbols::name(int value) const {
    for (const Symbol &symbol : mSymbols)
        if (symbol.value == value)
            return symbol.name;
    return {};
}

// The last four entries have the system-colour bit set, so int(...) wraps them into negative
// qint32 values; an unsigned literal that large would be a narrowing error inside the braces.
const TLESymbols &TLESymbols::colours() {
    static const TLESymbols symbols({
        {u"clBlack"_s, 0x000000},          {u"clMaroon"_s, 0x000080},
        {u"clGreen"_s, 0x008000},          {u"clOlive"_s, 0x008080},
        {u"clNavy"_s, 0x800000},           {u"clPurple"_s, 0x800080},
        {u"clTeal"_s, 0x808000},           {u"clGray"_s, 0x808080},
        {u"clSilver"_s, 0xC0C0C0},         {u"clRed"_s, 0x0000FF},
        {u"clLime"_s, 0x00FF00},           {u"clYellow"_s, 0x00FFFF},
        {u"clBlue"_s, 0xFF0000},           {u"clFuchsia"_s, 0xFF00FF},
        {u"clAqua"_s, 0xFFFF00},           {u"clWhite"_s, 0xFFFFFF},
        {u"clNone"_s, 0x1FFFFFFF},         {u"clDefault"_s, 0x20000000},
        {u"clWindow"_s, int(0x80000005)},  {u"clWindowText"_s, int(0x80000008)},
        {u"clBtnFace"_s, int(0x8000000F)}, {u"clBtnText"_s, int(0x80000012)},
    });
    return symbols;
}

const TLESymbols &TLESymbols::charsets() {
    static const TLESymbols symbols({
        {u"ANSI_CHARSET"_s, 0},
        {u"DEFAULT_CHARSET"_s, 1},
        {u"SYMBOL_CHARSET"_s, 2},
        {u"EASTEUROPE_CHARSET"_s, 238},
        {u"RUSSIAN_CHARSET"_s, 204},
        {u"OEM_CHARSET"_s, 255},
    });
    return symbols;
}

// No two cursors share a value, so a name read through value() comes back from name() in its
// listed spelling.
const TLESymbols &TLESymbols::cursors() {
    static const TLESymbols symbols({
        {u"crDefault"_s, 0},     {u"crNone"_s, -1},       {u"crArrow"_s, -2},
        {u"crCross"_s, -3},      {u"crIBeam"_s, -4},      {u"crSizeNESW"_s, -6},
        {u"crSizeNS"_s, -7},     {u"crSizeNWSE"_s, -8},   {u"crSizeWE"_s, -9},
        {u"crUpArrow"_s, -10},   {u"crHourGlass"_s, -11}, {u"crDrag"_s, -12},
        {u"crNoDrop"_s, -13},    {u"crHSplit"_s, -14},    {u"crVSplit"_s, -15},
        {u"crMultiDrag"_s, -16}, {u"crSQLWait"_s, -17},   {u"crNo"_s, -18},
        {u"crAppStart"_s, -19},  {u"crHelp"_s, -20},      {u"crHandPoint"_s, -21},
        {u"crSizeAll"_s, -22},
    });
    return symbols;
}

// Each expansion defines one accessor whose table is built once, on its first call, from the
// matching TLE enum's QMetaEnum.
#define TLE_ENUM_SYMBOLS(function, type)                                                           \
    const TLESymbols &TLESymbols::function() {                                                     \
        static const TLESymbols symbols = fromEnum(QMetaEnum::fromType<TLE::type>());              \
        return symbols;                                                                            \
    }

TLE_ENUM_SYMBOLS(alignments, TAlignment)
TLE_ENUM_SYMBOLS(fontStyles, TFontStyle)
TLE_ENUM_SYMBOLS(fontPitches, TFontPitch)
TLE_ENUM_SYMBOLS(penStyles, TPenStyle)
TLE_ENUM_SYMBOLS(penModes, TPenMode)
TLE_ENUM_SYMBOLS(brushStyles, TBrushStyle)
TLE_ENUM_SYMBOLS(borderStyles, TBorderStyle)
TLE_ENUM_SYMBOLS(timeDate, TTimeDate)
TLE_ENUM_SYMBOLS(shapes, TShapeType)
TLE_ENUM_SYMBOLS(trends, TTrend)

namespace {

// Registered from here, while the contract library loads, so that the meta-type registry holds
// the contract's copies: a module that uses these types later finds them registered and never
// leaves its own copy behind when it is unloaded.
[[maybe_unused]] const bool kEnumsRegistered = [] {
    qRegisterMetaType<TLE::TAlignment>();
    qRegisterMetaType<TLE::TFontStyle>();
    qRegisterMetaType<TLE::TFontPitch>();
    qRegisterMetaType<TLE::TPenStyle>();
    qRegisterMetaType<TLE::TPenMode>();
    qRegisterMetaType<TLE::TBrushStyle>();
    qRegisterMetaType<TLE::TBorderStyle>();
    qRegisterMetaType<TLE::TTimeDate>();
    qRegisterMetaType<TLE::TShapeType>();
    qRegisterMetaType<TLE::TTrend>();
    // The flag itself is never read; the lambda runs only for its registrations during static
    // initialisation.
    return true;
}();

} // namespace
