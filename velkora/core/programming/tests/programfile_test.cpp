// Program files: what a file holds, and writes that never leave half a file.
#include "programtesting.h"

#include "common/description/cp1251file.h"
#include "velkora/core/programming/programfile.h"

#include <QFile>

namespace {

// `program` tells whether split must give content; `tickNames` is the expected list when it does.
struct SplitCase {
    const char *name;
    QStringList lines;
    bool program;
    QStringList tickNames;
};

class ProgramFileSplit : public ::testing::TestWithParam<SplitCase> {};

// For any accepted file, the type is the first line and `lines` is every line after it.
TEST_P(ProgramFileSplit, TellsProgramFilesAndTheirNames) {
    const SplitCase &c = GetParam();
    const auto content = programfile::split(c.lines);
    ASSERT_EQ(content.has_value(), c.program);
    if (!content)
        return;
    EXPECT_EQ(content->type, c.lines.first());
    EXPECT_EQ(content->tickNames, c.tickNames);
    EXPECT_EQ(content->lines, c.lines.mid(1));
}

// TypeWithPath fails because its first line is not a plain meter-type name. BinaryContent fails on
// control characters in a line before the separator. TypeOnly is accepted, with no names.
const SplitCase kSplitCases[] = {
    {"Saved",
     {"kx410v6_3", "LECheckBox9", "LECheckBox6", "-@-", "TAVER(15)"},
     true,
     {"LECheckBox9", "LECheckBox6"}},
    {"NothingTicked", {"kx410v6_3", "-@-", "TAVER(15)"}, true, {}},
    {"TypeOnly", {"kx410v6_3"}, true, {}},
    {"NoSeparatorEveryLineIsAName",
     {"kx410v6_3", "LECheckBox9", "TAVER(15)"},
     true,
     {"LECheckBox9", "TAVER(15)"}},
    {"Empty", {}, false, {}},
    {"TypeWithPath", {"../Ini/kx410v6_3", "-@-"}, false, {}},
    {"BinaryContent", {"kx410v6_3", QString::fromLatin1("TPF0\x01\x02", 6)}, false, {}},
};

INSTANTIATE_TEST_SUITE_P(Lines, ProgramFileSplit, ::testing::ValuesIn(kSplitCases),
                         [](const auto &info) { return std::string(info.param.name); });

// compose reverses the ticked names, so the box ticked last in the form comes first in the file.
TEST(ProgramFileCompose, PutsTheLastTickedBoxFirst) {
    EXPECT_EQ(programfile::compose("KX220Mv02", {"LECheckBox1", "LECheckBox4"}, {"TAVER(15)"}),
              (QStringList{"KX220Mv02", "LECheckBox4", "LECheckBox1", "-@-", "TAVER(15)"}));
}

// Checks the exact bytes on disk, including CR LF after the last line, and then that reading the
// file back gives the lines after the type.
TEST(ProgramFileWrite, RoundTripsInWindows1251WithCrLf) {
    TestHome home;
    const QString path = home.file("a.sav");
    const QStringList lines{"kx410v6_3", "-@-", "GROU1(ПС Северный)"};
    ASSERT_TRUE(programfile::write(path, lines));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("kx410v6_3\r\n-@-\r\nGROU1(\xCF\xD1 \xD1\xE5\xE2\xE5\xF0"
                                         "\xED\xFB\xE9)\r\n"));
    ASSERT_TRUE(programfile::read(path));
    EXPECT_EQ(programfile::read(path)->lines, lines.mid(1));
}

TEST(ProgramFileRead, ValueALineOfSevenBitsCannotCarryIsRefusedNamingItsLine) {
    // "я" (0xFF) arrives as DEL, "‚" (0x82) as STX; a parenthesis inside a value, or a second
    // data set after it, would reach the meter as a write of its own.
    const std::pair<QString, QString> cases[] = {
        {"GROU1(ПС Северная)", "управляющий символ 0x7F (позиция 17)"},
        {"GROU1(A\u201aB)", "управляющий символ 0x02 (позиция 8)"},
        {"GROU1(A)PASSW(111111)", "текст после закрывающей скобки (позиция 9)"},
    };
    for (const auto &[value, reason] : cases) {
        QString fault;
        EXPECT_FALSE(programfile::split({"kx410v6_3", "LECheckBox1", "-@-", value}, &fault));
        EXPECT_TRUE(fault.startsWith("Строка 4: ")) << fault.toStdString();
        EXPECT_TRUE(fault.endsWith(reason)) << fault.toStdString();
    }
}

// Writing a character with no Windows-1251 form fails and leaves the old content. Writing into a
// missing directory fails and creates no file.
TEST(ProgramFileWrite, FailedWriteLeavesTheOldFile) {
    TestHome home;
    const QString path = home.file("a.sav");
    ASSERT_TRUE(programfile::write(path, {"kx410v6_3", "-@-"}));
    // A character without a Windows-1251 form cannot be written: nothing changes.
    EXPECT_FALSE(programfile::write(path, {"kx410v6_3", "-@-", QStringLiteral("GROU1(\u4e2d)")}));
    EXPECT_EQ(cp1251file::readLines(path), (QStringList{"kx410v6_3", "-@-"}));
    EXPECT_FALSE(programfile::write(home.file("absent/b.sav"), {"kx410v6_3"}));
    EXPECT_FALSE(QFile::exists(home.file("absent/b.sav")));
}

} // namespace
