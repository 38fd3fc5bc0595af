/*
 * Turns stored colours and fonts into Qt screen values. Plain colours unpack from their byte
 * layout, system colours map their low byte to a palette role, and fonts turn height, style bits
 * and pitch into a QFont.
 */
#include "elements/contract/tlevalue.h"

#include "elements/contract/tleenums.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

constexpr quint32 kSystemColour = 0x80000000u;
constexpr qint64 kLargestPixelSize = 4096;

// Any index not listed here falls back to WindowText.
QPalette::ColorRole roleOf(quint32 index) {
    switch (index) {
    case 5: // clWindow
        return QPalette::Base;
    case 8: // clWindowText
        return QPalette::Text;
    case 15: // clBtnFace
        return QPalette::Button;
    case 18: // clBtnText
        return QPalette::ButtonText;
    default:
        return QPalette::WindowText;
    }
}

} // namespace

QColor toQColor(TColor color) {
    const auto bits = quint32(color);
    if (bits & kSystemColour)
        return QGuiApplication::palette().color(roleOf(bits & 0xFF));
    // The low byte is red, then green, then blue: 0x0000FF gives QColor(255, 0, 0).
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

QFont TLEFont::toQFont() const {
    QFont font(name);
    // Negative heights count the character alone, positive ones the whole cell; both stand for
    // the pixel size here.
    font.setPixelSize(int(qBound<qint64>(1, qAbs(qint64(height)), kLargestPixelSize)));
    font.setBold(style & (1 << TLE::fsBold));
    font.setItalic(style & (1 << TLE::fsItalic));
    font.setUnderline(style & (1 << TLE::fsUnderline));
    font.setStrikeOut(style & (1 << TLE::fsStrikeOut));
    if (pitch == TLE::fpFixed)
        font.setFixedPitch(true);
    return font;
}
