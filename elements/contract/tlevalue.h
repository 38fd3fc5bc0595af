#pragma once

#include "elements/contract/lecontract_global.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <variant>

// A colour as layouts store it: 0x00BBGGRR, or a system colour 0x80000000 | index.
using TColor = qint32;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBtnFace = TColor(0x8000000F);
inline constexpr TColor clWindowText = TColor(0x80000008);

// The screen colour of a stored colour; system colours take the application palette's colour.
LECONTRACT_EXPORT QColor toQColor(TColor color);

// An element's font as layouts store it (`Font.Charset`, `Font.Color`, …). `height` below zero is
// the character height in pixels; `style` is a set of TLE::TFontStyle bits.
struct LECONTRACT_EXPORT TLEFont {
    int charset = 1; // DEFAULT_CHARSET
    TColor color = clWindowText;
    int height = -11;
    QString name = QStringLiteral("MS Sans Serif");
    int pitch = 0; // TLE::fpDefault
    int style = 0;

    bool operator==(const TLEFont &) const = default;
    QFont toQFont() const;
};

// A pen (`Pen.Color`, `Pen.Mode`, `Pen.Style`, `Pen.Width`): solid black, width 1 by default.
struct LECONTRACT_EXPORT TLEPen {
    TColor color = clBlack;
    int mode = 4;  // TLE::pmCopy
    int style = 0; // TLE::psSolid
    int width = 1;

    bool operator==(const TLEPen &) const = default;
};

// A brush (`Brush.Color`, `Brush.Style`): solid white by default.
struct LECONTRACT_EXPORT TLEBrush {
    TColor color = clWhite;
    int style = 0; // TLE::bsSolid

    bool operator==(const TLEBrush &) const = default;
};

// The value of a published property. The alternative follows the property's type: int for
// integers, enumerations and sets, QString for strings, QChar for single characters, QStringList
// for string lists; monostate stands for "no value" (a property without a class default).
using TLEValue =
    std::variant<std::monostate, int, bool, QString, QChar, QStringList, TLEFont, TLEPen, TLEBrush>;
