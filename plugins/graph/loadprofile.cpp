/*
 * Turns a meter type's description and a block of answer lines into a load profile, and the
 * profile into text. ProfileAddresses::ofType reads from the description where the profile, its
 * period and its start date live, and which directions it has. extractProfile then scans the
 * parsed answers for those addresses and builds one series for each direction that got at least
 * one value. emptyProfileHint takes the addresses, while unitsOf and profileCsv read only the
 * finished profile, so ofType comes first and extractProfile second.
 */
#include "loadprofile.h"

#include "common/description/answerlines.h"
#include "common/description/meterdescription.h"
#include "common/rudatetime.h"

#include <cmath>

namespace {

// The averaging period, in minutes, that is kept when the answers carry no positive whole number
// at the period address.
constexpr int kDefaultPeriod = 30;

// The title and unit of a series from its SOMEADDRESS text "<what>, <title>, <unit>"; a meter
// type without one gets them from its direction (P active power in kW, Q reactive in kvar; E
// taken from the grid, I given to it).
void describe(ProfileSeries &series, const QString &name) {
    QStringList parts = name.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    const bool reactive = series.direction.startsWith(QLatin1Char('Q'));
    series.unit = reactive ? QStringLiteral("квар") : QStringLiteral("кВт");
    // A last part counts as the unit only when at least two parts exist and it has at most five
    // characters and no space. "График нагрузки, активная потребленная, кВт" gives the unit кВт,
    // while a one-part name keeps the direction's default unit.
    if (parts.size() >= 2 && parts.last().size() <= 5 && !parts.last().contains(u' '))
        series.unit = parts.takeLast();
    // The leading part is dropped only when two or more parts remain, so the example becomes
    // "активная потребленная", and a one-part name is kept whole as the title.
    if (parts.size() >= 2)
        parts.removeFirst(); // "График нагрузки"
    QString title = parts.join(QStringLiteral(", "));
    // An empty name builds the title from the direction instead: QI gives "реактивная отпущенная"
    // and PE gives "активная потребленная".
    if (title.isEmpty())
        title = QString(reactive ? QStringLiteral("реактивная") : QStringLiteral("активная")) +
                (series.direction.endsWith(QLatin1Char('I')) ? QStringLiteral(" отпущенная")
                                                             : QStringLiteral(" потребленная"));
    // The title can't be empty here, because either the joined parts or the fallback text fill it,
    // so its first character exists.
    title[0] = title[0].toUpper();
    series.title = title;
}

} // namespace

// The longest series sets the count. Readers pad a shorter series with NaN through values.value(i,
// nan), so the other series are not cut short.
qsizetype LoadProfile::entries() const {
    qsizetype longest = 0;
    for (const ProfileSeries &s : series)
        longest = std::max(longest, s.values.size());
    return longest;
}

// Gives back an empty ProfileAddresses when the type has no description; otherwise every field is
// read from DATA or MAIN and trimmed.
ProfileAddresses ProfileAddresses::ofType(const QString &home, const QString &meterType) {
    const MeterDescription description = MeterDescription::ofType(home, meterType);
    ProfileAddresses addresses;
    if (!description.exists())
        return addresses;
    addresses.prefix = description.text(u"DATA", u"GRAPH").trimmed();
    addresses.periodAddress = description.text(u"DATA", u"TAVER").trimmed();
    addresses.dateAddress = description.text(u"DATA", u"DGR").trimmed();
    // The keys are read in the order PP, PO, QP, QO. A direction that is empty, "-" or already
    // listed is skipped, so two keys that name the same direction give one series, and names stays
    // the same length as directions.
    for (const QStringView key : {u"PP", u"PO", u"QP", u"QO"}) {
        const QString direction = description.text(u"MAIN", key).trimmed();
        if (!direction.isEmpty() && direction != QStringLiteral("-") &&
            !addresses.directions.contains(direction)) {
            addresses.directions.append(direction);
            // The name is looked up under SOMEADDRESS by the full series address, prefix plus
            // direction, so GRA and PE give GRAPE.
            addresses.names.append(
                description.text(u"SOMEADDRESS", addresses.prefix + direction).trimmed());
        }
    }
    return addresses;
}

LoadProfile extractProfile(const ProfileAddresses &addresses, const QStringList &lines) {
    LoadProfile profile;
    // The defaults are set before any check, so even an empty prefix returns a usable profile: 30
    // minutes, today's midnight, startKnown false and no series.
    profile.periodMinutes = kDefaultPeriod;
    profile.start = QDateTime(QDate::currentDate(), QTime(0, 0));
    if (addresses.prefix.isEmpty())
        return profile;
    const AnswerLines answers = parseAnswerLines(lines);
    // Only the first answer at an address is used. An empty address never matches, so a
    // description without TAVER or DGR keeps the defaults.
    const auto firstValue = [&](const QString &address) -> std::optional<QString> {
        const qsizetype at = answers.addresses.indexOf(address);
        if (address.isEmpty() || at < 0)
            return std::nullopt;
        return answers.values[at].trimmed();
    };
    if (const auto period = firstValue(addresses.periodAddress)) {
        bool ok = false;
        const int minutes = period->toInt(&ok);
        // A zero, negative or non-numeric period such as "abc" leaves the default, so timeOf
        // always moves forward in time.
        if (ok && minutes > 0)
            profile.periodMinutes = minutes;
    }
    if (const auto date = firstValue(addresses.dateAddress))
        if (const std::optional<QDate> day = rudatetime::parseDate(*date)) {
            profile.start = QDateTime(*day, QTime(0, 0));
            profile.startKnown = true;
        }
    for (qsizetype d = 0; d < addresses.directions.size(); ++d) {
        const QString &direction = addresses.directions[d];
        ProfileSeries series{addresses.prefix + direction, direction, {}, {}, {}};
        describe(series, addresses.names.value(d));
        // Every answer at the series address adds one value in order. A value that is not a number
        // becomes NaN, so later periods keep their places: GRAPE(1.5), (x), (2.5) gives 1.5, NaN,
        // 2.5.
        for (qsizetype i = 0; i < answers.addresses.size(); ++i) {
            if (answers.addresses[i] != series.address)
                continue;
            bool ok = false;
            const double value = answers.values[i].trimmed().toDouble(&ok);
            series.values.append(ok ? value : std::nan(""));
        }
        // A direction with no answers is left out, so there may be fewer series than directions.
        if (!series.values.isEmpty())
            profile.series.append(series);
    }
    return profile;
}

QString emptyProfileHint(const ProfileAddresses &addresses, const QString &meterType) {
    // With no prefix or no directions there is nothing to request, so the hint names the missing
    // description key instead.
    if (addresses.prefix.isEmpty() || addresses.directions.isEmpty())
        return QStringLiteral("Нет данных профиля нагрузки: описание типа счетчика %1 не называет "
                              "адресов профиля (раздел DATA, ключ GRAPH).")
            .arg(meterType);
    // Only the first direction's request is suggested, followed by the period and date requests
    // where those addresses exist; for the test's type this gives GRAPE(), TAVER(), DATGR().
    QStringList requests{addresses.prefix + addresses.directions.constFirst() +
                         QStringLiteral("()")};
    for (const QString &extra : {addresses.periodAddress, addresses.dateAddress})
        if (!extra.isEmpty())
            requests.append(extra + QStringLiteral("()"));
    return QStringLiteral("Нет данных профиля нагрузки. Профиль приходит только тогда, когда его "
                          "запрашивают: добавьте в список параметров шаблона УСД строки %1, "
                          "запишите блок шаблонов и считайте УСД снова (или прочитайте счетчик "
                          "выборочно с этими параметрами).")
        .arg(requests.join(QStringLiteral(", ")));
}

// Units are kept in series order without repeats, so kW and kvar series give "кВт / квар", and a
// profile with no series gives an empty string.
QString unitsOf(const LoadProfile &profile) {
    QStringList units;
    for (const ProfileSeries &s : profile.series)
        if (!units.contains(s.unit))
            units.append(s.unit);
    return units.join(QStringLiteral(" / "));
}

QStringList profileCsv(const LoadProfile &profile) {
    QStringList header{QStringLiteral("Время")};
    for (const ProfileSeries &s : profile.series)
        header.append(s.address);
    QStringList rows{header.join(QLatin1Char(';'))};
    // Rows run up to entries(), the longest series. A missing or NaN value leaves an empty cell so
    // the columns stay aligned, and numbers get three decimals, so 1.5 gives 1.500.
    for (qsizetype i = 0; i < profile.entries(); ++i) {
        const QDateTime time = profile.timeOf(i);
        QStringList row{rudatetime::shortDate(time.date()) + QLatin1Char(' ') +
                        rudatetime::shortTime(time.time())};
        for (const ProfileSeries &s : profile.series) {
            const double value = s.values.value(i, std::nan(""));
            row.append(std::isnan(value) ? QString() : QString::number(value, 'f', 3));
        }
        rows.append(row.join(QLatin1Char(';')));
    }
    return rows;
}
