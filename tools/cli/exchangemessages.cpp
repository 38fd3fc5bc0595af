/*
 * Builds the coded messages of a meter exchange as fixed strings. The fixed messages are plain
 * literals. protocolError appends the code, and a parenthesised detail for the codes it knows.
 * receiveError appends the code and one text line for each set line-error bit it lists.
 */
#include "exchangemessages.h"

#include <array>

namespace exchangemessages {

namespace {

// A line-error bit mask and the message line shown when that bit is set.
struct LineErrorText {
    int bit;
    const char *text;
};

// In the order the message lists them, which is not the order of the bits.
const std::array<LineErrorText, 11> kLineErrorTexts{{
    {0x0010, "Аппаратные cредства обнаруживали условие прерывания!\r\n"},
    {0x0800, "Только Windows 95: параллельное устройство не выбрано!\r\n"},
    {0x0008, "Аппаратные средства обнаруживали ошибку конструкции!\r\n"},
    {0x0400, "Ошибка I/O!\r\n"},
    {0x8000, "Запрошенный режим не поддерживается, или параметр hFile\r\n"
             "неверный. Если определяется это сообщение - это единственная правильная ошибка!\r\n"},
    {0x1000, "Tолько Windows 95: параллельное устройство сигнализировало об отсутствии "
             "бумаги!\r\n"},
    {0x0002, "Переполнение буфера. Следующий символ потерян!\r\n"},
    {0x0200, "Tолько Windows 95: Тайм - аут на параллельном устройстве!\r\n"},
    {0x0001, "Произошло переполнение входного буфера, или символ был получен\r\n"
             "после символа конец-файла (EOF)!\r\n"},
    {0x0004, "Аппаратные средства обнаруживали ошибку четности!\r\n"},
    {0x0100, "Приложение пыталось передать символ, но выходной\r\nбуффер - полон!\r\n"},
}};

const QString kProtocolHead = QStringLiteral("ERR130\r\nОшибка протокола обмена!\r\nКод: ");

// Unknown codes get no detail: 30 gives "…Код: 30 (Ошибка контрольной суммы!)", while 99 gives
// just "…Код: 99".
QString protocolDetail(int code) {
    switch (code) {
    case 10:
        return QStringLiteral(" (Ошибка в структуре данных (скорость обмена)!)");
    case 11:
        return QStringLiteral(" (Ошибка в структуре данных (R1)!)");
    case 20:
        return QStringLiteral(" (Время ожидания пароля истекло!)");
    case 30:
        return QStringLiteral(" (Ошибка контрольной суммы!)");
    case 40:
        return QStringLiteral(" (Ошибка протокола обмена!)");
    case 50:
        return QStringLiteral(" (Неверный пароль либо не нажата кнопка \"ДОСТУП\"!)");
    default:
        return {};
    }
}

} // namespace

QString readStartFailed() {
    return QStringLiteral("ERR110\r\nНевозможно передать данные в порт!");
}

QString writeStartFailed() {
    return QStringLiteral("ERR110\r\nНевозможно записать данные в порт!");
}

QString noAnswer() {
    return QStringLiteral("ERR120\r\nНет ответа от устройства!");
}

QString protocolError(int code) {
    return kProtocolHead + QString::number(code) + protocolDetail(code);
}

QString receiveError(int lineErrors) {
    QString text = QStringLiteral("ERR140\r\nОшибка приема данных! (Код ") +
                   QString::number(lineErrors) + QStringLiteral(")\r\n");
    // With no bits set, no table text can apply, so a fixed sentence stands in.
    if (lineErrors == 0)
        return text + QStringLiteral("Невозможно принять данные!");
    // Texts follow the table's order, and bits missing from the table add nothing. For example,
    // 0x12 (code 18) adds the 0x0010 line and then the 0x0002 line.
    for (const LineErrorText &entry : kLineErrorTexts)
        if (lineErrors & entry.bit)
            text += QString::fromUtf8(entry.text);
    return text;
}

QString noDataToRead() {
    return QStringLiteral("ERR150\r\nНет данных для чтения!");
}

// The system error number is shown in square brackets after the text.
QString portFailed(int systemError) {
    return QStringLiteral("ERR230\r\nОшибка настройки COM - порта либо порт занят!\r\n[Ошибка: ") +
           QString::number(systemError) + QLatin1Char(']');
}

QString startSpeedFailed() {
    return QStringLiteral("ERR240\r\nОшибка записи начальной скорости!");
}

} // namespace exchangemessages
