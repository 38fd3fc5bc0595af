/*
 * Tests three parts of the template code: the number and block helpers, the binary template file
 * format, and the splitting of collected data into per-meter records. `meter` builds a
 * `T_Password` with fixed password, time, date and correction lines. Giving it an empty list makes
 * the record a reference to an earlier template with the same identifier. `record` and `streamOf`
 * hand-build streams for the parameterized suite, which writes damaged files to disk. That suite
 * expects `load` to report each failure as a message starting with `ERR_DCU060` and carrying a
 * case-specific detail.
 */
#include "dcu/templates/collectordata.h"
#include "dcu/templates/passwordtemplate.h"
#include "dcu/templates/templatefile.h"
#include "velkora/core/layouts/stream/streamwriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The empty slot before `list` is left default-constructed. Later tests treat a template with an
// empty list and a repeated identifier as a reference.
T_Password meter(const QString &number, const QString &ident, const QString &list = {}) {
    return {number,
            ident,
            QStringLiteral("PASSW(503218)"),
            QStringLiteral("TIME_(Hh:Ii:Ss)"),
            QStringLiteral("DATE_(0W.Dd.Mm.Yy)"),
            QStringLiteral("CORTI(00)"),
            {},
            list};
}

// Dereferences the result of `encodeRecords` without a check, so every case built here assumes
// encoding succeeds.
QByteArray streamOf(const std::vector<StreamRecord> &records) {
    return *encodeRecords(records);
}

// Moves the property vector into the record instead of copying it.
StreamRecord record(const char *className, std::vector<StreamProperty> properties) {
    StreamRecord r;
    r.className = className;
    r.properties = std::move(properties);
    return r;
}

} // namespace

// `paddedNumber` left-pads with zeros to six digits. Six digits pass unchanged, and seven digits
// give a false (empty) result.
TEST(TemplateNumbers, PaddedToSixDigitsAndTooLongRefused) {
    EXPECT_EQ(dcutemplates::paddedNumber(QStringLiteral("7")), QStringLiteral("000007"));
    EXPECT_EQ(dcutemplates::paddedNumber(QStringLiteral("123456")), QStringLiteral("123456"));
    EXPECT_FALSE(dcutemplates::paddedNumber(QStringLiteral("1234567")));
}

TEST(TemplateNumbers, ProposalSkipsNumbersInUse) {
    const TemplateList list{meter(QStringLiteral("000020"), QStringLiteral("A")),
                            meter(QStringLiteral("000030"), QStringLiteral("B"))};
    // Both expected proposals are ten above the highest number in use: 30 gives 40 and 20 gives
    // 30. They come back unpadded.
    EXPECT_EQ(dcutemplates::proposedNumber(list), QStringLiteral("40"));
    EXPECT_EQ(dcutemplates::proposedNumber({meter(QStringLiteral("000020"), QStringLiteral("A"))}),
              QStringLiteral("30"));
}

TEST(CollectorBlocks, PasswordBlockOfTwoCheckedTemplates) {
    const TemplateList list{meter(QStringLiteral("000010"), QStringLiteral("A")),
                            meter(QStringLiteral("000015"), QStringLiteral("X")),
                            meter(QStringLiteral("000020"), QStringLiteral("B"))};
    // The flags run parallel to the list, so the middle template is skipped. Each checked template
    // adds six lines (NUMBER, IDENT, PASSW, TIME_, DATE_, CORTI), giving 12. Index 5 is the first
    // template's CORTI and index 6 starts the second.
    const QStringList block = dcutemplates::passwordBlock(list, {true, false, true});
    ASSERT_EQ(block.size(), 12);
    EXPECT_EQ(block[0], QStringLiteral("NUMBER(000010)"));
    EXPECT_EQ(block[1], QStringLiteral("IDENT(A)"));
    EXPECT_EQ(block[5], QStringLiteral("CORTI(00)"));
    EXPECT_EQ(block[6], QStringLiteral("NUMBER(000020)"));
}

TEST(CollectorBlocks, TemplateBlockSkipsReferencesAndAlwaysCloses) {
    const TemplateList list{
        meter(QStringLiteral("000010"), QStringLiteral("A"), QStringLiteral("ET0PE()\r\nTIME_()")),
        meter(QStringLiteral("000020"), QStringLiteral("A")),
        meter(QStringLiteral("000030"), QStringLiteral("B"), QStringLiteral("DATE_()"))};
    // The first template gives its IDENT line followed by its list split at CRLF. The second has
    // identifier A and no list, so as a reference it adds nothing. The third is unchecked. The
    // closing empty `IDENT()` is always appended.
    EXPECT_EQ(dcutemplates::templateBlock(list, {true, true, false}),
              (QStringList{"IDENT(A)", "ET0PE()", "TIME_()", "IDENT()"}));
    // With only the reference checked, the block is just the closing line.
    EXPECT_EQ(dcutemplates::templateBlock(list, {false, true, false}), QStringList{"IDENT()"});
    EXPECT_EQ(dcutemplates::mainTemplateOf(list, 1), 0);
    // A reference displays the list of the template it refers to.
    EXPECT_EQ(dcutemplates::shownList(list, 1), list[0].CList);
}

TEST(TemplateFile, RoundTripKeepsEveryFieldAndOrder) {
    T_Password withType = meter(QStringLiteral("000010"), QStringLiteral("ЛИНИЯ-1"),
                                QString(300, QLatin1Char('A')) + QStringLiteral("\r\nTIME_()"));
    withType.MType = QStringLiteral("kx410v6_3");
    const TemplateList list{withType, meter(QStringLiteral("000020"), QStringLiteral("ЛИНИЯ-1"))};
    const auto encoded = templatefile::encode(list);
    ASSERT_TRUE(std::holds_alternative<QByteArray>(encoded));
    const QByteArray bytes = std::get<QByteArray>(encoded);
    // 14 bytes: the `TPF0` signature, a length byte of 8, the eight characters of `TPassObj`, and
    // a zero byte.
    EXPECT_TRUE(bytes.startsWith(QByteArray("TPF0\x08TPassObj\x00", 14)));
    const auto parsed = templatefile::parse(bytes);
    // On failure the parse error text is printed.
    ASSERT_TRUE(std::holds_alternative<TemplateList>(parsed))
        << std::get<QString>(parsed).toStdString();
    EXPECT_EQ(std::get<TemplateList>(parsed), list);
    // Empty properties are not written: the reference has no MType and no CList.
    EXPECT_EQ(bytes.count("CList"), 1);
}

TEST(TemplateFile, SavedAndLoadedThroughAFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ptn"));
    const TemplateList list{
        meter(QStringLiteral("000010"), QStringLiteral("A"), QStringLiteral("ET0PE()"))};
    // `save` is expected to return a false value when writing succeeds.
    ASSERT_FALSE(templatefile::save(path, list));
    const auto loaded = templatefile::load(path);
    ASSERT_TRUE(std::holds_alternative<TemplateList>(loaded));
    EXPECT_EQ(std::get<TemplateList>(loaded), list);
}

// `name` becomes the test-name suffix through the lambda at the end of the instantiation. `bytes`
// are written to disk as they are.
struct DamagedFile {
    const char *name;
    QByteArray bytes;
    const char *detail; // part of the message
};

class DamagedTemplateFile : public ::testing::TestWithParam<DamagedFile> {};

// The bytes go through a real file and `load`, so the message is the one a user would see.
TEST_P(DamagedTemplateFile, GivesTheCodedMessage) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.ptn"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().bytes);
    file.close();
    const auto loaded = templatefile::load(path);
    ASSERT_TRUE(std::holds_alternative<QString>(loaded));
    const QString message = std::get<QString>(loaded);
    EXPECT_TRUE(message.startsWith(QStringLiteral("ERR_DCU060\r\n"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().detail))) << message.toStdString();
}

// A valid one-record stream. The Truncated case drops its last three bytes so the reader runs out
// of data, and the message is expected to mention an offset.
const QByteArray kGood =
    *encodeRecords({record("TPassObj", {{"Number", StreamValue::stringValue("000010")}})});

// The cases are: text without the `TPF0` signature, a first record of another class, an unknown
// property, an integer where text is expected, and a list of 65537 bytes, one past 64K.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedTemplateFile,
    ::testing::Values(
        DamagedFile{"TextFile", "NUMBER(000010)\r\nIDENT(1)\r\n", "TPF0"},
        DamagedFile{"Truncated", kGood.left(kGood.size() - 3), "offset"},
        DamagedFile{"WrongClass", streamOf({record("TLEObject", {}), record("TPassObj", {})}),
                    "запись класса TLEObject"},
        DamagedFile{"UnknownProperty",
                    streamOf({record("TPassObj", {{"Bogus", StreamValue::stringValue("1")}})}),
                    "неизвестное свойство Bogus"},
        DamagedFile{"NotAText",
                    streamOf({record("TPassObj", {{"Number", StreamValue::integerValue(10)}})}),
                    "не текст"},
        DamagedFile{
            "ListBeyond64K",
            streamOf({record("TPassObj",
                             {{"Number", StreamValue::stringValue("000010")},
                              {"CList", StreamValue::stringValue(QByteArray(65537, 'X'))}})}),
            "больше 64K"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CollectorData, SplitsPerMeterWithNumberAndType) {
    const QString data =
        QStringLiteral("NUMBER(000010)\r\nIDENT(41000123)\r\nMTYPE(kx410v6_3)\r\nET0PE(1.5)\r\n"
                       "NUMBER(000020)\r\nIDENT(7)\r\nMTYPE(KX220Mv03)\r\n!\r\n");
    // Records start at each NUMBER line. A record's CList keeps its lines joined by CRLF, with no
    // trailing CRLF.
    const CollectorSplit split = collectordata::split(data);
    ASSERT_EQ(split.meters.size(), 2);
    EXPECT_EQ(split.meters[0].Number, QStringLiteral("000010"));
    EXPECT_EQ(split.meters[0].MType, QStringLiteral("kx410v6_3"));
    EXPECT_EQ(
        split.meters[0].CList,
        QStringLiteral("NUMBER(000010)\r\nIDENT(41000123)\r\nMTYPE(kx410v6_3)\r\nET0PE(1.5)"));
    // Three lines are no more than the header: no meter type, so no report.
    EXPECT_EQ(split.meters[1].Number, QStringLiteral("000020"));
    EXPECT_TRUE(split.meters[1].MType.isEmpty());
}

TEST(CollectorData, ABlockWithoutANumberIsARecordOfItsOwn) {
    const CollectorSplit split = collectordata::split(QStringLiteral(
        "GARBAGE(1)\r\nNUMBER(000010)\r\nIDENT(1)\r\nMTYPE(T)\r\nA(1)\r\nNUMBERS(2)\r\n"));
    ASSERT_EQ(split.meters.size(), 2);
    // Text before the first NUMBER becomes a record of its own, numbered `Ошибка!`.
    EXPECT_EQ(split.meters[0].Number, QStringLiteral("Ошибка!"));
    EXPECT_EQ(split.meters[0].CList, QStringLiteral("GARBAGE(1)"));
    EXPECT_EQ(split.meters[1].Number, QStringLiteral("000010"));
    // NUMBERS is not the word NUMBER: it stays in the meter's block.
    EXPECT_TRUE(split.meters[1].CList.endsWith(QStringLiteral("NUMBERS(2)")));

    // Data without the word NUMBER: one record holding the whole text.
    const QString whole = QStringLiteral("IDENT(7)\r\nDATE_(13.12.26)\r\nMTYPE(kx410v6_3)\r\n"
                                         "GRAPE(4.245)");
    // Without any NUMBER line, the whole text is one record. Its four lines exceed the three-line
    // header, so MTYPE is still taken.
    const CollectorSplit none = collectordata::split(whole);
    ASSERT_EQ(none.meters.size(), 1);
    EXPECT_EQ(none.meters[0].Number, QStringLiteral("Ошибка!"));
    EXPECT_EQ(none.meters[0].CList, whole);
    EXPECT_EQ(none.meters[0].MType, QStringLiteral("kx410v6_3"));
}

TEST(CollectorData, AbortStopsWithoutMeters) {
    const CollectorSplit split =
        collectordata::split(QStringLiteral("NUMBER(1)\r\na\r\nb\r\nc\r\nNUMBER(2)\r\n"),
                             [](qsizetype position) { return position == 0; });
    EXPECT_TRUE(split.aborted);
    EXPECT_TRUE(split.meters.isEmpty());
}
