#include "tracelog.h"

#include "common/cp1251.h"
#include "meterlink/meterlink.h"

#include <array>
#include <QDateTime>

namespace {

const std::array<const char *, 32> kControlNames{
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

} // namespace

bool TraceLog::open(const QString &path) {
    mFile.setFileName(path);
    if (!mFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    mClock.start();
    return true;
}

void TraceLog::note(const QString &text) {
    writeLine(QStringLiteral("#"), text);
}

void TraceLog::hostEvent(const HostEvent &event) {
    switch (event.code) {
    case EvFrameSent:
        return writeLine(QStringLiteral(">"), printable(event.text));
    case EvChunkReceived:
        return writeLine(QStringLiteral("<"), printable(event.text));
    default:
        return writeLine(QStringLiteral("#"), QString::number(event.code) + QLatin1Char(' ') +
                                                  QString::number(event.value));
    }
}

QString TraceLog::printable(const QByteArray &bytes) {
    const QString text = cp1251::decode(bytes);
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < kControlNames.size())
            out += QLatin1Char('<') + QLatin1String(kControlNames[c.unicode()]) + QLatin1Char('>');
        else if (c.unicode() == 0x7F)
            out += QStringLiteral("<DEL>");
        else
            out += c;
    }
    return out;
}

void TraceLog::writeLine(const QString &marker, const QString &text) {
    if (!mFile.isOpen())
        return;
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    const QString since = QString::number(double(mClock.elapsed()) / 1000.0, 'f', 3);
    mFile.write((time + QStringLiteral(" +") + since + QLatin1Char(' ') + marker +
                 QLatin1Char(' ') + text + QLatin1Char('\n'))
                    .toUtf8());
    mFile.flush();
}
