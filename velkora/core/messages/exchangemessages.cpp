/*
 * Builds the user-facing texts of the meter exchange and the port settings. Each coded error or
 * warning begins with its code and a CRLF. protocolError and receiveError extend a fixed head from
 * two private tables: reasons matched to exact protocol codes, and texts for line-error mask bits.
 * The other functions join fixed wording with the port name, path or type names they are given.
 * kPortBusy is shared, so noPortFound and portOpenError begin with the same ERR230 text.
 */
#include "velkora/core/messages/exchangemessages.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace exchangemessages {
namespace {

// The reasons the driver gives for its own protocol error codes; meter errors (100 + the
// meter's error number) have none.
const std::pair<int, const char16_t *> kProtocolReasons[] = {
    {10, u"Ошибка в структуре данных (скорость обмена)!"},
    {11, u"Ошибка в структуре данных (R1)!"},
    {20, u"Время ожидания пароля истекло!"},
    {30, u"Ошибка контрольной суммы!"},
    {40, u"Ошибка протокола обмена!"},
    {50, u"Неверный пароль либо не нажата кнопка \"ДОСТУП\"!"},
};

// The line-error bits in the order their texts are listed, which is not the order of the bits.
const std::pair<int, const char16_t *> kLineErrorTexts[] = {
    {0x0010, u"Аппаратные cредства обнаруживали условие прерывания!\r\n"},
    {0x0800, u"Только Windows 95: параллельное устройство не выбрано!\r\n"},
    {0x0008, u"Аппаратные средства обнаруживали ошибку конструкции!\r\n"},
    {0x0400, u"Ошибка I/O!\r\n"},
    {0x8000,
     u"Запрошенный режим не поддерживается, или параметр hFile\r\n"
     u"неверный. Если определяется это сообщение - это единственная правильная ошибка!\r\n"},
    {0x1000,
     u"Tолько Windows 95: параллельное устройство сигнализировало об отсутствии бумаги!\r\n"},
    {0x0002, u"Переполнение буфера. Следующий символ потерян!\r\n"},
    {0x0200, u"Tолько Windows 95: Тайм - аут на параллельном устройстве!\r\n"},
    {0x0001, u"Произошло переполнение входного буфера, или символ был получен\r\n"
             u"после символа конец-файла (EOF)!\r\n"},
    {0x0004, u"Аппаратные средства обнаруживали ошибку четности!\r\n"},
    {0x0100, u"Приложение пыталось передать символ, но выходной\r\n"
             u"буффер - полон!\r\n"},
};

const QString kPortBusy = QStringLiteral("ERR230\r\nОшибка настройки COM - порта либо порт занят!");

} // namespace

// kParts is indexed by int(part), so its five names must follow the FramePart enumerators from
// Request to Command.
QString unsafeText(FramePart part, QStringView text, const frametext::Fault &fault) {
    static const char16_t *const kParts[] = {u"Запрос", u"Пароль", u"Идентификатор",
                                             u"Строка блока", u"Команда"};
    return QStringLiteral("ERR170\r\nНедопустимые символы в данных для счетчика!\r\n"
                          "Данные не переданы.\r\n") +
           QString::fromUtf16(kParts[int(part)]) + QStringLiteral(": ") +
           // A password is never shown, only what is wrong with it.
           (part == FramePart::Password ? QString() : frametext::visible(text) + u"\r\n"_s) +
           frametext::reason(fault);
}

// An empty list gives an empty first line through value(0), which is named as a data block.
QString collectorBlockName(const QStringList &lines) {
    const QString first = lines.value(0);
    if (first.startsWith(u"NUMBER("))
        return QStringLiteral("Блок паролей");
    if (first.startsWith(u"IDENT("))
        return QStringLiteral("Блок шаблонов");
    return QStringLiteral("Блок данных");
}

QString collectorBlockFate(const QString &block, bool sent) {
    return block + (sent ? QStringLiteral(": передан, подтверждение УСД не получено")
                         : QStringLiteral(": не передан"));
}

QString sendFailed() {
    return QStringLiteral("ERR110\r\nНевозможно передать данные в порт!");
}

QString bufferReplaceQuestion() {
    return QStringLiteral("Буфер содержит данные! При продолжении данные будут утеряны!\r\n"
                          "Продолжить?");
}

QString writeFailed() {
    return QStringLiteral("ERR110\r\nНевозможно записать данные в порт!");
}

QString noAnswer() {
    return QStringLiteral("ERR120\r\nНет ответа от устройства!");
}

// For example, code 30 appends " (Ошибка контрольной суммы!)", and code 105 appends " (счетчик
// ответил ошибкой ERR05)" with the number padded to two digits. Codes 100 and 200 themselves get
// neither text. Listed codes are unique, so at most one reason is added.
QString protocolError(int code) {
    QString text =
        QStringLiteral("ERR130\r\nОшибка протокола обмена!\r\nКод: ") + QString::number(code);
    for (const auto &[known, reason] : kProtocolReasons)
        if (known == code)
            text += QStringLiteral(" (") + QString::fromUtf16(reason) + QLatin1Char(')');
    // 100 + nn: the meter answered the request with its own error number nn.
    if (code > 100 && code < 200)
        text += QStringLiteral(" (счетчик ответил ошибкой ERR") +
                QStringLiteral("%1").arg(code - 100, 2, 10, QLatin1Char('0')) + QStringLiteral(")");
    return text;
}

// A mask of 0 returns the short ending without bit texts. Otherwise each table bit set in the mask
// adds its text, and bits outside the table add nothing; for example, mask 6 yields the 0x0002
// text, then the 0x0004 text.
QString receiveError(int mask) {
    QString text = QStringLiteral("ERR140\r\nОшибка приема данных! (Код ") + QString::number(mask) +
                   QStringLiteral(")\r\n");
    if (mask == 0)
        return text + QStringLiteral("Невозможно принять данные!");
    for (const auto &[bit, bitText] : kLineErrorTexts)
        if (mask & bit)
            text += QString::fromUtf16(bitText);
    return text;
}

QString noDataToRead() {
    return QStringLiteral("ERR150\r\nНет данных для чтения!");
}

QString emptyQuickRead() {
    return QStringLiteral("ERR540\r\nНет данных!");
}

QString addressLineError() {
    return QStringLiteral("ERR160\r\nОшибка адресной строки!");
}

QString portNameError(const QString &port) {
    return QStringLiteral("ERR220\r\nОшибка определения порта!\r\nПорт - ") + port;
}

QString searchPortNameError(const QString &port) {
    return QStringLiteral("ERR220\r\nОшибка определения COM - порта!\r\nПорт - ") + port;
}

QString noPortFound() {
    return kPortBusy;
}

// The same text as noPortFound, followed by the system error code in brackets on its own line.
QString portOpenError(int code) {
    return kPortBusy + QStringLiteral("\r\n[Ошибка: ") + QString::number(code) + QLatin1Char(']');
}

QString startSpeedError() {
    return QStringLiteral("ERR240\r\nОшибка записи начальной скорости!");
}

QString overwriteQuestion(const QString &path) {
    return QStringLiteral("WRN610\r\nФайл существует!\r\n") + path +
           QStringLiteral("\r\nПереписать?");
}

// The form type and the meter type each get their own labelled line, followed by a closing note
// that nothing was written.
QString wrongMeterType(const QString &formType, const QString &meterType) {
    return QStringLiteral("ERR470\r\nТип счетчика не совпадает с типом формы!\r\nФорма: ") +
           formType + QStringLiteral("\r\nСчетчик: ") + meterType +
           QStringLiteral("\r\nНичего не записано.");
}

QString collectorProgrammed() {
    return QStringLiteral("УСД запрограммировано!");
}

} // namespace exchangemessages
