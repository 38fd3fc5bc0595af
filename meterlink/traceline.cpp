/*
 * Converts between one event of an exchange trace and its text line, in both directions. textOf
 * and bytesOf turn bytes into the monitor's text and back, naming control bytes through
 * iec::controlName; plain runs go through iec::readable one way and cp1251::encode the other.
 * ofBytes and ofNote add the time prefix through lineOf. parse strips that prefix with one regular
 * expression and hands a frame's text to bytesOf. A literal "<" becomes <LT> only where the bytes
 * after it would read back as a name.
 */
#include "meterlink/traceline.h"

#include "common/cp1251.h"
#include "meterlink/iecframe.h"

#include <cmath>
#include <QRegularExpression>

namespace {

// The name of a literal "<" that would otherwise read as the start of a control byte's name.
constexpr QLatin1StringView kLessThan("LT");
// Names are at most three letters: "<NAME>" spans at most five characters.
constexpr qsizetype kLongestName = 3;

// Tries LT first, then searches bytes 0..127 for a matching control name. The template lets both a
// Latin-1 view of raw bytes and a QStringView slice be looked up.
template <typename Text> std::optional<char> byteNamed(const Text &name) {
    if (name == kLessThan)
        return '<';
    for (int byte = 0; byte < 128; ++byte) {
        const char *known = iec::controlName(static_cast<unsigned char>(byte));
        if (known && name == QLatin1StringView(known))
            return char(byte);
    }
    return std::nullopt;
}

// The "<" byte at `at` followed by plain bytes that spell a name and ">".
bool readsAsName(QByteArrayView bytes, qsizetype at) {
    // Looks at most four bytes past "<" and stops at the first ">"; for "<ETX>", ">" is found at n
    // = 4 and "ETX" is looked up.
    for (qsizetype n = 1; n <= kLongestName + 1 && at + n < bytes.size(); ++n) {
        if (bytes[at + n] == '>')
            return byteNamed(QLatin1StringView(bytes.sliced(at + 1, n - 1))).has_value();
    }
    return false;
}

// "<NAME>" at `at`: the byte and the length of the name with its brackets.
std::optional<std::pair<char, qsizetype>> namedAt(QStringView text, qsizetype at) {
    // Only the first ">" after "<" counts, so "<ABCD>" has a four-letter gap and leaves the "<" as
    // text.
    const qsizetype close = text.indexOf(QLatin1Char('>'), at + 1);
    if (close < 0 || close - at - 1 > kLongestName)
        return std::nullopt;
    const auto byte = byteNamed(text.sliced(at + 1, close - at - 1));
    if (!byte)
        return std::nullopt;
    // The length includes both brackets: for "<STX>", close is at + 4, giving 5.
    return std::pair{*byte, close - at + 1};
}

// The seconds get three decimals: sinceMs 1234 gives "+1.234".
QString lineOf(QTime wallTime, qint64 sinceMs, QChar mark, const QString &text) {
    return wallTime.toString(QStringLiteral("HH:mm:ss.zzz")) + QStringLiteral(" +") +
           QString::number(double(sinceMs) / 1000.0, 'f', 3) + QLatin1Char(' ') + mark +
           QLatin1Char(' ') + text;
}

} // namespace

QString TraceLine::textOf(QByteArrayView bytes) {
    QString out;
    // Every byte other than an escaped "<" is handed to iec::readable in runs starting here.
    qsizetype plain = 0; // where the bytes not yet written begin
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '<' || !readsAsName(bytes, i))
            continue;
        out += iec::readable(bytes.sliced(plain, i - plain));
        out += QLatin1Char('<') + kLessThan + QLatin1Char('>');
        plain = i + 1;
    }
    return out + iec::readable(bytes.sliced(plain));
}

std::optional<QByteArray> TraceLine::bytesOf(QStringView text) {
    QByteArray out;
    qsizetype plain = 0;
    // Encodes the pending run [plain, to) and appends it. It returns false when a character has no
    // Windows-1251 form, which makes bytesOf give nothing.
    const auto flush = [&](qsizetype to) {
        const auto bytes = cp1251::encode(text.sliced(plain, to - plain));
        if (bytes)
            out += *bytes;
        return bytes.has_value();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto named = text[i] == QLatin1Char('<') ? namedAt(text, i) : std::nullopt;
        if (!named)
            continue;
        if (!flush(i))
            return std::nullopt;
        out += named->first;
        // Moves i onto the ">", so the loop's ++i lands on the next character.
        i += named->second - 1;
        plain = i + 1;
    }
    if (!flush(text.size()))
        return std::nullopt;
    return out;
}

QString TraceLine::ofBytes(QTime wallTime, qint64 sinceMs, Mark mark, QByteArrayView bytes) {
    return lineOf(wallTime, sinceMs, QLatin1Char(char(mark)), textOf(bytes));
}

QString TraceLine::ofNote(QTime wallTime, qint64 sinceMs, QStringView note) {
    QString text;
    for (const QChar c : note) {
        // Only characters below 128 are looked up for a name; the rest are copied unchanged.
        const char *name = c.unicode() < 128 ? iec::controlName(uchar(c.unicode())) : nullptr;
        if (name)
            text += QLatin1Char('<') + QLatin1StringView(name) + QLatin1Char('>');
        else
            text += c;
    }
    return lineOf(wallTime, sinceMs, QLatin1Char('#'), text);
}

std::optional<TraceLine> TraceLine::parse(const QString &line, Fault *fault) {
    static const QRegularExpression kLine(
        QStringLiteral(R"(^\d\d:\d\d:\d\d\.\d\d\d \+(\d+(?:\.\d+)?) ([<>#]) ?(.*)$)"));
    const auto refuse = [fault](Fault why) {
        if (fault)
            *fault = why;
        return std::nullopt;
    };
    // Drops the CR of a CRLF line so that it cannot end up in the text.
    const QString whole = line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line;
    const QRegularExpressionMatch match = kLine.match(whole);
    if (!match.hasMatch())
        return refuse(Fault::NotATraceLine);
    TraceLine read;
    // Rounds to microseconds: "+1.234" gives 1234000.
    read.sinceUs = std::llround(match.captured(1).toDouble() * 1e6);
    read.mark = Mark(match.captured(2).front().toLatin1());
    // A note keeps its <NAME> forms as written; it is not decoded.
    if (read.mark == Mark::Note) {
        read.note = match.captured(3);
        return read;
    }
    auto bytes = bytesOf(match.capturedView(3));
    if (!bytes)
        return refuse(Fault::NoWindows1251Form);
    read.bytes = std::move(*bytes);
    return read;
}

QString TraceLine::describe(Fault fault) {
    switch (fault) {
    case Fault::NotATraceLine:
        return QStringLiteral("not a trace line (HH:MM:SS.mmm +SECONDS >|<|# TEXT)");
    case Fault::NoWindows1251Form:
        return QStringLiteral("a character without a Windows-1251 form");
    }
    // Reached only for a value outside the enum; gives an empty text.
    return {};
}
