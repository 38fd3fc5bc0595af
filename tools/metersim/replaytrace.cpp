#include "metersim/replaytrace.h"

#include "common/cp1251.h"
#include "meterlink/iecframe.h"

#include <QFile>
#include <QRegularExpression>

namespace {

QString fault(const QString &origin, int line, const QString &why) {
    return QStringLiteral("%1:%2: %3").arg(origin).arg(line).arg(why);
}

// "<NAME>" of a control byte at `at`: the byte and the length of the name in brackets.
std::optional<std::pair<char, qsizetype>> controlAt(const QString &text, qsizetype at) {
    const qsizetype close = text.indexOf(QLatin1Char('>'), at + 1);
    if (close < 0 || close - at > 4)
        return std::nullopt;
    const QString name = text.mid(at + 1, close - at - 1);
    for (int byte = 0; byte < 128; ++byte) {
        const char *known = iec::controlName(static_cast<unsigned char>(byte));
        if (known && name == QLatin1String(known))
            return std::pair{char(byte), close - at + 1};
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> ReplayTrace::bytesOf(const QString &readable) {
    QByteArray out;
    QString text;
    const auto flush = [&] {
        const auto bytes = cp1251::encode(text);
        text.clear();
        if (bytes)
            out += *bytes;
        return bytes.has_value();
    };
    for (qsizetype i = 0; i < readable.size(); ++i) {
        const auto control =
            readable[i] == QLatin1Char('<') ? controlAt(readable, i) : std::nullopt;
        if (!control) {
            text += readable[i];
            continue;
        }
        if (!flush())
            return std::nullopt;
        out += control->first;
        i += control->second - 1;
    }
    if (!flush())
        return std::nullopt;
    return out;
}

ReplayTrace::Result ReplayTrace::parse(const QByteArray &text, const QString &origin) {
    static const QRegularExpression kLine(
        QStringLiteral(R"(^\d\d:\d\d:\d\d\.\d\d\d \+(\d+(?:\.\d+)?) ([<>#]) ?(.*)$)"));
    ReplayTrace trace;
    qint64 frameUs = 0;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = QString::fromUtf8(lines[n]);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const int lineNo = int(n + 1);
        const QRegularExpressionMatch match = kLine.match(line);
        if (!match.hasMatch())
            return {std::nullopt,
                    fault(origin, lineNo,
                          QStringLiteral("not a trace line (HH:MM:SS.mmm +SECONDS >|<|# TEXT)"))};
        const QChar mark = match.captured(2).front();
        if (mark == QLatin1Char('#'))
            continue;
        const qint64 atUs = qint64(match.captured(1).toDouble() * 1e6);
        const auto bytes = bytesOf(match.captured(3));
        if (!bytes)
            return {std::nullopt, fault(origin, lineNo,
                                        QStringLiteral("a character without a Windows-1251 form"))};
        if (mark == QLatin1Char('>')) {
            trace.steps.append({*bytes, lineNo, {}});
            frameUs = atUs;
        } else if (!trace.steps.isEmpty()) {
            // Chunks before the first host frame answer nothing of the host's.
            trace.steps.last().answers.append({*bytes, std::max<qint64>(0, atUs - frameUs)});
        }
    }
    if (trace.steps.isEmpty())
        return {std::nullopt, origin + QStringLiteral(": no frame of the host (\">\")")};
    return {std::move(trace), QString()};
}

ReplayTrace::Result ReplayTrace::load(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("%1: %2").arg(path, file.errorString())};
    return parse(file.readAll(), path);
}
