#include "velkora/core/report/builder/pagedecoration.h"

#include "common/rudatetime.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb kNavy = 0xFF000080;

ReportTextView courier(QRect rect, const QString &text, double points) {
    ReportTextView view;
    view.rect = rect;
    view.lines = {text};
    view.font.name = u"Courier New"_s;
    view.font.size = points;
    view.font.charset = 204;
    return view;
}

} // namespace

ReportPage PageDecoration::headedPage(const QString &title) const {
    ReportPage page;
    page.views.push_back(courier({28, 28, 200, 20}, u"Тип: "_s + meterType, 8));
    page.views.push_back(courier({212, 28, 500, 20}, u"Идентификатор: "_s + deviceAddress, 8));
    ReportTextView heading = courier({28, 52, 705, 20}, title, 12);
    heading.font.color = kNavy;
    heading.wordWrap = true;
    page.views.push_back(heading);
    page.views.push_back(ReportLineView{{20, 75, 710, 10}});
    return page;
}

void PageDecoration::addFooter(ReportPage &page) const {
    page.views.push_back(ReportLineView{{20, 1040, 710, 10}});
    page.views.push_back(courier({28, 1043, 200, 20}, u"Layout Editor / "_s + meterType, 8));
    page.views.push_back(courier(
        {580, 1043, 200, 20},
        rudatetime::shortDate(moment.date()) + u"  "_s + rudatetime::longTime(moment.time()), 8));
}
