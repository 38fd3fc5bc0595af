/*
 * Builds the fixed header and footer of report pages as Courier text views and rules, and reads
 * meter type, identifier, moment and page titles back from such pages. Writing and reading share
 * the box constants, so a read-back finds a text only in a view whose rect equals its box exactly.
 * Changing a box position therefore also stops saved reports with the old position from being read
 * back.
 */
#include "velkora/core/report/builder/pagedecoration.h"

#include "common/rudatetime.h"

using namespace Qt::StringLiterals;

namespace {

// Opaque navy as ARGB, used only for the page title.
constexpr QRgb kNavy = 0xFF000080;

const QRect kTypeBox{28, 28, 200, 20};
// The address box overlaps the right part of the type box; only the exact rect tells the two texts
// apart when reading back.
const QRect kAddressBox{212, 28, 500, 20};
const QRect kTitleBox{28, 52, 705, 20};
const QRect kMomentBox{580, 1043, 200, 20};
const QString kTypePrefix = u"Тип: "_s;
const QString kAddressPrefix = u"Идентификатор: "_s;

// The text of the first text view of `page` in `box`; nothing when there is none.
std::optional<QString> textIn(const ReportPage &page, const QRect &box) {
    for (const ReportView &view : page.views)
        if (const auto *text = std::get_if<ReportTextView>(&view); text && text->rect == box)
            return text->lines.join(u' ');
    return std::nullopt;
}

// "24.12.2025  12:30:00" as the footer writes it.
QDateTime momentOf(const QString &text) {
    // Skipping empty parts lets the two spaces between date and time split into exactly two parts;
    // any other count gives an invalid QDateTime.
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return {};
    const std::optional<QDate> date = rudatetime::parseDate(parts[0]);
    const std::optional<QTime> time = rudatetime::parseTime(parts[1]);
    return date && time ? QDateTime(*date, *time) : QDateTime();
}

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
    // Type and address sit in the top row at 8 points; the title below at 12 points may wrap
    // within its 705-unit width.
    page.views.push_back(courier(kTypeBox, kTypePrefix + meterType, 8));
    page.views.push_back(courier(kAddressBox, kAddressPrefix + deviceAddress, 8));
    ReportTextView heading = courier(kTitleBox, title, 12);
    heading.font.color = kNavy;
    heading.wordWrap = true;
    page.views.push_back(heading);
    // The rule below the header; elements moved down by kElementShiftY start just below it.
    page.views.push_back(ReportLineView{{20, 75, 710, 10}});
    return page;
}

void PageDecoration::addFooter(ReportPage &page) const {
    page.views.push_back(ReportLineView{{20, 1040, 710, 10}});
    // This left footer text has no named box and is never read back.
    page.views.push_back(courier({28, 1043, 200, 20}, u"Layout Editor / "_s + meterType, 8));
    page.views.push_back(courier(
        kMomentBox,
        rudatetime::shortDate(moment.date()) + u"  "_s + rudatetime::longTime(moment.time()), 8));
}

ReportInfo PageDecoration::infoFromPages(const Report &report) {
    ReportInfo info;
    if (report.pages.empty())
        return info;
    const ReportPage &first = report.pages.front();
    if (const std::optional<QString> type = textIn(first, kTypeBox);
        type && type->startsWith(kTypePrefix))
        info.meterType = type->mid(kTypePrefix.size());
    if (const std::optional<QString> address = textIn(first, kAddressBox);
        address && address->startsWith(kAddressPrefix))
        info.identifier = address->mid(kAddressPrefix.size());
    // The moment is taken from the first page only; a missing or unparsable footer leaves it
    // invalid.
    info.moment = momentOf(textIn(first, kMomentBox).value_or(QString()));
    for (const ReportPage &page : report.pages) {
        const std::optional<QString> title = textIn(page, kTitleBox);
        // One page without a title empties the list, so titles are all or nothing.
        if (!title) {
            info.pageTitles.clear();
            break;
        }
        info.pageTitles.append(*title);
    }
    return info;
}
