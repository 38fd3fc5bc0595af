#include "velkora/core/session/monitorcodec.h"

#include <QHash>
#include <QStringDecoder>

#include <array>

namespace monitorcodec {
namespace {

// The OEM terminal font's glyphs for 0x00..0x1F (0x00 has none there; it gets the NUL sign).
constexpr char16_t kControlGlyphs[32] = {
    u'\u2400', u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC'};
constexpr char16_t kDeleteGlyph = u'\u2302';
// 0xFF is a blank in the OEM code page (a no-break space, which a plain text turns into a blank
// on copying): it shows as its Windows meaning instead, so that it stays visible and apart.
constexpr char16_t kByteFFGlyph = u'\u00FF';

struct Tables {
    std::array<QChar, 256> shown;
    QHash<char16_t, char> bytes;
};

const Tables &tables() {
    static const Tables t = [] {
        Tables tables;
        QStringDecoder oem("IBM866");
        for (int b = 0; b < 256; ++b) {
            QChar c;
            if (b < 0x20)
                c = QChar(kControlGlyphs[b]);
            else if (b == 0x7F)
                c = QChar(kDeleteGlyph);
            else if (b == 0xFF)
                c = QChar(kByteFFGlyph);
            else if (b < 0x80)
                c = QChar(b);
            else {
                const char byte = char(b);
                const QString decoded = oem.decode(QByteArrayView(&byte, 1));
                c = decoded.size() == 1 ? decoded.front() : QChar(0xF700 + b);
            }
            tables.shown[b] = c;
            tables.bytes.insert(c.unicode(), char(b));
        }
        return tables;
    }();
    return t;
}

} // namespace

QString toDisplay(QByteArrayView bytes) {
    const Tables &t = tables();
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            text += QLatin1Char('\n');
            ++i;
        } else if (b == '\t') {
            text += QLatin1Char('\t');
        } else {
            text += t.shown[b];
        }
    }
    return text;
}

QByteArray toBytes(QStringView text) {
    const Tables &t = tables();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            bytes += "\r\n";
        else if (c == QLatin1Char('\t'))
            bytes += '\t';
        else
            bytes += t.bytes.value(c.unicode(), '?');
    }
    return bytes;
}

QByteArray transmitBytes(QByteArray frame) {
    const qsizetype nul = frame.indexOf('\0');
    if (nul >= 0)
        frame[nul] = char(0xFF);
    return frame;
}

} // namespace monitorcodec
