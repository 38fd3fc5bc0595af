#pragma once

#include "elements/contract/tlereportview.h"
#include "velkora/core/report/reportmodel.h"

// The report engine's views as the element modules see them: ReCreateQR dresses a view of the
// page under construction through these, and the engine's view takes every setting.

// An element font in the engine's terms: the character height in pixels becomes points.
ReportFont reportFontOf(const TLEFont &font);
QRgb reportColourOf(TColor colour);

class TextViewBridge : public TLETextView {
public:
    explicit TextViewBridge(ReportTextView &view) : mView(view) {}
    QStringList &lines() override { return mView.lines; }
    void setFont(const TLEFont &font) override { mView.font = reportFontOf(font); }
    void setAlignment(TLE::TAlignment alignment) override;
    void setWordWrap(bool wordWrap) override { mView.wordWrap = wordWrap; }
    void setAutoSize(bool autoSize) override { mView.autoSize = autoSize; }

private:
    ReportTextView &mView;
};

class ShapeViewBridge : public TLEShapeView {
public:
    explicit ShapeViewBridge(ReportShapeView &view) : mView(view) {}
    void setShape(Shape shape) override;
    void setFillColor(TColor color) override { mView.fill = reportColourOf(color); }
    void setFrameColor(TColor color) override { mView.frame = reportColourOf(color); }
    void setFrameWidth(int width) override { mView.frameWidth = width; }

private:
    ReportShapeView &mView;
};
