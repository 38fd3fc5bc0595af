#pragma once

#include "elements/contract/lecontract_global.h"
#include "elements/contract/tleenums.h"
#include "elements/contract/tlevalue.h"

#include <QStringList>

class TLETextView;
class TLEShapeView;

// Report view kinds, as GetQRType and ReCreateQR give them; any other value means "no view".
enum TLEReportKind { rkNone = -1, rkLine = 1, rkLines = 2, rkShape = 3 };

// A view of a report page that the report builder creates for a report element, with the
// element's position and size, and that the element's module dresses in ReCreateQR. Only what
// the modules set is declared here; the view belongs to the host's report page.
class LECONTRACT_EXPORT TLEReportView {
public:
    virtual ~TLEReportView();
    // This view as a text view, or null when it is none.
    virtual TLETextView *textView();
    // This view as a shape view, or null when it is none.
    virtual TLEShapeView *shapeView();
};

// A text view: one line (kind rkLine) or several (rkLines).
class LECONTRACT_EXPORT TLETextView : public TLEReportView {
public:
    TLETextView *textView() override;
    virtual QStringList &lines() = 0;
    virtual void setFont(const TLEFont &font) = 0;
    virtual void setAlignment(TLE::TAlignment alignment) = 0;
    virtual void setWordWrap(bool wordWrap) = 0;
    virtual void setAutoSize(bool autoSize) = 0;
};

// A shape view (rkShape): a frame with a fill.
class LECONTRACT_EXPORT TLEShapeView : public TLEReportView {
public:
    enum Shape { Rectangle, Ellipse };

    TLEShapeView *shapeView() override;
    virtual void setShape(Shape shape) = 0;
    virtual void setFillColor(TColor color) = 0;
    virtual void setFrameColor(TColor color) = 0;
    virtual void setFrameWidth(int width) = 0;
};
