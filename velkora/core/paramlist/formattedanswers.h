#pragma once

#include "common/description/meterdescription.h"

#include <functional>
#include <QList>
#include <QString>
#include <QStringList>

// One answer line of a read: its address (a continuation line "(value)" carries the address of
// the line it continues), the raw value and the value as the description formats it.
struct FormattedAnswer {
    QString address;
    QString raw;
    QStringList formatted; // one or more lines; the raw value when the formatting failed
};

// The answer lines of a read, formatted, and the lines that are not of the form ADDR(value).
struct FormattedAnswers {
    QList<FormattedAnswer> answers;
    QStringList malformed; // lines without '(' (lines of wrong construction), unchanged
};

// The value of `address` formatted as a one-line list by the description's formatting section;
// the raw value alone when the section's method fails.
QStringList formatAnswerValue(const MeterDescription &description, const QString &address,
                              const QString &raw);

// Splits and formats `lines`. `step` (may be empty) is called once per line, for a progress bar.
FormattedAnswers formatAnswers(const MeterDescription &description, const QStringList &lines,
                               const std::function<void()> &step = {});
