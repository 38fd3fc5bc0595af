#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// One direction of a load profile: its address (GRAPE), the direction it stands for (PE) and one
// value per averaging period (NaN where the meter sent no number).
struct ProfileSeries {
    QString address;
    QString direction;
    QString title; // "Активная потребленная", from the description's SOMEADDRESS
    QString unit;  // "кВт" or "квар"
    QList<double> values;
};

// The load profile found in answer lines: the start of its first period, the averaging period,
// and one series per direction the description names.
struct LoadProfile {
    QDateTime start;
    int periodMinutes = 0;
    bool startKnown = false;
    QList<ProfileSeries> series;

    // The number of periods (the longest series).
    qsizetype entries() const;
    QDateTime timeOf(qsizetype entry) const {
        return start.addSecs(qint64(entry) * periodMinutes * 60);
    }
    bool isEmpty() const { return entries() == 0; }
};

// Where a meter type keeps its load profile: section DATA names the profile's address prefix
// (GRAPH), the averaging period's address (TAVER) and the start date's address (DGR); section
// MAIN the four energy directions (PO, PP, QO, QP, "-" where the type has none).
struct ProfileAddresses {
    QString prefix;
    QString periodAddress;
    QString dateAddress;
    QStringList directions;
    // Parallel to `directions`: the SOMEADDRESS text of each series' address ("График нагрузки,
    // активная потребленная, кВт"), empty where the description has none.
    QStringList names;

    // The addresses of `meterType`'s description below `home`; empty prefix when it names none.
    static ProfileAddresses ofType(const QString &home, const QString &meterType);
};

// The profile in `lines` (ADDR(value) with continuation lines "(value)"). The period is the
// value of the period address (30 minutes when absent or not a number); the start is midnight of
// the date address's value (startKnown false and today's midnight when absent).
LoadProfile extractProfile(const ProfileAddresses &addresses, const QStringList &lines);

// How to get a profile when a block holds none: which requests a collector template (or a
// selection) must carry for this meter type ("GRAPE()", with "TAVER()" and "DATGR()"), or that
// the type's description names no profile at all.
QString emptyProfileHint(const ProfileAddresses &addresses, const QString &meterType);

// The unit of the chart's value axis: the series' units, each once ("кВт", "кВт / квар").
QString unitsOf(const LoadProfile &profile);

// The profile as ';'-separated text: a header "Время;<address>…", then one row per period with
// the time "dd.MM.yyyy HH:mm" and the values.
QStringList profileCsv(const LoadProfile &profile);
