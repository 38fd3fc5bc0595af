#pragma once

#include "elements/contract/tleelement.h"
#include "elements/contract/tleenums.h"

// The decoration of report layouts: a frame around a group of values or a dividing bar, painted
// with its pen and brush; in a report a rectangle or ellipse view.
class TLEShape : public TLEElement {
    Q_OBJECT

public:
    TLEShape();

    const TLEPropertyTable &publishedProperties() const override;

    // Each setter copies the value and repaints.
    const TLEBrush &brush() const { return mBrush; }
    void setBrush(const TLEBrush &brush);
    const TLEPen &pen() const { return mPen; }
    void setPen(const TLEPen &pen);
    TLE::TShapeType shape() const { return mShape; }
    void setShape(TLE::TShapeType shape);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TLEBrush mBrush;
    TLEPen mPen;
    TLE::TShapeType mShape = TLE::deRectangle;
};
