#pragma once

#include <QByteArrayView>
#include <QString>

// The rule for every text that goes into a frame for a meter: a request, a value, a password, a
// device address, a line of a collector block, a raw frame of the host. The meters speak 7 data
// bits, so a byte arrives as its low seven bits: the Windows-1251 letters 0x81..0x83 arrive as
// SOH, STX and ETX, 0xA8 "Ё" as "(". Such a byte would end the frame early and let the rest of
// the text reach the meter as frames of its own. A text is therefore judged by the bytes the line
// delivers, and one that breaks its frame is refused before anything is sent. The meter link
// driver and every reader of files that feed it use this one rule.
namespace frametext {

enum class Grammar {
    // A read or write request, an information request: an address, then value groups "(...)"
    // side by side at its end, no parenthesis inside a group ("ADDR()", "GRF01(06:30:03)",
    // "ADDR(1)(2)"; not "GROU1(A)PASSW(111111)").
    DataSet,
    // A line of a collector's data block: a data set that is not the block's end line "!".
    BlockLine,
    // The operand of a password frame, sent inside "(...)": no parenthesis at all.
    Password,
    // The device address of a sign-on "/?" address "!": no "!".
    Address,
    // A raw frame of the host: a sign-on, an option select and a command frame (SOH, two
    // characters, STX data set ETX, or ETX alone), in this order, each optional; its control
    // bytes stand only where that structure puts them. A text of another shape carries none.
    Raw,
    // A text that goes into a frame inside a structure of its own (a field of a collector's
    // template): no control byte; its parentheses are judged by that structure's own rules.
    Plain,
};

struct Fault {
    enum class Kind {
        None,
        ControlByte,    // a byte whose low seven bits are below 0x20 or 0x7F
        Parenthesis,    // a parenthesis without its pair, or inside a value group
        TextAfterValue, // text after a value group's closing parenthesis
        FrameEnd,       // "!" in a device address, or a block line "!"
        NotEncodable,   // a character without a Windows-1251 form
    };
    Kind kind = Kind::None;
    qsizetype position = -1; // zero-based offset of the offending byte (character)
    unsigned char byte = 0;  // the offending byte as the line delivers it (low seven bits)

    explicit operator bool() const { return kind != Kind::None; }
};

// The byte as a line of 7 data bits delivers it.
constexpr unsigned char onLine(char byte) {
    return static_cast<unsigned char>(byte) & 0x7F;
}
// True for a byte that arrives as a control character.
constexpr bool isControl(char byte) {
    return onLine(byte) < 0x20 || onLine(byte) == 0x7F;
}

// The first fault of `bytes` (Windows-1251) under `grammar`; a Fault of kind None when clean.
Fault check(QByteArrayView bytes, Grammar grammar);
// The same for a text, judged in its Windows-1251 form.
Fault check(QStringView text, Grammar grammar);

// What is wrong, in the system's words, for a message: "управляющий символ 0x02 (позиция 7)".
QString reason(const Fault &fault);

// A text for a message: control bytes as "<0x02>", everything else as Windows-1251 text.
QString visible(QByteArrayView bytes);
QString visible(QStringView text);

} // namespace frametext
