/*
 * Turns a report into delimited text and saves it encoded as cp1251. Every non-empty line of every
 * text view becomes a cell at its scaled top and left. Cells are sorted top to bottom and grouped
 * into rows. Each row is then sorted left to right, its cells are quoted where needed and joined
 * by the delimiter, and CRLF ends the row.
 */
#include "velkora/core/report/reportexport.h"

#include "common/cp1251.h"
#include "velkora/core/report/savebytes.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Report units between the tops of two rows of the text: one line of the usual 10-point text.
constexpr double kRowHeight = 14;

// One line of a text view, placed at its scaled top and left.
struct Cell {
    double top;
    double left;
    QString text;
};

std::vector<Cell> cellsOf(const ReportPage &page, double scaleX, double scaleY) {
    std::vector<Cell> cells;
    for (const ReportView &view : page.views) {
        const auto *text = std::get_if<ReportTextView>(&view);
        if (!text)
            continue;
        for (qsizetype i = 0; i < text->lines.size(); ++i)
            if (!text->lines.at(i).isEmpty())
                cells.push_back({(text->rect.y() + text->font.lineStep() * double(i)) * scaleY,
                                 text->rect.x() * scaleX, text->lines.at(i)});
    }
    // The sort is stable, so cells at equal positions keep the order of their views.
    std::stable_sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    return cells;
}

QString quoted(const QString &cell, QChar delimiter) {
    // A cell is quoted only when it holds the delimiter, a quote or a line break, and its quotes
    // are doubled: a"b becomes "a""b".
    if (!cell.contains(delimiter) && !cell.contains(u'"') && !cell.contains(u'\r') &&
        !cell.contains(u'\n'))
        return cell;
    QString inner = cell;
    return u'"' + inner.replace(u"\""_s, u"\"\""_s) + u'"';
}

QString rowText(std::vector<Cell> row, QChar delimiter) {
    std::stable_sort(row.begin(), row.end(),
                     [](const Cell &a, const Cell &b) { return a.left < b.left; });
    QStringList texts;
    for (const Cell &cell : row)
        texts.append(quoted(cell.text, delimiter));
    return texts.join(delimiter) + u"\r\n"_s;
}

} // namespace

QString delimitedText(const Report &report, QChar delimiter, double scaleX, double scaleY) {
    QString out;
    for (const ReportPage &page : report.pages) {
        std::vector<Cell> row;
        for (const Cell &cell : cellsOf(page, scaleX, scaleY)) {
            // A row ends at the first cell starting kRowHeight or more below the row's first cell,
            // not below the previous cell. With scale 1, tops 0, 10 and 20 give the rows {0, 10}
            // and {20}.
            if (!row.empty() && cell.top >= row.front().top + kRowHeight) {
                out += rowText(row, delimiter);
                row.clear();
            }
            row.push_back(cell);
        }
        if (!row.empty())
            out += rowText(row, delimiter);
    }
    return out;
}

ExportResult exportDelimitedText(const Report &report, const QString &path, QChar delimiter,
                                 double scaleX, double scaleY) {
    const std::optional<QByteArray> bytes =
        cp1251::encode(delimitedText(report, delimiter, scaleX, scaleY));
    // When some character has no cp1251 byte, nothing is written and Unencodable is returned.
    // Otherwise saveBytes decides the result.
    if (!bytes)
        return ExportResult::Unencodable;
    return saveBytes(path, *bytes);
}
