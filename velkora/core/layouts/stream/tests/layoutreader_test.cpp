/*
 * Checks readLayout against streams compiled from the text form. One parameterized suite damages a
 * compiled stream, either by patching a byte or by cutting it short at a position counted from a
 * marker found in the bytes, and expects exactly one error kind at one offset. The remaining tests
 * cover a bare header, references the reader leaves unchecked, signed integer tags, setter order
 * and the header callback. Every test runs in LayoutReading. Its SetUp calls useFixtureElements,
 * and its TearDown requires that no TLEFixture instance is still alive, so a failed read that kept
 * an element also fails the test.
 */
#include "velkora/core/layouts/stream/layoutreader.h"
#include "velkora/core/layouts/stream/streamparser.h"
#include "velkora/core/layouts/stream/testkit/tlefixture.h"

#include <gtest/gtest.h>

namespace {

using Kind = StreamError::Kind;
using namespace std::string_view_literals;

// Base fixture for every reading test, including the damaged-stream suite that derives from it.
class LayoutReading : public ::testing::Test {
protected:
    void SetUp() override { useFixtureElements(); }
    // Runs after every test body, when each Layout the test built has gone out of scope. A nonzero
    // count therefore means an element outlived its layout or a refused read kept one.
    void TearDown() override { EXPECT_EQ(TLEFixture::liveInstances(), 0); }

    // Compiles and reads in one step. A failed read only records a nonfatal failure with the
    // reader's message and hands back an empty Layout, so the test goes on.
    static Layout read(const QByteArray &text) {
        auto layout = readLayout(compiledText(QString::fromUtf8(text)));
        EXPECT_TRUE(layout) << qPrintable(layout.error().message());
        return layout ? std::move(*layout) : Layout();
    }
    // Assumes the element at `index` is a TLEFixture; every layout in these tests holds only that
    // class.
    static const TLEFixture &fixture(const Layout &layout, std::size_t index) {
        return *qobject_cast<const TLEFixture *>(layout.elements.at(index).get());
    }
};

// A header record with one page and one element class, TLEFixture, paired with its module file at
// the same index. Most tests put it in front of their element records.
const char kHeader[] = "object TLEObject\n"
                       "  PageName.Strings = (\n"
                       "    'Страница 1')\n"
                       "  ObjectName.Strings = (\n"
                       "    'TLEFixture')\n"
                       "  DLLName.Strings = (\n"
                       "    'tlefixture.dll')\n"
                       "end\n";

// --- damaged streams: one failure of each kind, with its offset, and nothing kept

enum class Damage { None, Patch, Cut };

// One damaged stream. Its text is compiled, `marker` is found in the bytes, the damage goes to
// marker + `at`, and the read must fail with `kind` at marker + `errorAt`.
struct DamagedCase {
    const char *name;
    const char *element;     // the element record (after kHeader unless `noHeader`)
    std::string_view marker; // located in the stream; empty: the end of the stream
    int at;                  // damage position, from the marker
    Damage damage;
    char byte;   // patched in
    int errorAt; // expected error offset, from the marker
    Kind kind;
    // Compiles the element without kHeader, so the stream starts straight at the element record.
    bool noHeader = false;
};

const char kElement[] = "object LEFixture1: TLEFixture\n"
                        "  Tag = 1\n"
                        "  Caption = 'Текст'\n"
                        "  TimeDate = tdDate\n"
                        "end\n";

// Some markers are split into two literals, as in "\x07" "Caption". A hex escape keeps taking hex
// digits, and C, B, F and a are hex digits, so joined they would form one wrong character.
// SecondHeader uses an sv literal because its marker holds NUL bytes, which a plain const char *
// would end at. With an empty marker, `at` = -1 addresses the last byte: ChildListPastEnd cuts
// that byte off and expects PastEnd exactly at the new end.
const DamagedCase kDamaged[] = {
    {"NoSignature", kElement, "TPF0\nTLEFixture", 1, Damage::Patch, 'X', 0, Kind::NoSignature},
    {"RecordPastEnd", kElement, "\x07\x06tdDate", 5, Damage::Cut, 0, 0, Kind::PastEnd},
    {"ChildListPastEnd", kElement, {}, -1, Damage::Cut, 0, -1, Kind::PastEnd},
    {"UnknownTag", kElement,
     "\x07"
     "Caption",
     8, Damage::Patch, 5, 8, Kind::UnknownTag},
    {"NestedComponents", kElement, {}, -1, Damage::Patch, 1, -1, Kind::NestedComponents},
    {"UnknownClass", "object X1: TLEFixtur\nend\n", "\x09TLEFixtur", 0, Damage::None, 0, 0,
     Kind::UnknownClass},
    {"UnknownProperty", "object X1: TLEFixture\n  Bogus = 1\nend\n",
     "\x05"
     "Bogus",
     0, Damage::None, 0, 0, Kind::UnknownProperty},
    {"UnknownFontPart", "object X1: TLEFixture\n  Font.Weight = 1\nend\n",
     "\x0b"
     "Font.Weight",
     0, Damage::None, 0, 0, Kind::UnknownProperty},
    {"TextForInteger", "object X1: TLEFixture\n  Tag = '1'\nend\n", "\x03Tag", 4, Damage::None, 0,
     4, Kind::TagMismatch},
    {"TwoBytesForOneCharacter", "object X1: TLEFixture\n  SSeparator = 'ab'\nend\n",
     "\x0aSSeparator", 11, Damage::None, 0, 11, Kind::TagMismatch},
    {"IntegerInTextList", "object X1: TLEFixture\n  Itemslist.Strings = (\n    'a'\n    1)\nend\n",
     "\x01\x06\x01"
     "a",
     4, Damage::None, 0, 4, Kind::TagMismatch},
    {"UnknownEnumerationValue", "object X1: TLEFixture\n  TimeDate = tdWeek\nend\n", "\x08TimeDate",
     9, Damage::None, 0, 9, Kind::UnknownSymbol},
    {"UnknownSetMember", "object X1: TLEFixture\n  Font.Style = [fsBold, fsBlink]\nend\n",
     "\x0a"
     "Font.Style",
     11, Damage::None, 0, 11, Kind::UnknownSymbol},
    {"ReadOnlyProperty", "object X1: TLEFixture\n  CType = 3\nend\n",
     "\x05"
     "CType",
     0, Damage::None, 0, 0, Kind::ReadOnlyProperty},
    {"NoHeader", kElement, "\x0aTLEFixture", 0, Damage::None, 0, 0, Kind::NoHeader, true},
    {"SecondHeader", "object TLEObject\nend\n", "TPF0\x09TLEObject\0\0\0"sv, 5, Damage::None, 0, 4,
     Kind::UnknownClass},
};

// Adds the case parameter to LayoutReading, so the TearDown leak check also runs for each damaged
// case.
class DamagedStreams : public LayoutReading, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedStreams, FailWithTheirErrorAndOffsetKeepingNothing) {
    const DamagedCase &c = GetParam();
    const QByteArray text = QByteArray(c.noHeader ? "" : kHeader) + c.element;
    QByteArray stream = compiledText(QString::fromUtf8(text));
    // lastIndexOf takes the last occurrence. Where marker text such as TLEFixture also occurs in
    // kHeader, the copy in the element record is the one damaged. An empty marker stands for the
    // stream's end.
    const qsizetype marker =
        c.marker.empty()
            ? stream.size()
            : stream.lastIndexOf(QByteArrayView(c.marker.data(), qsizetype(c.marker.size())));
    // A marker absent from the compiled bytes gives -1 and stops the case here, before any patch
    // index is formed from it.
    ASSERT_GE(marker, 0);
    // Patch overwrites one byte, and Cut drops everything from marker + at onward. Damage::None
    // leaves the bytes as compiled, because the text itself carries the fault.
    if (c.damage == Damage::Patch)
        stream[marker + c.at] = c.byte;
    else if (c.damage == Damage::Cut)
        stream.truncate(marker + c.at);

    auto layout = readLayout(stream);
    ASSERT_FALSE(layout);
    EXPECT_EQ(layout.error().kind, c.kind) << qPrintable(layout.error().message());
    // The reported offset is absolute in the stream. For TextForInteger, the error must sit 4
    // bytes after the start of the Tag marker.
    EXPECT_EQ(layout.error().offset, marker + c.errorAt);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStreams, ::testing::ValuesIn(kDamaged),
                         [](const auto &info) { return std::string(info.param.name); });

// --- the edge cases that matter

TEST_F(LayoutReading, HeaderOnlyGivesTheHeaderAndNoElements) {
    // A header with no element records is a complete layout, with its three string lists read back
    // unchanged.
    const Layout layout = read(kHeader);
    ASSERT_NE(layout.header, nullptr);
    EXPECT_TRUE(layout.elements.empty());
    EXPECT_EQ(layout.header->pageNames(), QStringList{"Страница 1"});
    EXPECT_EQ(layout.header->objectNames(), QStringList{"TLEFixture"});
    EXPECT_EQ(layout.header->dllNames(), QStringList{"tlefixture.dll"});
}

// The reader stores a PopupMenu reference to a component not in the layout, a ParentCB naming an
// element that comes later, and an empty Strings list without judging any of them.
TEST_F(LayoutReading, AcceptsWhatOnlyTheBuildersJudge) {
    const Layout layout = read("object TLEObject\n"
                               "  PageName.Strings = (\n"
                               "    'Одна')\n"
                               "end\n"
                               "object LEFixture1: TLEFixture\n"
                               "  Tag = 3\n"
                               "  PopupMenu = RepForm.CompPopupMenu\n"
                               "  ParentCB = 'LEFixture2'\n"
                               "  Itemslist.Strings = ()\n"
                               "end\n"
                               "object LEFixture2: TLEFixture\n"
                               "  Tag = 3\n"
                               "end\n");
    ASSERT_EQ(layout.elements.size(), 2u);
    const TLEFixture &first = fixture(layout, 0);
    EXPECT_EQ(first.tag(), 3);
    EXPECT_EQ(first.parentCB(), "LEFixture2");
    EXPECT_EQ(first.objectName(), "LEFixture1");
    EXPECT_TRUE(first.itemslist().isEmpty());
}

TEST_F(LayoutReading, NegativeIntegersComeInSigned8And16BitTags) {
    const QByteArray stream =
        compiledText(QString::fromUtf8(QByteArray(kHeader) + "object LEFixture1: TLEFixture\n"
                                                             "  Font.Height = -19\n"
                                                             "  MinValue = -30\n"
                                                             "  Number = -300\n"
                                                             "end\n"));
    auto records = StreamParser::parseAll(stream);
    ASSERT_TRUE(records);
    // Record 0 is the header, so record 1 is the element. Its properties keep text order:
    // Font.Height, MinValue, Number.
    const auto &properties = records->at(1).properties;
    // -30 fits a signed byte and -300 needs a signed 16-bit tag; the reader must sign-extend both.
    EXPECT_EQ(properties.at(1).value.tag, StreamValue::Tag::Int8);
    EXPECT_EQ(properties.at(2).value.tag, StreamValue::Tag::Int16);

    auto layout = readLayout(stream);
    ASSERT_TRUE(layout);
    const TLEFixture &element = fixture(*layout, 0);
    EXPECT_EQ(element.font().height, -19);
    EXPECT_EQ(element.minValue(), -30);
    EXPECT_EQ(element.number(), -300);
}

// The first element sets Caption before Address, the second after. Only the first ends with the
// caption "~DATEM", so setters run one by one in stream order.
TEST_F(LayoutReading, SettersRunInStreamOrderFromTheClassDefaults) {
    const Layout layout = read(QByteArray(kHeader) + "object LEFixture1: TLEFixture\n"
                                                     "  Caption = 'Дата'\n"
                                                     "  Font.Height = -13\n"
                                                     "  Font.Style = [fsBold, fsUnderline]\n"
                                                     "  Address = 'DATEM'\n"
                                                     "  Pen.Color = 128\n"
                                                     "  Color = clSilver\n"
                                                     "  SSeparator = '-'\n"
                                                     "end\n"
                                                     "object LEFixture2: TLEFixture\n"
                                                     "  Address = 'DATEM'\n"
                                                     "  Caption = 'Дата'\n"
                                                     "end\n");
    const TLEFixture &first = fixture(layout, 0);
    EXPECT_EQ(first.caption(), "~DATEM");
    // Font.Height and Font.Style each reach the font once; the font name the stream never names
    // stays the TLEFont default.
    EXPECT_EQ(first.fontChanges(), 2);
    EXPECT_EQ(first.font().style, (1 << TLE::fsBold) | (1 << TLE::fsUnderline));
    EXPECT_EQ(first.font().name, TLEFont().name);
    EXPECT_EQ(first.pen().color, 0x80);
    // clSilver is read as the colour value 0xC0C0C0, and Pen.Color 128 as 0x80.
    EXPECT_EQ(first.color(), 0xC0C0C0);
    EXPECT_EQ(first.separator(), QChar('-'));
    // Number and NumData are not in the stream, so they keep the class defaults.
    EXPECT_EQ(first.number(), 1);
    EXPECT_TRUE(first.numData());
    EXPECT_EQ(fixture(layout, 1).caption(), "Дата");
}

TEST_F(LayoutReading, HeaderStepRunsBeforeAnyElementAndCanEndTheRead) {
    const QByteArray stream = compiledText(QString::fromUtf8(QByteArray(kHeader) + kElement));
    int calls = 0;
    // The callback gets the finished header before any element exists, which the zero
    // live-instance count checks, and it runs exactly once.
    auto layout = readLayout(stream, [&](const TLEObject &header) -> std::optional<StreamError> {
        ++calls;
        EXPECT_EQ(TLEFixture::liveInstances(), 0);
        EXPECT_EQ(header.dllNames(), QStringList{"tlefixture.dll"});
        return std::nullopt;
    });
    EXPECT_TRUE(layout);
    EXPECT_EQ(calls, 1);

    // An error returned by the callback ends the read, and its kind comes back unchanged.
    auto refused = readLayout(stream, [](const TLEObject &) -> std::optional<StreamError> {
        return StreamError{Kind::ModulesNotLoaded, 0, {}};
    });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, Kind::ModulesNotLoaded);
}

TEST_F(LayoutReading, EmptyStreamHasNoHeader) {
    // Zero bytes are reported as NoHeader, not as a read past the end.
    EXPECT_EQ(readLayout(QByteArray()).error().kind, Kind::NoHeader);
}

} // namespace
