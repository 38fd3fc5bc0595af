#pragma once

#include "velkora/core/report/reportmodel.h"
#include "velkora/core/report/reportsearch.h"
#include "velkora/core/report/reporttextlayout.h"

#include <QScrollArea>

#include <optional>
#include <vector>

class QMenu;
class QPagedPaintDevice;

// The report engine's preview control (QRPreview): one page of a prepared report at a time, at
// a zoom percentage, the page's width (the first zoom) or the whole page, with a found text
// marked. Its context menu offers the zooms.
class TReportPreview : public QScrollArea {
    Q_OBJECT

public:
    enum class ZoomMode { Percent, PageWidth, WholePage };

    explicit TReportPreview(QWidget *parent = nullptr);

    // Shows `report` from its first page; the control keeps a pointer, which must stay valid.
    void setReport(const Report *report);
    const Report *report() const { return mReport; }

    int pageCount() const;
    // From 1; 0 when there is no page.
    int currentPage() const { return mPage; }
    void goToPage(int page); // clamped to the report
    void firstPage() { goToPage(1); }
    void previousPage() { goToPage(mPage - 1); }
    void nextPage() { goToPage(mPage + 1); }
    void lastPage() { goToPage(pageCount()); }

    void setZoom(int percent);
    void zoomToPageWidth();
    void zoomToWholePage();
    // The next larger or smaller of the context menu's percentages than the zoom now in use
    // (the largest and smallest stay).
    void zoomIn();
    void zoomOut();
    ZoomMode zoomMode() const { return mMode; }
    // The scale of report units to screen pixels now in use.
    double scale() const;
    // The zoom now in use as a percentage of the paper size.
    double percent() const;
    // The context menu's percentages, largest first.
    static const std::vector<int> &zoomSteps();

    // Marks a found text and shows its page; nothing clears the mark.
    void showMatch(const std::optional<ReportMatch> &match);
    const std::optional<ReportMatch> &match() const { return mMatch; }

    QMenu *zoomMenu() const { return mZoomMenu; }

Q_SIGNALS:
    // The shown page changed (from 1).
    void pageChanged(int page);
    // The zoom mode or the scale in use changed.
    void zoomChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Sheet;
    void relayout();
    void setMode(ZoomMode mode);

    const Report *mReport = nullptr;
    // The text layouts of the shown page, made once when it is shown.
    std::vector<std::optional<ReportTextLayout>> mTexts;
    Sheet *mSheet;
    QMenu *mZoomMenu;
    int mPage = 0;
    ZoomMode mMode = ZoomMode::PageWidth;
    int mPercent = 100;
    double mShownScale = 0;
    std::optional<ReportMatch> mMatch;
};
