// Golden layouts (golden/README.md): each source compiles to its expected bytes and decompiles to
// the same text.
#include "velkora/core/layouts/stream/layouttext.h"
#include "velkora/core/layouts/stream/streamparser.h"
#include "velkora/core/layouts/stream/streamwriter.h"
#include "velkora/core/layouts/stream/testkit/tlefixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Returns an empty array when the file cannot be opened, which the empty-source assertion then
// catches.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes 16 space-separated lowercase hex bytes per line, each line ending in a newline. For
// example, 20 bytes give one line of 16 and one of 4.
QByteArray hexDump(const QByteArray &bytes) {
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); i += 16)
        out += bytes.mid(i, 16).toHex(' ') + '\n';
    return out;
}

// Newlines become spaces and then all spaces are removed, so dumps split over lines or across
// literals decode the same way.
QByteArray fromHexDump(const QByteArray &dump) {
    return QByteArray::fromHex(QByteArray(dump).replace('\n', ' ').replace(' ', ""));
}

class Golden : public ::testing::TestWithParam<const char *> {
protected:
    QString path(const char *folder, const char *extension) const {
        // VELKORA_GOLDEN_DIR/<folder>/<name><extension>, where the name is the test parameter,
        // such as "report".
        return QString::fromUtf8(VELKORA_GOLDEN_DIR) + '/' + folder + '/' + GetParam() + extension;
    }
};

TEST_P(Golden, CompilesToTheExpectedBytesAndDecompilesToTheSameText) {
    const QByteArray source = readFile(path("input", ".txt"));
    ASSERT_FALSE(source.isEmpty());
    const QByteArray stream = compiledText(QString::fromUtf8(source));
    // With the variable set, the expected dump is first rewritten from the current output, so the
    // comparison below then matches by construction.
    if (qEnvironmentVariableIsSet("VELKORA_REGENERATE_GOLDEN")) {
        QFile expected(path("expected", ".hex"));
        ASSERT_TRUE(expected.open(QIODevice::WriteOnly));
        expected.write(hexDump(stream));
    }
    EXPECT_EQ(hexDump(stream), readFile(path("expected", ".hex")));

    // The reverse direction: the parsed records must give back the source text byte for byte and
    // re-encode to the same stream.
    auto records = StreamParser::parseAll(stream);
    ASSERT_TRUE(records) << qPrintable(records.error().message());
    auto text = layouttext::toText(*records);
    ASSERT_TRUE(text) << qPrintable(text.error().message());
    EXPECT_EQ(text->toUtf8(), source);
    EXPECT_EQ(*encodeRecords(*records), stream);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Golden, ::testing::Values("header", "report"),
                         [](const auto &info) { return std::string(info.param); });

TEST(GoldenFormat, HexDumpOfAHeaderIsTheRecordByteForByte) {
    const QByteArray expected = fromHexDump("54 50 46 30 09 54 4c 45 4f 62 6a 65 63 74 00"
                                            " 09 50 61 67 65 43 6f 75 6e 74 02 02"
                                            " 07 41 64 64 72 65 73 73 06 02 c0 e1"
                                            " 00 00");
    EXPECT_EQ(compiledText(u"object TLEObject\n  PageCount = 2\n  Address = 'Аб'\nend\n"),
              expected);
}

// `line` is the 1-based line fromText must report, and `message` a substring its text must
// contain.
struct TextCase {
    const char *name;
    const char *text;
    int line;
    const char *message;
};

class TextErrors : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextErrors, NameTheLine) {
    const TextCase &c = GetParam();
    const auto result = layouttext::fromText(QString::fromUtf8(c.text));
    const auto *error = std::get_if<layouttext::TextError>(&result);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->line, c.line);
    EXPECT_TRUE(error->message.contains(QString::fromUtf8(c.message)))
        << qPrintable(error->message);
}

const TextCase kTextCases[] = {
    {"UnterminatedText", "object TLEObject\n  Address = 'abc\nend\n", 2, "unterminated"},
    {"NoWindows1251Form", "object TLEObject\n  Address = 'да ✓'\nend\n", 2, "Windows-1251"},
    {"IntegerOver32Bits", "object TLEObject\n\n  PageCount = 2147483648\nend\n", 3, "32-bit"},
    {"ByteOver255", "object TLEObject\n  Address = #256\nend\n", 2, "0..255"},
    {"NestedObject", "object A: TLEFixture\n  object B: TLEFixture\n", 2, "nested"},
    {"MissingEnd", "object TLEObject\n  PageCount = 1\n", 3, "'end'"},
};

INSTANTIATE_TEST_SUITE_P(Sources, TextErrors, ::testing::ValuesIn(kTextCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A property name with a space cannot be written in the text form, so toText refuses the record as
// Unencodable.
TEST(TextForm, RefusesNamesItCannotWriteBack) {
    StreamRecord record;
    record.className = "TLEFixture";
    record.properties.push_back({"Two words", StreamValue::integerValue(1)});
    EXPECT_EQ(layouttext::toText({record}).error().kind, StreamError::Kind::Unencodable);
}

} // namespace
