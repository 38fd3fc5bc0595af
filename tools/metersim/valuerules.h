#pragma once

#include "metersim/paramtable.h"

#include <QByteArrayView>

// The values a meter takes for its writable parameters: what a real meter of the shipped types
// refuses as an impossible value (ERR15). Parameters by address: ranges and widths of the
// clock correction, daylight-saving switch and months, exchange speed (up to the meter's
// highest), averaging period, transformer ratios, meter constant, calibration, limits, relays,
// identifier, password, display texts, operating and display modes, tariff schedule points (a
// time of day and a tariff code 0..4), season programs and exceptional days (days the month
// has, schedules up to 36); any other writable parameter takes values of the shape of the one it
// shipped with (digits where it has digits, its other characters unchanged).
namespace valuerules {

// Whether `value` is one value of parameter `row` that a meter of `table` can take; `value`
// is one position of a multi-value parameter (one schedule point, one exceptional day).
bool accepts(const ParamTable &table, const ParamRow &row, QByteArrayView value);

// An accepted `value` of `row` as the meter keeps and sends it: a schedule point's tariff code
// in the meter's own width (one digit on KX220M meters, two on kx410), any other value as it is.
QByteArray kept(const ParamRow &row, QByteArrayView value);

} // namespace valuerules
