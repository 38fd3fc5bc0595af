/*
 * Turns a meter's readout into rows and reports. parseIdentification splits the identification
 * answer, and parseRows splits data-set lines into code, value, unit and further values.
 * isObisReadout, serialNumber, json, csv and text then present those rows. IdentificationCapture
 * follows host events: a sent frame starting with "/?" arms it, and received chunks are gathered
 * line by line until one holds the identification message, which the caller can then parse.
 */
#include "velkora/core/session/genericreadout.h"

#include "common/cp1251.h"
#include "meterlink/meterlink.h"
#include "meterlink/speedtable.h"

#include <algorithm>
#include <QJsonArray>
#include <QRegularExpression>

namespace genericreadout {

// "/ABC5\2XYZ" gives maker ABC, speed '5', baud speedtable::baudOf(5) and model XYZ, because the
// backslash and the character after it are dropped. A speed character outside 0–6 gives baud 0,
// and a text shorter than five bytes or not starting with '/' gives nullopt.
std::optional<Identification> parseIdentification(const QByteArray &message) {
    QByteArray text = message.trimmed();
    if (text.size() < 5 || text[0] != '/')
        return std::nullopt;
    Identification id;
    id.maker = cp1251::decode(text.mid(1, 3));
    id.speed = QLatin1Char(text[4]);
    const int index = text[4] - '0';
    id.baud = index >= 0 && index <= 6 ? speedtable::baudOf(index) : 0;
    QByteArray model = text.mid(5);
    if (model.size() >= 2 && model[0] == '\\')
        model.remove(0, 2);
    id.model = cp1251::decode(model);
    return id;
}

namespace {

// The values in parentheses of a data set, in order; `rest` is what precedes the first one.
QStringList valuesOf(const QString &line, QString *rest) {
    // With no '(' the index is -1: left(-1) returns the whole line as rest and the loop is
    // skipped. "1.8.0(123.4*kWh)(05)" gives rest "1.8.0" and values "123.4*kWh" and "05"; an
    // unclosed '(' ends the scan.
    QStringList values;
    const qsizetype open = line.indexOf(QLatin1Char('('));
    *rest = line.left(open).trimmed();
    qsizetype at = open;
    while (at >= 0 && at < line.size()) {
        const qsizetype close = line.indexOf(QLatin1Char(')'), at + 1);
        if (close < 0)
            break;
        values.append(line.mid(at + 1, close - at - 1));
        at = line.indexOf(QLatin1Char('('), close + 1);
    }
    return values;
}

} // namespace

// Lines without values are skipped. A line with values but no code takes the previous row's code,
// so "(2)" after "1.8.0(1)" becomes a second 1.8.0 row. The unit splits off at the last '*':
// "12*3*kWh" gives value "12*3" and unit "kWh".
QList<ObisRow> parseRows(const QStringList &lines) {
    QList<ObisRow> rows;
    QString previous;
    for (const QString &line : lines) {
        QString code;
        const QStringList values = valuesOf(line, &code);
        if (values.isEmpty())
            continue;
        if (code.isEmpty())
            code = previous;
        previous = code;
        ObisRow row;
        row.code = code;
        const qsizetype star = values.first().lastIndexOf(QLatin1Char('*'));
        row.value = star < 0 ? values.first() : values.first().left(star);
        row.unit = star < 0 ? QString() : values.first().mid(star + 1);
        row.more = values.mid(1);
        rows.append(row);
    }
    return rows;
}

// An empty list is never accepted; otherwise every code must match, so a lowercase letter or a
// four-character group in any row rejects the whole readout.
bool isObisReadout(const QList<ObisRow> &rows) {
    // Groups of up to three letters or digits: [A-B:]C.D[.E][*F or &F].
    static const QRegularExpression kObis(QStringLiteral(
        R"(^(?:[0-9A-Z]{1,3}-[0-9A-Z]{1,3}:)?[0-9A-Z]{1,3}\.[0-9A-Z]{1,3}(?:\.[0-9A-Z]{1,3})?(?:[*&][0-9]{1,3})?$)"));
    return !rows.isEmpty() && std::all_of(rows.begin(), rows.end(), [](const ObisRow &row) {
        return kObis.match(row.code).hasMatch();
    });
}

// C.1.0 is searched across all rows before 0.0.0, and rows with an empty value are passed over;
// with neither found the result is empty.
QString serialNumber(const QList<ObisRow> &rows) {
    for (const QString &code : {QStringLiteral("C.1.0"), QStringLiteral("0.0.0")})
        for (const ObisRow &row : rows)
            if (row.code == code && !row.value.isEmpty())
                return row.value;
    return {};
}

// The "more" key is written only for rows with further values; the speed character is stored as a
// one-character string.
QJsonObject json(const QString &port, const Identification &id, const QList<ObisRow> &rows) {
    QJsonArray array;
    for (const ObisRow &row : rows) {
        QJsonObject item{{QStringLiteral("obis"), row.code},
                         {QStringLiteral("value"), row.value},
                         {QStringLiteral("unit"), row.unit}};
        if (!row.more.isEmpty())
            item.insert(QStringLiteral("more"), QJsonArray::fromStringList(row.more));
        array.append(item);
    }
    const QJsonObject identification{{QStringLiteral("maker"), id.maker},
                                     {QStringLiteral("speed"), QString(id.speed)},
                                     {QStringLiteral("baud"), id.baud},
                                     {QStringLiteral("model"), id.model}};
    return {{QStringLiteral("port"), port},
            {QStringLiteral("identification"), identification},
            {QStringLiteral("serialNumber"), serialNumber(rows)},
            {QStringLiteral("rows"), array}};
}

// A value "a;b" is written as "a;b" in quotes, and any quote inside a quoted field is doubled.
// Further values share one field joined by '|', and baud is always a bare number.
QString csv(const Identification &id, const QList<ObisRow> &rows) {
    // A field holding the separator or a quote is quoted.
    const auto field = [](QString text) {
        if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')))
            return text;
        return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
               QLatin1Char('"');
    };
    QString out = QStringLiteral("maker;model;baud;obis;value;unit;more\n");
    for (const ObisRow &row : rows)
        out += QStringList{field(id.maker),
                           field(id.model),
                           QString::number(id.baud),
                           field(row.code),
                           field(row.value),
                           field(row.unit),
                           field(row.more.join(QLatin1Char('|')))}
                   .join(QLatin1Char(';')) +
               QLatin1Char('\n');
    return out;
}

void IdentificationCapture::hostEvent(const HostEvent &event) {
    if (event.code == EvFrameSent)
        frameSent(event.text);
    else if (event.code == EvChunkReceived)
        received(event.text);
}

// A sign-on frame starting with "/?" arms the capture and drops anything gathered so far; chunks
// that arrive before it are ignored.
void IdentificationCapture::frameSent(const QByteArray &frame) {
    if (frame.startsWith("/?")) {
        mAwaiting = true;
        mReceived.clear();
    }
}

// Each complete line ending in LF is removed from the buffer, and its last '/' starts the message
// unless it begins "/?". Given "/?!\r\n/ABC5XYZ\r\n", the result is "/ABC5XYZ\r\n". After a
// message is found, capture stops until the next sign-on, and any incomplete tail stays in
// mReceived.
void IdentificationCapture::received(const QByteArray &chunk) {
    if (!mAwaiting)
        return;
    mReceived.append(chunk);
    // The message is taken from its "/"; noise and an echo of the sign-on ("/?...") may come
    // first.
    for (qsizetype end = mReceived.indexOf('\n'); end >= 0; end = mReceived.indexOf('\n')) {
        const QByteArray line = mReceived.left(end + 1);
        mReceived.remove(0, end + 1);
        const qsizetype start = line.lastIndexOf('/');
        if (start >= 0 && line.mid(start, 2) != "/?") {
            mMessage = line.mid(start);
            mAwaiting = false;
            return;
        }
    }
}

// Baud 0 is shown as "-", and the serial number line appears only when the number is not empty.
QString text(const Identification &id, const QString &serial, const QList<ObisRow> &rows) {
    QString out =
        QStringLiteral("Изготовитель: %1   Модель: %2   Скорость: %3 бод\n")
            .arg(id.maker, id.model, id.baud > 0 ? QString::number(id.baud) : QStringLiteral("-"));
    if (!serial.isEmpty())
        out += QStringLiteral("Заводской номер: ") + serial + QLatin1Char('\n');
    out += QLatin1Char('\n');
    // The code is padded to 14 characters and the value to 20; further values start at column 45,
    // joined by two spaces. Trimming removes the padding left when the unit is empty.
    for (const ObisRow &row : rows) {
        QString line = row.code.leftJustified(14) + QLatin1Char(' ') + row.value.leftJustified(20) +
                       QLatin1Char(' ') + row.unit;
        if (!row.more.isEmpty())
            line = line.leftJustified(44) + QLatin1Char(' ') + row.more.join(QStringLiteral("  "));
        out += line.trimmed() + QLatin1Char('\n');
    }
    return out;
}

} // namespace genericreadout
