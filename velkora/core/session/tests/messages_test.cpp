// The coded messages of the exchange, the monitor's byte display and the detail dump.
#include "velkora/core/messages/exchangemessages.h"
#include "velkora/core/session/failureline.h"
#include "velkora/core/session/hexdump.h"
#include "velkora/core/session/monitorcodec.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// `value` is a bit mask or a code; `expected` is decoded with fromUtf8 so the Cyrillic texts
// compare as QString.
struct TextCase {
    const char *name;
    int value;
    const char *expected; // UTF-8
};

// Gives gtest the case name for the two text suites.
std::string nameOf(const ::testing::TestParamInfo<TextCase> &info) {
    return info.param.name;
}

class ReceiveErrorText : public ::testing::TestWithParam<TextCase> {};

// The heading shows ERR140 with the mask in decimal, followed by one line, ending in CR LF, for
// each set bit. Texts come in the function's own order, not by bit value: 0x0418 holds three bits
// and lists the break, framing and I/O texts in that order. A mask of 0 gives only the "cannot
// receive" line, with no trailing CR LF.
TEST_P(ReceiveErrorText, ListsTheBitTextsInTheirFixedOrder) {
    EXPECT_EQ(exchangemessages::receiveError(GetParam().value),
              QString::fromUtf8(GetParam().expected));
}

// 0x8100 is shown as 33024; one of its bit texts itself spans two lines.
const TextCase kReceiveErrors[] = {
    {"ShortAnswer", 0, "ERR140\r\nОшибка приема данных! (Код 0)\r\nНевозможно принять данные!"},
    {"OverrunBeforeParity", 0x0006,
     "ERR140\r\nОшибка приема данных! (Код 6)\r\n"
     "Переполнение буфера. Следующий символ потерян!\r\n"
     "Аппаратные средства обнаруживали ошибку четности!\r\n"},
    {"BreakBeforeFramingBeforeIo", 0x0418,
     "ERR140\r\nОшибка приема данных! (Код 1048)\r\n"
     "Аппаратные cредства обнаруживали условие прерывания!\r\n"
     "Аппаратные средства обнаруживали ошибку конструкции!\r\n"
     "Ошибка I/O!\r\n"},
    {"ModeAndTransmitterFull", 0x8100,
     "ERR140\r\nОшибка приема данных! (Код 33024)\r\n"
     "Запрошенный режим не поддерживается, или параметр hFile\r\n"
     "неверный. Если определяется это сообщение - это единственная правильная ошибка!\r\n"
     "Приложение пыталось передать символ, но выходной\r\nбуффер - полон!\r\n"},
    {"InputOverflow", 0x0001,
     "ERR140\r\nОшибка приема данных! (Код 1)\r\n"
     "Произошло переполнение входного буфера, или символ был получен\r\n"
     "после символа конец-файла (EOF)!\r\n"},
    {"ParallelPortBits", 0x1A00,
     "ERR140\r\nОшибка приема данных! (Код 6656)\r\n"
     "Только Windows 95: параллельное устройство не выбрано!\r\n"
     "Tолько Windows 95: параллельное устройство сигнализировало об отсутствии бумаги!\r\n"
     "Tолько Windows 95: Тайм - аут на параллельном устройстве!\r\n"},
};
INSTANTIATE_TEST_SUITE_P(Masks, ReceiveErrorText, ::testing::ValuesIn(kReceiveErrors), nameOf);

class ProtocolErrorText : public ::testing::TestWithParam<TextCase> {};

// The heading is ERR130, then "Код: n" with the reason in brackets. For 112 the reason names the
// meter's own error ERR12.
TEST_P(ProtocolErrorText, NamesTheCodeAndTheDriversReason) {
    EXPECT_EQ(exchangemessages::protocolError(GetParam().value),
              QString::fromUtf8(GetParam().expected));
}

const TextCase kProtocolErrors[] = {
    {"Speed", 10,
     "ERR130\r\nОшибка протокола обмена!\r\nКод: 10 (Ошибка в структуре данных (скорость "
     "обмена)!)"},
    {"ReadAnswer", 11,
     "ERR130\r\nОшибка протокола обмена!\r\nКод: 11 (Ошибка в структуре данных (R1)!)"},
    {"PasswordTimeout", 20,
     "ERR130\r\nОшибка протокола обмена!\r\nКод: 20 (Время ожидания пароля истекло!)"},
    {"CheckCode", 30, "ERR130\r\nОшибка протокола обмена!\r\nКод: 30 (Ошибка контрольной суммы!)"},
    {"Protocol", 40, "ERR130\r\nОшибка протокола обмена!\r\nКод: 40 (Ошибка протокола обмена!)"},
    {"Password", 50,
     "ERR130\r\nОшибка протокола обмена!\r\nКод: 50 (Неверный пароль либо не нажата кнопка "
     "\"ДОСТУП\"!)"},
    {"MeterError12", 112,
     "ERR130\r\nОшибка протокола обмена!\r\nКод: 112 (счетчик ответил ошибкой ERR12)"},
};
INSTANTIATE_TEST_SUITE_P(Codes, ProtocolErrorText, ::testing::ValuesIn(kProtocolErrors), nameOf);

// Port names are embedded as given. portOpenError is the noPortFound text with the system code
// appended in square brackets on a new line.
TEST(PortMessages, CarryThePortAndTheSystemCode) {
    EXPECT_EQ(exchangemessages::portNameError(QStringLiteral("lp")),
              QStringLiteral("ERR220\r\nОшибка определения порта!\r\nПорт - lp"));
    EXPECT_EQ(exchangemessages::searchPortNameError(QStringLiteral("lp")),
              QStringLiteral("ERR220\r\nОшибка определения COM - порта!\r\nПорт - lp"));
    EXPECT_EQ(exchangemessages::noPortFound(),
              QStringLiteral("ERR230\r\nОшибка настройки COM - порта либо порт занят!"));
    EXPECT_EQ(exchangemessages::portOpenError(2),
              QStringLiteral("ERR230\r\nОшибка настройки COM - порта либо порт занят!\r\n"
                             "[Ошибка: 2]"));
}

// A row is the offset in four hex digits and a tab, then sixteen bytes as "XX " with "- " between
// the eighth and ninth. Four spaces follow, then the bytes as text, with '.' for those not shown.
// The short second row is padded by 12*3+2 spaces: three characters for each of the twelve missing
// bytes plus the two of the "- " separator.
TEST(HexDump, TwentyBytesGiveAFullRowAndAShortOne) {
    const QByteArray bytes("\x01R1\x02TIME_()\x03"
                           "0123456x",
                           20);
    ASSERT_EQ(bytes.size(), 20);
    const QString expected =
        QStringLiteral("0000\t01 52 31 02 54 49 4D 45 - 5F 28 29 03 30 31 32 33     "
                       ".R1.TIME_().0123\r\n"
                       "0010\t34 35 36 78 ") +
        QString(12 * 3 + 2, QLatin1Char(' ')) + QStringLiteral("    456x\r\n");
    EXPECT_EQ(hexDump(bytes), expected);
}

// The callback receives the count of bytes done, here once with 4 for the only row. 0xC8 0xC4 show
// as Cyrillic letters, while CR and LF show as dots. The padding is 4*3 for the missing first-half
// bytes, 2 for the separator and 8*3 for the empty second half. An empty input gives an empty
// dump.
TEST(HexDump, ReportsProgressAndShowsCyrillicBytesAsText) {
    QList<qsizetype> steps;
    const QString dump =
        hexDump(QByteArray("\xC8\xC4\x0D\x0A", 4), [&](qsizetype done) { steps.append(done); });
    EXPECT_EQ(dump, QStringLiteral("0000\tC8 C4 0D 0A ") + QString(4 * 3 + 2 + 8 * 3, u' ') +
                        QStringLiteral("    ИД..\r\n"));
    EXPECT_EQ(steps, QList<qsizetype>{4});
    EXPECT_TRUE(hexDump(QByteArray()).isEmpty());
}

// toDisplay gives exactly one character per byte, so 256 bytes give 256 characters, and toBytes
// returns the same 256 bytes.
TEST(MonitorCodec, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString shown = monitorcodec::toDisplay(all);
    EXPECT_EQ(shown.size(), 256);
    EXPECT_EQ(monitorcodec::toBytes(shown), all);
    // Control bytes have glyphs of their own, so a frame shows every byte.
    EXPECT_EQ(monitorcodec::toDisplay("\x01R1\x02"), QStringLiteral("☺R1☻"));
}

// A CR LF pair shows as a single '\n'. Going back, both '\n' and U+2029, the Unicode paragraph
// separator, become CR LF.
TEST(MonitorCodec, CrLfIsALineBreak) {
    EXPECT_EQ(monitorcodec::toDisplay("A\r\nB"), QStringLiteral("A\nB"));
    EXPECT_EQ(monitorcodec::toBytes(QStringLiteral("A\nB\u2029C")), QByteArray("A\r\nB\r\nC"));
}

// Only the first NUL of the frame becomes 0xFF; the second NUL stays as it is. A frame with no NUL
// is passed through unchanged.
TEST(MonitorCodec, OnlyTheFirstNulBecomes0xFF) {
    EXPECT_EQ(monitorcodec::transmitBytes(QByteArray("\x01"
                                                     "B0\x03\x00\x00",
                                                     6)),
              QByteArray("\x01"
                         "B0\x03\xFF\x00",
                         6));
    EXPECT_EQ(monitorcodec::transmitBytes("/?!\r\n"), QByteArray("/?!\r\n"));
}

} // namespace

// Failure lines of the driver as the result windows and the command line show them.
struct FailureCase {
    // One failure line from the driver, with the request and reason it must split into.
    const char *name;
    QString line;
    QString request;
    QString reason;
};

class FailureLineParse : public ::testing::TestWithParam<FailureCase> {};

// The line is split at the first "~~~" only, so a later "~~~" stays in the reason. A reason that
// starts with "(" and lacks ")" gets one appended. With no separator, the whole line is the
// request and the reason is empty.
TEST_P(FailureLineParse, SplitsAtTheFirstSeparatorAndClosesTheMetersBracket) {
    const FailureCase &c = GetParam();
    const FailureLine line = FailureLine::parse(c.line);
    EXPECT_EQ(line.request, c.request);
    EXPECT_EQ(line.reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Session, FailureLineParse,
    ::testing::Values(FailureCase{"MeterError", "TAVER(15)~~~(ERR12", "TAVER(15)", "(ERR12)"},
                      FailureCase{"AlreadyClosed", "TAVER(15)~~~(ERR12)", "TAVER(15)", "(ERR12)"},
                      FailureCase{"NoDescription", "TIME_()~~~<Нет описания>", "TIME_()",
                                  "<Нет описания>"},
                      FailureCase{"SeparatorInTheReason", "A()~~~(x~~~y", "A()", "(x~~~y)"},
                      FailureCase{"NoSeparator", "TIME_()", "TIME_()", ""}),
    [](const auto &info) { return std::string(info.param.name); });
