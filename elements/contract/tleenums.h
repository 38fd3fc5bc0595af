#pragma once

#include "elements/contract/lecontract_global.h"

#include <QObject>

// The enumerations that element properties use. They live in the contract library, never in a
// module: a meta-type registered from a module would dangle once the module is unloaded. Their
// meta-types are registered when the contract library loads.
namespace TLE {
Q_NAMESPACE_EXPORT(LECONTRACT_EXPORT)

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)

// Members of a font style set; the set is a bit mask with bit n for the member of value n.
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
Q_ENUM_NS(TFontStyle)

enum TFontPitch { fpDefault, fpVariable, fpFixed };
Q_ENUM_NS(TFontPitch)

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
Q_ENUM_NS(TPenStyle)

enum TPenMode {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};
Q_ENUM_NS(TPenMode)

enum TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};
Q_ENUM_NS(TBrushStyle)

enum TBorderStyle { bsNone, bsSingle };
Q_ENUM_NS(TBorderStyle)

// What a time/date element edits.
enum TTimeDate { tdTime, tdDate };
Q_ENUM_NS(TTimeDate)

// The figure of a report shape element.
enum TShapeType { deEllipse, deRectangle, deHorLine, deVertLine };
Q_ENUM_NS(TShapeType)

// The order of the groups of a bit group element in its value.
enum TTrend { ttRightToLeft, ttLeftToRight };
Q_ENUM_NS(TTrend)

} // namespace TLE
