#pragma once

#include <QString>

#include <optional>

// A cell value of the exceptional days element, "dd.mm.NN": day, month and tariff schedule NN.
// Valid when it is a date written day, month and a two-digit year (the fixed Russian
// conventions, whatever the machine's locale) that exists with NN taken as the year 20NN, and NN
// lies between 1 and `graphCount` ("25.12.36" is valid with 36 schedules, "25.12.37" and
// "25.12.00" are not; "29.02.03" is not, as 2003 has no 29 February). The value written with two
// digits each ("1.4.7" gives "01.04.07"), or nothing when it is not valid.
std::optional<QString> exdayValue(QStringView text, int graphCount);
