/*
 * Checks texts against the frame grammars and words the outcome. Every scan compares onLine
 * values, the low seven bits, so a Windows-1251 letter that arrives as a control character or as a
 * bracket is caught. Helpers stop at the first Fault. Helpers that take a base offset add it, so
 * checking a slice still reports a position in the whole text. check for a QStringView encodes
 * first, and reason and visible turn faults and bytes into message text.
 */
#include "common/frametext.h"

#include "common/cp1251.h"

namespace frametext {

namespace {

constexpr unsigned char kSoh = 0x01;
constexpr unsigned char kStx = 0x02;
constexpr unsigned char kEtx = 0x03;
constexpr unsigned char kAck = 0x06;

// The stored byte is the on-line value, and the position is the offset in the whole text.
Fault fault(Fault::Kind kind, QByteArrayView bytes, qsizetype at, qsizetype base) {
    return {kind, base + at, onLine(bytes[at])};
}

// Returns a Fault of kind None when no byte arrives as a control character.
Fault firstControl(QByteArrayView bytes, qsizetype base) {
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (isControl(bytes[i]))
            return fault(Fault::Kind::ControlByte, bytes, i, base);
    return {};
}

// Matches by on-line value, so 0x83 is found when looking for ETX.
qsizetype indexOnLine(QByteArrayView bytes, unsigned char wanted, qsizetype from) {
    for (qsizetype i = from; i < bytes.size(); ++i)
        if (onLine(bytes[i]) == wanted)
            return i;
    return -1;
}

// An address, then value groups side by side to the end.
Fault dataSet(QByteArrayView b, qsizetype base) {
    if (Fault control = firstControl(b, base))
        return control;
    qsizetype i = 0;
    // The address part runs up to the first '('; a ')' there has no opening pair. A text with no
    // '(' at all passes as a bare address.
    for (; i < b.size() && onLine(b[i]) != '('; ++i)
        if (onLine(b[i]) == ')')
            return fault(Fault::Kind::Parenthesis, b, i, base);
    while (i < b.size()) {
        const qsizetype open = i;
        // A second '(' before the group closes is a nested parenthesis.
        for (++i; i < b.size() && onLine(b[i]) != ')'; ++i)
            if (onLine(b[i]) == '(')
                return fault(Fault::Kind::Parenthesis, b, i, base);
        if (i == b.size())
            return fault(Fault::Kind::Parenthesis, b, open, base);
        ++i;
        // After ')' only another '(' or the end may follow. Example: in "ADDR(1)x" the 'x' at
        // offset 7 gives TextAfterValue.
        if (i < b.size() && onLine(b[i]) != '(')
            return fault(Fault::Kind::TextAfterValue, b, i, base);
    }
    return {};
}

Fault password(QByteArrayView b) {
    // A password goes inside a single group of its own, so any parenthesis, even a paired one, is
    // a fault.
    if (Fault control = firstControl(b, 0))
        return control;
    for (qsizetype i = 0; i < b.size(); ++i)
        if (onLine(b[i]) == '(' || onLine(b[i]) == ')')
            return fault(Fault::Kind::Parenthesis, b, i, 0);
    return {};
}

Fault address(QByteArrayView b, qsizetype base) {
    if (Fault control = firstControl(b, base))
        return control;
    // '!' is found by on-line value, so 0xA1 counts as '!' too.
    const qsizetype bang = indexOnLine(b, '!', 0);
    return bang < 0 ? Fault() : fault(Fault::Kind::FrameEnd, b, bang, base);
}

// A command frame at `i`: SOH, two characters, then STX data set ETX or ETX alone, and at most
// the check bytes after it. Sets `i` past what it took.
Fault command(QByteArrayView b, qsizetype &i) {
    const qsizetype start = i;
    // Needs SOH plus two printable characters plus STX or ETX, which is four bytes at least. A
    // shorter frame faults at SOH.
    if (b.size() < start + 4 || isControl(b[start + 1]) || isControl(b[start + 2]))
        return fault(Fault::Kind::ControlByte, b, start, 0);
    i = start + 3;
    if (onLine(b[i]) == kStx) {
        const qsizetype etx = indexOnLine(b, kEtx, i + 1);
        if (etx < 0)
            return fault(Fault::Kind::ControlByte, b, i, 0);
        // The data set between STX and ETX is checked with base i + 1, so its positions count from
        // the start of the whole frame.
        if (Fault inner = dataSet(b.sliced(i + 1, etx - i - 1), i + 1))
            return inner;
        i = etx;
    } else if (onLine(b[i]) != kEtx) {
        return fault(Fault::Kind::ControlByte, b, start, 0);
    }
    ++i;
    // The check bytes of a frame the host closed itself may be any byte values.
    if (b.size() - i <= 2)
        i = b.size();
    return {};
}

Fault raw(QByteArrayView b) {
    qsizetype i = 0;
    if (b.size() >= 2 && onLine(b[0]) == '/' && onLine(b[1]) == '?') {
        const qsizetype bang = indexOnLine(b, '!', 2);
        // Without a closing '!', the sign-on part is not taken, i stays 0, and the final scan
        // judges the whole text.
        if (bang >= 0) {
            if (Fault inner = address(b.sliced(2, bang - 2), 2))
                return inner;
            i = bang + 1;
            if (b.size() >= i + 2 && onLine(b[i]) == '\r' && onLine(b[i + 1]) == '\n')
                i += 2;
        }
    }
    if (i < b.size() && onLine(b[i]) == kAck) {
        // The option select is ACK, three printable characters and CR LF: six bytes. Anything else
        // starting with ACK is refused at the ACK.
        const bool select = b.size() >= i + 6 && !isControl(b[i + 1]) && !isControl(b[i + 2]) &&
                            !isControl(b[i + 3]) && onLine(b[i + 4]) == '\r' &&
                            onLine(b[i + 5]) == '\n';
        if (!select)
            return fault(Fault::Kind::ControlByte, b, i, 0);
        i += 6;
    }
    if (i < b.size() && onLine(b[i]) == kSoh) {
        if (Fault inner = command(b, i))
            return inner;
    }
    // Everything after the recognised parts must be free of control bytes; base i keeps positions
    // absolute.
    return firstControl(b.sliced(i), i);
}

QString hex(unsigned char byte) {
    // Two uppercase hex digits, e.g. 2 gives "02".
    return QString::number(byte, 16).toUpper().rightJustified(2, u'0');
}

} // namespace

Fault check(QByteArrayView bytes, Grammar grammar) {
    switch (grammar) {
    case Grammar::DataSet:
        return dataSet(bytes, 0);
    case Grammar::BlockLine:
        // A line that is exactly "!" (by on-line value) is the block's end and is refused. Any
        // other line follows the data set rules.
        if (bytes.size() == 1 && onLine(bytes[0]) == '!')
            return fault(Fault::Kind::FrameEnd, bytes, 0, 0);
        return dataSet(bytes, 0);
    case Grammar::Password:
        return password(bytes);
    case Grammar::Address:
        return address(bytes, 0);
    case Grammar::Raw:
        return raw(bytes);
    }
    return {};
}

Fault check(QStringView text, Grammar grammar) {
    if (const std::optional<QByteArray> bytes = cp1251::encode(text))
        return check(*bytes, grammar);
    // When the whole text cannot be encoded, the first character that fails on its own is
    // reported; such a fault carries byte 0.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!cp1251::encode(text.sliced(i, 1)))
            return {Fault::Kind::NotEncodable, i, 0};
    return {Fault::Kind::NotEncodable, 0, 0};
}

QString reason(const Fault &fault) {
    // Positions are shown one-based: offset 6 prints as "позиция 7".
    const QString at = QStringLiteral(" (позиция %1)").arg(fault.position + 1);
    switch (fault.kind) {
    case Fault::Kind::None:
        return {};
    case Fault::Kind::ControlByte:
        return QStringLiteral("управляющий символ 0x") + hex(fault.byte) + at;
    case Fault::Kind::Parenthesis:
        return QStringLiteral("непарная скобка") + at;
    case Fault::Kind::TextAfterValue:
        return QStringLiteral("текст после закрывающей скобки") + at;
    case Fault::Kind::FrameEnd:
        return QStringLiteral("символ конца кадра \"!\"") + at;
    case Fault::Kind::NotEncodable:
        return QStringLiteral("символ вне кодировки Windows-1251") + at;
    }
    return {};
}

QString visible(QByteArrayView bytes) {
    QString text;
    for (char byte : bytes) {
        if (isControl(byte))
            text += QStringLiteral("<0x") + hex(static_cast<unsigned char>(byte)) + u'>';
        else
            text += cp1251::decode(QByteArrayView(&byte, 1));
    }
    return text;
}

QString visible(QStringView text) {
    QString shown;
    for (QChar c : text) {
        const std::optional<QByteArray> byte = cp1251::encode(QStringView(&c, 1));
        // A character with no Windows-1251 form is shown as itself.
        shown += byte ? visible(*byte) : QString(c);
    }
    return shown;
}

} // namespace frametext
