/*
 * Supplies test fixtures for the shipped meter types: a fixed list of type names, each resolved to
 * a description file under SHIPPED_CONFIG_DIR "/Ini" and a tab-separated parameter table under
 * SHIPPED_CONFIG_DIR "/Params".
 */
#include "shippedtypes.h"

#include <QFile>

namespace shipped {

QStringList types() {
    return {QStringLiteral("KX220Mv02"), QStringLiteral("KX220Mv03"), QStringLiteral("KX220Mv04"),
            QStringLiteral("kx410v6_3"), QStringLiteral("kx410v8_4")};
}

MeterDescription description(const QString &type) {
    return MeterDescription(QStringLiteral(SHIPPED_CONFIG_DIR "/Ini/") + type +
                            QStringLiteral(".ini"));
}

QList<Parameter> parameters(const QString &type) {
    QFile file(QStringLiteral(SHIPPED_CONFIG_DIR "/Params/") + type + QStringLiteral(".txt"));
    QList<Parameter> rows;
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    // Empty lines and lines starting with '#' or '@' are skipped. A row needs at least four
    // tab-separated cells, and every cell from the fourth on goes into values, so
    // "A\tF\tS\tv1\tv2" gives two values.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) ||
            line.startsWith(QLatin1Char('@')))
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() >= 4)
            rows.append({cells[0], cells[1], cells[2], cells.mid(3)});
    }
    return rows;
}

} // namespace shipped
