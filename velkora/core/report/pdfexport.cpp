#include "velkora/core/report/reportexport.h"

#include "velkora/core/report/reportrenderer.h"
#include "velkora/core/report/savebytes.h"

#include <QBuffer>
#include <QPdfWriter>

namespace {
constexpr int kPdfResolution = 600;
}

ExportResult exportPdf(const Report &report, const QString &path) {
    // Drawn in memory first, then written whole by the one safe writer: a failing export or a
    // full disk never leaves half a document or destroys the previous one.
    QByteArray document;
    QBuffer buffer(&document);
    if (!buffer.open(QIODevice::WriteOnly))
        return ExportResult::CannotWrite;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("Velkora"));
        if (!report.pages.empty() &&
            !reportrender::paintReport(writer, report, 0, int(report.pages.size()) - 1))
            return ExportResult::CannotWrite;
    }
    buffer.close();
    return saveBytes(path, document);
}
