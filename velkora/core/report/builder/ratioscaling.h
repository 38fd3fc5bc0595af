#pragma once

#include "common/description/answerlines.h"
#include "common/description/meterdescription.h"

#include <QString>

// The transformer ratios of a report: both 1 unless the description asks for scaling (section
// KTPAR or KNPAR) and the answers hold non-zero values of both ratio addresses (DATA keys KTT and
// KTN).
struct TransformerRatios {
    qint64 current = 1;
    qint64 voltage = 1;
    bool operator==(const TransformerRatios &) const = default;
};

TransformerRatios transformerRatios(const MeterDescription &description,
                                    const AnswerLines &answers);

// `value` of `address` multiplied by the ratios that sections KTPAR (current) and KNPAR (voltage)
// mark it for, written with as many decimals as `value` has after its '.' ('.' as decimal point):
// "12.345" with ratio 100 is "1234.500". A marked value without '.' is scaled and written without
// decimals. A value that is not a decimal number, or an unmarked address, is returned unchanged.
// The product is exact: no binary rounding creeps into the printed digits.
QString scaledValue(const QString &value, const QString &address,
                    const MeterDescription &description, const TransformerRatios &ratios);

// The arithmetic of scaledValue: `value` times `factor`, or nothing when `value` is not a decimal
// number or the product does not fit.
std::optional<QString> multipliedDecimal(const QString &value, qint64 factor);
