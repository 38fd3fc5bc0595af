/*
 * Checks a dd.mm.NN text field by field and then as a date, bounds NN by graphCount, and rewrites
 * it with zero padding.
 */
#include "elements/tlexday/exdayvalue.h"

#include "common/rudatetime.h"
#include "elements/editkit/tledigits.h"

std::optional<QString> exdayValue(QStringView text, int graphCount) {
    const QList<QStringView> parts = text.split(u'.');
    if (parts.size() != 3)
        return std::nullopt;
    // Each part must be one or two digits, so a four-digit year fails here.
    for (QStringView part : parts)
        if (part.size() > 2 || !tledigits::decimal(part))
            return std::nullopt;
    const std::optional<QDate> date = rudatetime::parseDate(text);
    const int graph = *tledigits::decimal(parts[2]);
    if (!date || graph < 1 || graph > graphCount)
        return std::nullopt;
    return tledigits::padded(date->day(), 2) + u'.' + tledigits::padded(date->month(), 2) + u'.' +
           tledigits::padded(graph, 2);
}
