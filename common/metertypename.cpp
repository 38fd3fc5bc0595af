/*
 * Accepts a meter type only if it has 1 to 64 characters, is not "." or "..", and has no control
 * character, 0x7F or slash of either kind.
 */
#include "common/metertypename.h"

namespace metertypename {

bool isPlain(const QString &type) {
    constexpr qsizetype kLongest = 64;
    if (type.isEmpty() || type.size() > kLongest || type == QLatin1String(".") ||
        type == QLatin1String(".."))
        return false;
    for (const QChar c : type)
        if (c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\') ||
            c.unicode() == 0x7F)
            return false;
    return true;
}

} // namespace metertypename
