/*
 * Builds a suggested file name from the report's meter type, identifier and date.
 */
#include "velkora/core/report/reportfilename.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
// Longer names are cut: some file systems take no more than 255 bytes.
constexpr qsizetype kLongestStem = 120;
} // namespace

QString suggestedReportFileName(const ReportInfo &info, const QString &suffix, QDate today) {
    QStringList parts;
    for (const QString &part : {info.meterType, info.identifier})
        if (!part.trimmed().isEmpty())
            parts.append(part.trimmed());
    // With no valid moment, type "kx410v6_3" and an empty identifier give "kx410v6_3_" followed by
    // today's date.
    const QDate date = info.moment.isValid() ? info.moment.date() : today;
    parts.append(date.toString(u"yyyy-MM-dd"_s));
    QString name = parts.join(u'_');
    // Path separators, wildcard and quote characters, and control characters 0 to 31 each become
    // "-".
    static const QRegularExpression unsafe(u"[\\\\/:*?\"<>|\\x00-\\x1f]"_s);
    name.replace(unsafe, u"-"_s);
    // The stem is cut to 120 characters before the suffix is added, so the suffix is never cut.
    return name.left(kLongestStem) + u'.' + suffix;
}
