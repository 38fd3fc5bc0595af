#pragma once

#include "velkora/core/report/reportmodel.h"

#include <QDateTime>

// The fixed header and footer of every report page, in Courier New: meter type and device
// address, the page title and a rule above the layout's elements; a rule, the layout editor's
// name with the meter type, and the date and time of the report below them.
struct PageDecoration {
    QString meterType;
    QString deviceAddress;
    QDateTime moment;

    // An A4 portrait page carrying the header with `title`.
    ReportPage headedPage(const QString &title) const;
    void addFooter(ReportPage &page) const;

    // What `report` is of, read back from the header and footer texts put on its pages: for a
    // report saved without it (an older saved-report file). The page titles only when every page
    // has one; what is not found stays empty.
    static ReportInfo infoFromPages(const Report &report);
};

// Layout elements are moved by this much onto a report page, below its header.
inline constexpr int kElementShiftX = 20;
inline constexpr int kElementShiftY = 80;
