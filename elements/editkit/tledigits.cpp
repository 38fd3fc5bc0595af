/*
 * Reads and writes the decimal numbers of parameter values; capping the text at nine digits keeps
 * any accepted value below 1000000000, within int range.
 */
#include "elements/editkit/tledigits.h"

namespace tledigits {

std::optional<int> decimal(QStringView text) {
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

QString padded(int value, int width) {
    return QString::number(value).rightJustified(width, u'0');
}

} // namespace tledigits
