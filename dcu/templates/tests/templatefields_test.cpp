// What a template may hold: the fields of the template dialog and of template files, parameter
// list files, and the size of a block as it goes on the line. Every input is built here.
#include "dcu/templates/templatefields.h"
#include "dcu/templates/templatefile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// This template passes every check; each case below changes one of its fields.
T_Password sound() {
    return {QStringLiteral("000010"),
            QStringLiteral("41000123"),
            QStringLiteral("PASSW(503218)"),
            QStringLiteral("TIME_(Hh:Ii:Ss)"),
            QStringLiteral("DATE_(0W.Dd.Mm.Yy)"),
            QStringLiteral("CORTI(00)"),
            {},
            QStringLiteral("ET0PE()\r\nGRAPE(01)")};
}

struct FieldCase {
    const char *name;
    QString T_Password::*field;
    QString value;
    const char *expected; // part of the problem; empty: sound
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const FieldCase &c, std::ostream *os) {
    *os << c.name;
}

class TemplateField : public testing::TestWithParam<FieldCase> {};

TEST_P(TemplateField, IsCheckedByCharactersAndLength) {
    T_Password record = sound();
    // The assignment goes through a member pointer, so one table covers every field.
    record.*(GetParam().field) = GetParam().value;
    const std::optional<QString> why = templatefields::problem(record);
    const QString expected = QString::fromUtf8(GetParam().expected);
    if (expected.isEmpty()) {
        // The message after << is evaluated only when the expectation fails, that is when `why`
        // holds a value, so the dereference happens only then.
        EXPECT_FALSE(why) << why->toStdString();
        return;
    }
    ASSERT_TRUE(why);
    // Only a part of the text is matched, so a case fixes the field and the reason without the
    // whole wording.
    EXPECT_TRUE(why->contains(expected)) << why->toStdString();
}

using P = T_Password;
// "Sound" and "IdentOf64" (exactly kMaxIdent) must pass; PasswordTooLong is 6 + 60 + 1 = 67
// characters; setting MType makes the record collected, so its format lines are no longer checked.
const FieldCase kFields[] = {
    {"Sound", &P::Ident, "41000123", ""},
    {"NumberWithText", &P::Number, "00001A", "Номер"},
    {"NumberShort", &P::Number, "10", "Номер"},
    {"NumberWithPath", &P::Number, "../../x", "Номер"},
    {"IdentEmpty", &P::Ident, "", "Идентификатор: не задан"},
    {"IdentTooLong", &P::Ident, QString(65, QLatin1Char('1')), "Идентификатор: длина 65"},
    {"IdentOf64", &P::Ident, QString(64, QLatin1Char('1')), ""},
    {"IdentClosesTheLine", &P::Ident, "1)\r\nNUMBER(000099", "Идентификатор"},
    {"IdentWithParenthesis", &P::Ident, "1)", "скобка"},
    // CR LF inside the password would add a polled meter of its own.
    {"PasswordWithLineEnd", &P::Passw, "PASSW(1)\r\nNUMBER(000099)", "Пароль: недопустимый знак"},
    {"PasswordNamingAMeter", &P::Passw, "NUMBER(000099)", "Пароль: адрес NUMBER"},
    {"PasswordParenthesisInside", &P::Passw, "PASSW(1)2)", "Пароль: скобка"},
    {"PasswordNoDataSet", &P::Passw, "503218", "Пароль: не имеет вида"},
    {"PasswordEmpty", &P::Passw, "", "Пароль: не задан"},
    {"PasswordTooLong", &P::Passw, "PASSW(" + QString(60, QLatin1Char('1')) + ")", "длина 67"},
    // 0x81 of Windows-1251 arrives as SOH on a line of seven data bits.
    {"TimeWithCyrillicControl", &P::CTime, QStringLiteral("TIME_(\u0403)"), "Формат времени"},
    {"DateWithDelete", &P::CDate, QStringLiteral("DATE_(\u007f)"), "Формат даты"},
    {"CorrectionWithTab", &P::Corti, "CORTI(\t0)", "Коррекция"},
    {"ListLineEndsMidRequest", &P::CList, "ET0PE()\r\nTIME_(\r)", "строка 2"},
    {"ListOpensAnotherTemplate", &P::CList, "ET0PE()\r\nIDENT()\r\nTIME_()",
     "строка 2: адрес IDENT"},
    {"ListNotARequest", &P::CList, "kx410v6_3\r\nET0PE()", "строка 1"},
    {"ListBlankLine", &P::CList, "ET0PE()\r\n\r\nTIME_()", "строка 2: пустая"},
    {"CollectedDataKeepsItsAnswers", &P::MType, "kx410v6_3", ""},
};

// The name of each case becomes its test name.
INSTANTIATE_TEST_SUITE_P(Templates, TemplateField, testing::ValuesIn(kFields),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TemplateBlock, SizeCountsTheBytesOnTheLineWithLineEnds) {
    // 1000 lines of 64 bytes are 64000 characters but 66003 bytes in the frame.
    const QStringList lines(1000, QString(64, QLatin1Char('X')));
    EXPECT_EQ(templatefields::blockBytes(lines), 1000 * 66 + 3);
    T_Password one = sound();
    // With an empty list the template is sound, so the block size alone decides the result.
    one.CList.clear();
    // One line of 65531 characters takes 65531 + 2 + 3 = 65536 bytes, exactly kBlockLimit, and
    // passes; the last check adds one character and goes over.
    const QStringList atLimit{QString(65536 - 5, QLatin1Char('X'))};
    EXPECT_FALSE(templatefields::writeProblem({one}, {true}, atLimit));
    const auto over = templatefields::writeProblem({one}, {true}, lines);
    ASSERT_TRUE(over);
    EXPECT_TRUE(over->startsWith(QStringLiteral("ERR_DCU080"))) << over->toStdString();
    EXPECT_TRUE(templatefields::writeProblem({one}, {true}, {QString(65536 - 4, u'X')}));
}

TEST(TemplateBlock, ACheckedTemplateWithABadFieldIsNotWritten) {
    T_Password bad = sound();
    bad.Passw = QStringLiteral("PASSW(1)\r\nNUMBER(000099)");
    const TemplateList list{sound(), bad};
    // The block is built from the same list and flags, as a writer builds it.
    const QStringList block = dcutemplates::passwordBlock(list, {true, true});
    const auto why = templatefields::writeProblem(list, {true, true}, block);
    ASSERT_TRUE(why);
    EXPECT_TRUE(why->startsWith(QStringLiteral("ERR_DCU030\r\n"))) << why->toStdString();
    EXPECT_TRUE(why->contains(QStringLiteral("Пароль"))) << why->toStdString();
    // Unchecked, it is not part of the write.
    EXPECT_FALSE(templatefields::writeProblem(list, {true, false},
                                              dcutemplates::passwordBlock(list, {true, false})));
    // Collected data is never written back as a template.
    T_Password collected = sound();
    collected.MType = QStringLiteral("kx410v6_3");
    // An empty block is passed, so the refusal comes from the collected record alone.
    EXPECT_TRUE(templatefields::writeProblem({collected}, {true}, {}));
}

class Files : public testing::Test {
protected:
    // The file goes into mDir, which QTemporaryDir removes when the fixture ends.
    QString write(const char *name, const QByteArray &bytes) {
        const QString path = mDir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString fifo() {
        const QString path = mDir.filePath(QStringLiteral("fifo"));
        // mkfifo creates a named pipe, a special file that both loaders must refuse before
        // reading; this is a POSIX call.
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }
    QTemporaryDir mDir;
};

struct LoadCase {
    const char *name;
    QByteArray bytes; // the file; "<fifo>", "<zero>", "<missing>", "<huge>" name special ones
    const char *expected;
};

void PrintTo(const LoadCase &c, std::ostream *os) {
    *os << c.name;
}

class TemplateFileLoad : public Files, public testing::WithParamInterface<LoadCase> {
protected:
    // Markers in angle brackets stand for files that cannot be given as bytes; any other value is
    // written out as the file.
    QString path() {
        const QByteArray &bytes = GetParam().bytes;
        if (bytes == "<fifo>")
            return fifo();
        if (bytes == "<zero>")
            return QStringLiteral("/dev/zero");
        if (bytes == "<missing>")
            return mDir.filePath(QStringLiteral("none.ptn"));
        if (bytes == "<huge>") {
            const QString huge = write("huge", {});
            // 300 MiB is far over kMaxFileBytes (8 MiB), so the refusal has to come from the size
            // check.
            EXPECT_TRUE(QFile::resize(huge, 300 * 1024 * 1024)); // sparse: nothing written
            return huge;
        }
        return write("t.ptn", bytes);
    }
};

QByteArray templatesFile(const T_Password &record) {
    // std::get throws bad_variant_access if encode ever returns a message instead of bytes.
    return std::get<QByteArray>(templatefile::encode({record}));
}

T_Password withPassword(const QString &password) {
    T_Password record = sound();
    record.Passw = password;
    return record;
}

TEST_P(TemplateFileLoad, RefusesWithItsCause) {
    const auto loaded = templatefile::load(path());
    ASSERT_TRUE(std::holds_alternative<QString>(loaded));
    const QString message = std::get<QString>(loaded);
    EXPECT_TRUE(message.startsWith(QStringLiteral("ERR_DCU060\r\n"))) << message.toStdString();
    // Each refusal must carry both the ERR_DCU060 code and its specific cause.
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().expected))) << message.toStdString();
}

// The empty file passes the stream parser with no records and reaches the empty-file check. The
// last case is built through encode, so the password problem is found by parse in template 1.
const LoadCase kLoads[] = {
    {"Empty", "", "в файле нет шаблонов"},
    {"Fifo", "<fifo>", "не обычный файл"},
    {"DevZero", "<zero>", "не обычный файл"},
    {"Missing", "<missing>", "файл не найден"},
    {"Huge", "<huge>", "файл больше"},
    {"PasswordWithLineEnd", templatesFile(withPassword("PASSW(1)\r\nNUMBER(000099)")),
     "шаблон 1 (000010), Пароль"},
};

INSTANTIATE_TEST_SUITE_P(Templates, TemplateFileLoad, testing::ValuesIn(kLoads),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Files, ParameterListFileIsCheckedLineByLine) {
    const auto good = templatefile::loadParameterList(write("list.txt", "ET0PE()\r\nGRAPE()\r\n"));
    ASSERT_TRUE(std::holds_alternative<QStringList>(good));
    // The trailing CR LF leaves no empty last line in the result.
    EXPECT_EQ(std::get<QStringList>(good), (QStringList{"ET0PE()", "GRAPE()"}));

    // A selection file: its first line names the configuration, no request.
    const auto selection =
        templatefile::loadParameterList(write("sel.smr", "kx410v6_3\r\nET0PE()\r\n"));
    ASSERT_TRUE(std::holds_alternative<QString>(selection));
    EXPECT_TRUE(std::get<QString>(selection).startsWith(QStringLiteral("ERR_DCU060\r\n")));
    EXPECT_TRUE(std::get<QString>(selection).contains(QStringLiteral("строка 1")));

    const auto control = templatefile::loadParameterList(write("c.txt", "ET0PE()\r\nA(\x01)\r\n"));
    ASSERT_TRUE(std::holds_alternative<QString>(control));
    EXPECT_TRUE(std::get<QString>(control).contains(QStringLiteral("строка 2")));

    // Both special files are refused for a parameter list too, with the same wording as for
    // template files.
    for (const QString &special : {fifo(), QStringLiteral("/dev/zero")}) {
        const auto refused = templatefile::loadParameterList(special);
        ASSERT_TRUE(std::holds_alternative<QString>(refused));
        EXPECT_TRUE(std::get<QString>(refused).contains(QStringLiteral("не обычный файл")));
    }
}

} // namespace
