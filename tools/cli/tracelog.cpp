#include "tracelog.h"

#include "meterlink/iecframe.h"
#include "meterlink/meterlink.h"

#include <QDateTime>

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

void TraceLog::exchangeBegun() {
    note(QStringLiteral("begun"));
}

void TraceLog::exchangeEnded() {
    note(QStringLiteral("ended"));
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
    return iec::readable(bytes);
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
