/*
 * Checks writeComponent by parsing the bytes it produces and showing them as text, so each test
 * compares which properties were stored, in what order and in what form. Default and changed
 * fixtures fix the storage rules. A round trip through readLayout shows that writing a read
 * element reproduces the original bytes, and a caption without a Windows-1251 form is refused with
 * the property named in the error detail.
 */
#include "velkora/core/layouts/stream/layoutreader.h"
#include "velkora/core/layouts/stream/layouttext.h"
#include "velkora/core/layouts/stream/streamparser.h"
#include "velkora/core/layouts/stream/streamproperties.h"
#include "velkora/core/layouts/stream/testkit/tlefixture.h"

#include <gtest/gtest.h>

namespace {

// The text form of what the writer stores for `element`.
QString writtenText(const TLEFixture &element) {
    // Always writes the class as TLEFixture and the component as LEFixture7, so every expected
    // text begins with that object line.
    auto bytes = writeComponent(element, element.publishedProperties(), "TLEFixture", "LEFixture7");
    EXPECT_TRUE(bytes) << qPrintable(bytes.error().message());
    auto records = StreamParser::parseAll(bytes ? *bytes : QByteArray());
    EXPECT_TRUE(records);
    return records ? *layouttext::toText(*records) : QString();
}

// A fresh element stores only the properties marked to be stored always, such as Left to Height,
// SSeparator and NumData; Tag and the other defaults are left out.
TEST(LayoutWriter, StoresDefaultsOnlyWhereAlwaysStoredInTheClassOrder) {
    TLEFixture element;
    EXPECT_EQ(writtenText(element), "object LEFixture7: TLEFixture\n"
                                    "  Left = 0\n"
                                    "  Top = 0\n"
                                    "  Width = 0\n"
                                    "  Height = 0\n"
                                    "  SSeparator = #0\n"
                                    "  NumData = True\n"
                                    "end\n");
}

// Setters run in one order, but the output follows the class table: Color, set first, comes near
// the end. The caption '~ET0PE' comes from setAddress alone. Every Font part is written once the
// font changed, while Pen shows only the changed Width.
TEST(LayoutWriter, StoresChangedPropertiesInTheirSmallestForm) {
    TLEFixture element;
    element.setColor(0xC0C0C0);
    element.setNumData(false);
    element.setItemslist({"Январь", "Февраль"});
    element.setTimeDate(TLE::tdDate);
    element.setTag(2);
    element.setBounds({8, 300, 81, -57});
    element.setActive(1);
    TLEPen pen;
    pen.width = 5;
    element.setPen(pen);
    TLEFont font;
    font.height = -19;
    font.style = 1 << TLE::fsItalic;
    element.setFont(font);
    element.setAddress("ET0PE");

    EXPECT_EQ(writtenText(element), "object LEFixture7: TLEFixture\n"
                                    "  Tag = 2\n"
                                    "  Left = 8\n"
                                    "  Top = 300\n"
                                    "  Width = 81\n"
                                    "  Height = -57\n"
                                    "  Caption = '~ET0PE'\n"
                                    "  Font.Charset = DEFAULT_CHARSET\n"
                                    "  Font.Color = clWindowText\n"
                                    "  Font.Height = -19\n"
                                    "  Font.Name = 'MS Sans Serif'\n"
                                    "  Font.Style = [fsItalic]\n"
                                    "  Address = 'ET0PE'\n"
                                    "  SSeparator = #0\n"
                                    "  Itemslist.Strings = (\n"
                                    "    'Январь'\n"
                                    "    'Февраль')\n"
                                    "  TimeDate = tdDate\n"
                                    "  Pen.Width = 5\n"
                                    "  Color = clSilver\n"
                                    "  NumData = False\n"
                                    "end\n");
}

// The values need care: -32769 needs a 32-bit tag, the separator is a single non-Latin character
// and the caption holds double quotes. useFixtureElements is needed because readLayout must create
// the class.
TEST(LayoutWriter, WrittenComponentReadsBackTheSame) {
    useFixtureElements();
    TLEFixture element;
    element.setCaption("Коэффициент \"А\"");
    element.setMinValue(-32769);
    element.setSeparator(QChar(0x0451)); // ё
    const TLEPropertyTable &table = element.publishedProperties();
    const QByteArray header = compiledText(u"object TLEObject\nend\n");
    auto bytes = writeComponent(element, table, "TLEFixture", "LEFixture1");
    ASSERT_TRUE(bytes);

    auto layout = readLayout(header + *bytes);
    ASSERT_TRUE(layout) << qPrintable(layout.error().message());
    const TLEElement &read = *layout->elements.at(0);
    EXPECT_EQ(read.objectName(), "LEFixture1");
    // Writing the element that was read back must give exactly the bytes first written.
    EXPECT_EQ(*writeComponent(read, table, "TLEFixture", "LEFixture1"), *bytes);
}

// A character with no Windows-1251 form fails the whole component, and `detail` names the property
// that failed.
TEST(LayoutWriter, RefusesTextsWithoutAWindows1251Form) {
    TLEFixture element;
    element.setCaption("✓");
    auto bytes = writeComponent(element, element.publishedProperties(), "TLEFixture", "X");
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error().kind, StreamError::Kind::Unencodable);
    EXPECT_EQ(bytes.error().detail, "Caption");
}

} // namespace
