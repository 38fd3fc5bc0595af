#pragma once

#include "metersim/paramtable.h"

#include <QByteArrayView>

// The values a meter takes for its writable parameters: what a real meter of the shipped types
// refuses as an impossible value (ERR15). Parameters by address: ranges and widths of the
// clock correction, daylight-saving switch and months, exchange speed (up to the meter's
// highest), averaging period, transformer ratios, meter constant, calibration, limits, relays,
// identifier, password, display texts, operating modes, tariff schedule points, season programs
// and exceptional days; any other writable parameter takes values of the shape of the one it
// shipped with (digits where it has digits, its other characters unchanged).
namespace valuerules {

// Whether `value` is one value of parameter `row` that a meter of `table` can take; `value`
// is one position of a multi-value parameter (one schedule point, one exceptional day).
bool accepts(const ParamTable &table, const ParamRow &row, QByteArrayView value);

} // namespace valuerules
