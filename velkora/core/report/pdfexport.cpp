#include "velkora/core/report/reportexport.h"

#include "velkora/core/report/reportrenderer.h"

#include <QFile>
#include <QPdfWriter>
#include <QSaveFile>

namespace {
constexpr int kPdfResolution = 600;
}

ExportResult exportPdf(const Report &report, const QString &path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ExportResult::CannotWrite;
    {
        QPdfWriter writer(&file);
        writer.setResolution(kPdfResolution);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("Velkora"));
        if (!report.pages.empty() &&
            !reportrender::paintReport(writer, report, 0, int(report.pages.size()) - 1))
            return ExportResult::CannotWrite;
    }
    return file.commit() ? ExportResult::Done : ExportResult::CannotWrite;
}
