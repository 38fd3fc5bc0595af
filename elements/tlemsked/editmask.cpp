/*
 * Implements three small text languages without widgets. pieces splits a mask or filter at '%'
 * after dropping its first character. apply runs mask pieces in order over a working copy of the
 * text, where "+" consumes a leading sign and a d piece reformats the whole remaining text.
 * passesFilter applies the ascii check to the whole text once for each ascii piece. number accepts
 * only the comma-decimal form before converting it.
 */
#include "elements/tlemsked/editmask.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace editmask {
namespace {

bool startsWithSign(const QString &text) {
    return text.startsWith(u'-') || text.startsWith(u'+');
}

// The `d` piece: the number with at least `digits` digits; nothing when either cannot be read.
std::optional<QString> digitsPiece(const QString &piece, const QString &working) {
    bool digitsOk = false;
    bool numberOk = false;
    const int digits = piece.mid(1).toInt(&digitsOk, 10);
    const int value = working.toInt(&numberOk, 10);
    if (!digitsOk || !numberOk)
        return std::nullopt;
    // The magnitude is taken in 64 bits so that the smallest int has a magnitude. rightJustified
    // only pads and never cuts, so "d2" with -5 gives "-05", while "d1" with 123 gives "123".
    const QString magnitude = QString::number(qAbs(qint64(value))).rightJustified(digits, u'0');
    return value < 0 ? u'-' + magnitude : magnitude;
}

bool isPlainCharacter(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') ||
           (u >= u'a' && u <= u'z');
}

} // namespace

QStringList pieces(const QString &mask) {
    if (mask.isEmpty())
        return {};
    // Whatever the first character is, it is dropped. "%%d2" therefore gives an empty piece, which
    // apply treats as unknown.
    return mask.mid(1).split(u'%');
}

Masked apply(const QString &mask, const QString &text) {
    Masked masked;
    QString working = text;
    for (const QString &piece : pieces(mask)) {
        if (piece == u"+"_s) {
            masked.value += working.startsWith(u'-') ? u'-' : u'+';
            if (startsWithSign(working))
                working.remove(0, 1);
        } else if (piece.startsWith(u'd') || piece.startsWith(u'D')) {
            const std::optional<QString> output = digitsPiece(piece, working);
            // A d piece does not consume the working text, so two d pieces format the same number
            // twice.
            if (output) {
                masked.value += *output;
            } else {
                masked.unreadable.append(piece);
                masked.ok = false;
            }
        } else {
            // An unknown piece adds no output and is not listed in unreadable.
            masked.ok = false;
        }
    }
    return masked;
}

bool passesFilter(const QString &filter, const QString &text) {
    for (const QString &piece : pieces(filter)) {
        if (!piece.startsWith(u"ascii"_s, Qt::CaseInsensitive))
            continue;
        // Empty text passes. A tab or an accented letter fails.
        if (!std::all_of(text.begin(), text.end(), isPlainCharacter))
            return false;
    }
    return true;
}

std::optional<double> number(const QString &text) {
    // Only spaces may surround the number. A '.' decimal point does not match, so "12.5" gives
    // nothing while ",5" is accepted.
    static const QRegularExpression form(
        u"^ *[-+]?([0-9]+(,[0-9]*)?|,[0-9]+)([eE][-+]?[0-9]+)? *$"_s);
    if (!form.match(text).hasMatch())
        return std::nullopt;
    QString plain = text.trimmed();
    plain.replace(u',', u'.');
    bool ok = false;
    const double value = plain.toDouble(&ok);
    // Text such as "1e400" matches the form but overflows to infinity, so it gives nothing.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace editmask
