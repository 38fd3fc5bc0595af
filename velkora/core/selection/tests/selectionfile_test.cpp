/*
 * Tests reading, parsing and writing selection files, and loading them into a SelectionModel, with
 * helpers from selectiontesting.h. A round trip checks the exact bytes on disk and that a reloaded
 * model matches the saved one. A table of damaged files checks that each error refuses the whole
 * file. Other tests cover the message for a refused line, how load treats unknown names, failed
 * writes that leave the disk as it was, and configuration names taken from paths.
 */
#include "selectiontesting.h"

#include "velkora/core/selection/selectionfile.h"
#include "velkora/core/selection/selectionmessages.h"

#include <gtest/gtest.h>

namespace {

// Row 13 of the shipped kx410v6_3 SOMEPARAM is the wizard row "Энергия за месяц".
constexpr qsizetype kMonthEnergy = 13;

TEST(SelectionFile, RoundTripGivesTheSameSelectionInWindows1251) {
    QTemporaryDir dir;
    const QString path = dir.filePath("monthly.smr");
    // The fake wizard answers section ~~EMY# with two requests, so row 13 gives two entries and
    // two file lines.
    FakeWizard wizard({{"~~EMY#", {"EM0PE()", "EM1QE()"}}});
    SelectionModel saved(shipped("kx410v6_3"), "kx410v6_3", wizard.function());
    // The rows are checked out of row order (18, 13, 0), so the file must keep the order of
    // checking.
    saved.check(18);
    saved.check(kMonthEnergy);
    saved.check(0);
    ASSERT_TRUE(writeSelectionFile(path, saved.fileLines()));

    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The expected bytes are the type line, then one line per entry, each ended by CR LF and
    // encoded as Windows-1251.
    EXPECT_EQ(raw.readAll(),
              cp1251::encodeOrReplace(u"kx410v6_3\r\nТок@CURRE()\r\nЭнергия за месяц@EM0PE()\r\n"
                                      u"Энергия за месяц@EM1QE()\r\nИдентификатор@IDPAS()\r\n"));

    const SelectionFile file = readSelectionFile(path);
    ASSERT_EQ(file.error, SelectionFile::Error::None);
    EXPECT_EQ(file.meterType, "kx410v6_3");
    // This model has no wizard: load takes the requests from the file and never runs one.
    SelectionModel loaded(shipped("kx410v6_3"), "kx410v6_3", {});
    ASSERT_TRUE(loaded.load(file.lines, false));
    EXPECT_EQ(loaded.entries(), saved.entries());
    EXPECT_EQ(loaded.fileLines(), saved.fileLines());
    for (qsizetype row = 0; row < saved.rows().size(); ++row)
        EXPECT_EQ(loaded.rows().at(row).checked, saved.rows().at(row).checked) << row;
    // The path ends in .smr, so the configuration name is "monthly".
    EXPECT_EQ(configurationNameOf(path), "monthly");
}

TEST(SelectionFile, OneNameTwiceGivesOneRowWithBothEntries) {
    const SelectionFile file =
        parseSelectionFile({"kx410v6_3", "Энергия за месяц@EM0PE()", "Энергия за месяц@EM1PE()"});
    SelectionModel model(shipped("kx410v6_3"), "kx410v6_3", {});
    ASSERT_TRUE(model.load(file.lines, false));
    // Both lines name row 13, which gets two entries in file order and is checked once.
    EXPECT_EQ(model.entryLines(), (QStringList{"13@EM0PE()", "13@EM1PE()"}));
    EXPECT_TRUE(model.rows().at(kMonthEnergy).checked);
}

// A damaged selection file: the error tells why, and no line is taken from it.
struct DamagedCase {
    const char *name;
    const char *bytes; // nullptr: no file
    SelectionFile::Error error;
};

void PrintTo(const DamagedCase &c, std::ostream *os) {
    *os << c.name;
}

class DamagedFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedFile, IsRefusedWhole) {
    const DamagedCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("damaged.smr");
    // With no bytes nothing is written, so the read meets a missing path.
    if (c.bytes)
        writeCp1251(path, QString::fromUtf8(c.bytes));
    const SelectionFile file = readSelectionFile(path);
    EXPECT_EQ(file.error, c.error);
    // Every error clears lines, so even a file whose earlier lines were good gives nothing.
    EXPECT_TRUE(file.lines.isEmpty());
}

// An empty line has no '@', so it is a BadLine and not skipped. The three unsafe cases pass the
// '@' and '(' checks and are refused by frametext.
const DamagedCase kDamaged[] = {
    {"Missing", nullptr, SelectionFile::Error::Unreadable},
    {"Empty", "", SelectionFile::Error::Empty},
    {"LineWithoutAt", "kx410v6_3\nТок@CURRE()\nИдентификатор IDPAS()\n",
     SelectionFile::Error::BadLine},
    {"NothingBeforeAt", "kx410v6_3\n@IDPAS()\n", SelectionFile::Error::BadLine},
    {"RequestWithoutParenthesis", "kx410v6_3\nИдентификатор@IDPAS\n",
     SelectionFile::Error::BadLine},
    {"EmptyLine", "kx410v6_3\n\nТок@CURRE()\n", SelectionFile::Error::BadLine},
    {"RequestEndingItsReadFrame",
     "kx410v6_3\nТок@CURRE()\nИмя@TAVER()\x03\x01P1\x02(503218)\x03\x01W1\x02TAVER(30)\x03\n",
     SelectionFile::Error::UnsafeLine},
    {"LetterArrivingAsStx", "kx410v6_3\nИмя@A(\u201a)\n", SelectionFile::Error::UnsafeLine},
    {"SecondDataSetInARequest", "kx410v6_3\nИмя@GROU1(A)PASSW(111111)\n",
     SelectionFile::Error::UnsafeLine},
};

INSTANTIATE_TEST_SUITE_P(Files, DamagedFile, ::testing::ValuesIn(kDamaged),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SelectionFile, RefusedLineIsNamedByItsNumberAndAMissingFileByItsPath) {
    const SelectionFile file =
        parseSelectionFile({"kx410v6_3", "Ток@CURRE()", "Имя@TAVER()\x03\x01W1\x02TAVER(30)\x03"});
    ASSERT_EQ(file.error, SelectionFile::Error::UnsafeLine);
    EXPECT_EQ(file.badLine, 3);
    // The request is shown with its control characters made visible, followed by frametext's
    // reason on its own line.
    EXPECT_EQ(selectionmessages::fileError(file, "s.smr"),
              "ERR320\r\nОшибка загрузки файла конфигурации!\r\nНе все данные могли быть загружены!"
              "\r\nСтрока 3: недопустимые символы в запросе TAVER()<0x03><0x01>W1<0x02>TAVER(30)"
              "<0x03>\r\nуправляющий символ 0x03 (позиция 8)");
    // A path that cannot exist gives Unreadable. Its message quotes the path and then gives the
    // read problem.
    const SelectionFile missing = readSelectionFile("/nonexistent/x.smr");
    EXPECT_TRUE(selectionmessages::fileError(missing, "/nonexistent/x.smr")
                    .endsWith("загружены!\r\nНевозможно прочитать файл: \"/nonexistent/x.smr\"\r\n"
                              "файл не найден"));
}

TEST(SelectionFile, TypeLineAloneIsAnEmptySelection) {
    const SelectionFile file = parseSelectionFile({"kx410v6_3"});
    EXPECT_EQ(file.error, SelectionFile::Error::None);
    EXPECT_TRUE(file.lines.isEmpty());
}

TEST(SelectionFile, AnAtInsideTheRequestStaysInTheRequest) {
    // Only the first '@' splits the line, so a later '@' stays in the request.
    const SelectionFile file = parseSelectionFile({"t", "Имя@A(1@2)"});
    ASSERT_EQ(file.error, SelectionFile::Error::None);
    EXPECT_EQ(file.lines, (QList<SelectionFileLine>{{"Имя", "A(1@2)"}}));
}

TEST(SelectionFile, UnknownRowOfTheOwnTypeRefusesTheLoadAndChangesNothing) {
    SelectionModel model(shipped("kx410v6_3"), "kx410v6_3", {});
    model.check(0);
    model.setConfigurationName("before");
    const SelectionFile file =
        parseSelectionFile({"kx410v6_3", "Ток@CURRE()", "Нет такой строки@XXXXX()"});
    // That name matches no kx410v6_3 row and skipUnknownRows is false, so load returns false.
    EXPECT_FALSE(model.load(file.lines, false));
    // The earlier check of row 0 and the configuration name survive the failed load.
    EXPECT_EQ(model.entryLines(), QStringList{"0@IDPAS()"});
    EXPECT_TRUE(model.rows().at(0).checked);
    EXPECT_FALSE(model.rows().at(18).checked);
    EXPECT_EQ(model.configurationName(), "before");
}

TEST(SelectionFile, FileOfAnotherTypeAcceptedRestoresRowsOfEqualNames) {
    const SelectionFile file =
        parseSelectionFile({"kx410v6_3", "Суточная коррекция хода часов@LENTM()",
                            "Мощность@POWEP()", "Идентификатор@IDPAS()"});
    // A KX220Mv03 model loading a kx410v6_3 file: the line whose name has no row here is skipped,
    // and the other two land on rows 13 and 0.
    SelectionModel model(shipped("KX220Mv03"), "KX220Mv03", {});
    model.check(5);
    ASSERT_TRUE(model.load(file.lines, true));
    EXPECT_EQ(model.entryLines(), (QStringList{"13@POWEP()", "0@IDPAS()"}));
    // Accepting the file replaces the selection, so the row checked before the load ends
    // unchecked.
    EXPECT_FALSE(model.rows().at(5).checked);
}

TEST(SelectionFile, WriteThatCannotCompleteLeavesNoFile) {
    QTemporaryDir dir;
    // The folder does not exist, so the write fails and no file appears.
    const QString path = dir.filePath("missing-folder/monthly.smr");
    EXPECT_FALSE(writeSelectionFile(path, {"kx410v6_3", "Ток@CURRE()"}));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(SelectionFile, UnencodableTextLeavesTheOldFileAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath("monthly.smr");
    writeCp1251(path, "kx410v6_3\nТок@CURRE()\n");
    // A character outside Windows-1251 makes the write fail. The earlier file still reads back its
    // single entry.
    EXPECT_FALSE(writeSelectionFile(path, {"kx410v6_3", "Ток\u4e00@CURRE()"}));
    EXPECT_EQ(readSelectionFile(path).lines, (QList<SelectionFileLine>{{"Ток", "CURRE()"}}));
}

TEST(SelectionFile, ConfigurationNameDropsOnlyTheSelectionExtension) {
    // The extension matches in any letter case, and only the final ".smr" is removed.
    EXPECT_EQ(configurationNameOf("/home/u/Save/Месячный.SMR"), "Месячный");
    EXPECT_EQ(configurationNameOf("/home/u/Save/a.b.smr"), "a.b");
    EXPECT_EQ(configurationNameOf("/home/u/Save/plain"), "plain");
}

} // namespace
