// The request lines of a program file without a window, as the command line writes them: the
// same lines from a file saved by the form and from one written by hand; bad files refused.
#include "programtesting.h"

#include "velkora/core/programming/programeditor.h"
#include "velkora/core/programming/programfile.h"
#include "velkora/core/programming/programrequests.h"

#include "elements/contract/tleelement.h"

#include <QFile>

namespace {

// Fixture that gives each test its own temporary home folder for the files it writes, while
// layouts and element modules come from the staged home.
class ProgramRequestsTest : public ::testing::Test {
protected:
    // Returns the full path even when the write fails; the failure is only recorded, so the later
    // request check then fails on reading.
    QString write(const QString &name, const QStringList &lines) {
        const QString path = mHome.file(name);
        EXPECT_TRUE(programfile::write(path, lines));
        return path;
    }
    // Every request in these tests is read at access level 0.
    std::variant<ProgramRequests, ProgramRequestsError> requests(const QString &path) {
        return programRequests(stagedHome(), path, stagedModules(), 0);
    }

    TestHome mHome;
};

// Each file must yield the same ordered lines. That order is TAVER, FCCUR, GROU3, which is neither
// the order of the hand file's names nor of its value lines.
TEST_F(ProgramRequestsTest, SavedAndHandWrittenFilesGiveTheSameRequests) {
    ProgramEditor form(stagedHome(), stagedModules(), 0);
    // An empty optional from open means the layout opened; a value would be its message.
    ASSERT_FALSE(form.open("kx410v6_3"));
    for (const char *address : {"TAVER", "FCCUR", "GROU3"})
        form.setTicked(boxOf(form, address), true);
    setEditorText(editorOf(form, "TAVER"), "15");
    // FCCUR is filled as 25, but the expected line is FCCUR(0025), so the element pads the value
    // on the way out.
    form.fill({"FCCUR(25)", "GROU3(Ф-12)"});
    const QString saved = write("saved.sav", form.programFileLines());
    const QStringList expected{"TAVER(15)", "FCCUR(0025)", "GROU3(Ф-12)"};
    // Checks the form's own lines before any file is read, so a mismatch below is a reading fault
    // and not a form fault.
    ASSERT_EQ(form.gather(false).lines, expected);

    // The hand file has the type line, the object names of the ticked boxes, the separator "-@-"
    // and then the value lines, with both the names and the values in a different order from the
    // form's.
    const QString byHand =
        write("hand.sav",
              {"kx410v6_3", boxOf(form, "GROU3")->objectName(), boxOf(form, "TAVER")->objectName(),
               boxOf(form, "FCCUR")->objectName(), "-@-", "GROU3(Ф-12)", "TAVER(15)", "FCCUR(25)"});
    for (const QString &path : {saved, byHand}) {
        const auto result = requests(path);
        ASSERT_TRUE(std::holds_alternative<ProgramRequests>(result)) << path.toStdString();
        EXPECT_EQ(std::get<ProgramRequests>(result).type, "kx410v6_3");
        EXPECT_EQ(std::get<ProgramRequests>(result).lines, expected) << path.toStdString();
    }
}

// A name that matches no box is not an error: the result has no lines and reports the name in
// unknownNames.
TEST_F(ProgramRequestsTest, UnknownNamesAreIgnoredAndNamed) {
    const auto result = requests(write("a.sav", {"kx410v6_3", "LECheckBox99", "-@-"}));
    ASSERT_TRUE(std::holds_alternative<ProgramRequests>(result));
    EXPECT_TRUE(std::get<ProgramRequests>(result).lines.isEmpty());
    EXPECT_EQ(std::get<ProgramRequests>(result).unknownNames, QStringList{"LECheckBox99"});
}

// The message for content that is not a program file at all: two code lines, each with its text,
// joined by CRLF.
const QString kNoProgramFile =
    QStringLiteral("ERR140\r\nОшибочный формат данных!\r\nERR520\r\nОшибочный формат данных!");

struct BadFileCase {
    const char *name;
    QByteArray content;
    QString message; // the whole message, or its code line when it ends in a path
};

class BadProgramFile : public ProgramRequestsTest,
                       public ::testing::WithParamInterface<BadFileCase> {};

// Writes raw bytes with QFile, not programfile::write, so that malformed content reaches the
// reader unchanged.
TEST_P(BadProgramFile, GivesItsMessageAndNoRequests) {
    const QString path = mHome.file("bad.sav");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().content);
    file.close();
    const auto result = requests(path);
    ASSERT_TRUE(std::holds_alternative<ProgramRequestsError>(result));
    const QString message = std::get<ProgramRequestsError>(result).message;
    // Only the start is compared, because some messages go on with a path.
    EXPECT_TRUE(message.startsWith(GetParam().message)) << message.toStdString();
}

// The explicit length 16 keeps the embedded zero bytes of Binary; without it the literal would
// stop at the first \x00. A known type with a refused value, FCCUR(0), fails with its own message
// rather than the format message.
const BadFileCase kBadFiles[] = {
    {"Empty", "", kNoProgramFile},
    {"Binary", QByteArray("TPF0\x09TLEObject\x00\x00", 16), kNoProgramFile},
    {"TypeWithoutLayout", "nosuchtype\r\n-@-\r\n", "ERR410\r\nФайл конфигурации не найден!"},
    {"RefusedValue", "kx410v6_3\r\nLECheckBox10\r\n-@-\r\nFCCUR(0)\r\n",
     "Значение параметра выходит за пределы допустимых значений!"},
};

// Each instance is named after its case, for example Files/BadProgramFile.Binary.
INSTANTIATE_TEST_SUITE_P(Files, BadProgramFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto &info) { return std::string(info.param.name); });

// A file that cannot be read at all says why, with its path, instead of a format error.
TEST_F(ProgramRequestsTest, MissingFileSaysItIsMissing) {
    // The path is never created, so reading it fails.
    const QString path = mHome.file("absent.sav");
    const auto result = requests(path);
    ASSERT_TRUE(std::holds_alternative<ProgramRequestsError>(result));
    // The expected message is the code line, the reason, the path and the cause, joined by CRLF
    // with no trailing break.
    EXPECT_EQ(std::get<ProgramRequestsError>(result).message,
              QStringLiteral("ERR520\r\nНевозможно прочитать файл!\r\n") + path +
                  QStringLiteral("\r\nфайл не найден"));
}

} // namespace
