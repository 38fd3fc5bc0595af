#pragma once

#include "velkora/core/report/reportmodel.h"

#include <QByteArray>
#include <QString>

// The exports of a prepared report: PDF (through the renderer), RTF and `;`-delimited text.
// Each writes the whole file or leaves the target as it was.
enum class ExportResult {
    Done,
    CannotWrite, // the file could not be created or written
    Unencodable, // a text holds a character without a Windows-1251 form (RTF, delimited text)
};

// All pages as a PDF document, drawn by the same renderer as the preview and the printer.
ExportResult exportPdf(const Report &report, const QString &path);

// An RTF document, one section per page; each text view becomes a frame at its place on the page
// (15 twips per report unit). `scaleX` widens every frame, giving word processors' font metrics
// room so that no value wraps (up to the right edge of the sheet); `scaleY` scales the vertical
// positions. Cyrillic is written in
// code page 1251.
QByteArray rtfDocument(const Report &report, double scaleX, double scaleY, bool *encodable);
ExportResult exportRtf(const Report &report, const QString &path, double scaleX = 1.3,
                       double scaleY = 1.0);

// Rows of cells joined by `delimiter`, page after page, in Windows-1251 with CR LF: each line of
// a text view is a cell; cells whose lines lie on the same line of the page (tops within one row
// height, 14 report units divided by `scaleY`) form a row, ordered by their left edges multiplied
// by `scaleX`. A cell holding the delimiter or a quote is quoted.
QString delimitedText(const Report &report, QChar delimiter, double scaleX, double scaleY);
ExportResult exportDelimitedText(const Report &report, const QString &path,
                                 QChar delimiter = QLatin1Char(';'), double scaleX = 1.0,
                                 double scaleY = 1.0);
