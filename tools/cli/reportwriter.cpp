/*
 * Builds a report from a meter type's answer lines and exports it to a path, with the format
 * chosen by the path's suffix. A ReportWriter keeps the home folder, the footer time and a module
 * table for its whole life, so every write reuses the modules already loaded. Failures come back
 * as a CliError with the failure exit code rather than being thrown.
 */
#include "reportwriter.h"

#include "common/metertypename.h"
#include "velkora/core/messages/shellmessagetexts.h"
#include "velkora/core/report/builder/reportbuilder.h"
#include "velkora/core/report/kxrfile.h"
#include "velkora/core/report/reportexport.h"

#include <QFileInfo>

namespace {

bool exportReport(const Report &report, const QString &path) {
    // The suffix is compared in lower case, so .KXR and .kxr are alike; any other suffix, or none
    // at all, is written as PDF.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("kxr"))
        return !kxr::save(report, path).has_value();
    if (suffix == QLatin1String("rtf"))
        return exportRtf(report, path) == ExportResult::Done;
    if (suffix == QLatin1String("csv"))
        return exportDelimitedText(report, path) == ExportResult::Done;
    return exportPdf(report, path) == ExportResult::Done;
}

} // namespace

QString cannotWriteMessage(const QString &path) {
    return QStringLiteral("Невозможно записать файл!\r\n") +
           (path == QLatin1String("-") ? QStringLiteral("стандартный вывод") : path);
}

ReportWriter::ReportWriter(QString home, QDateTime time)
    : mHome(std::move(home)), mTime(std::move(time)), mModules(mHome) {}

std::optional<CliError> ReportWriter::write(const QString &meterType,
                                            const QStringList &answerLines, const QString &path,
                                            int *pageCount, const QString &layoutName) {
    // A meter type that is not plain is refused before any layout is loaded or built.
    if (!metertypename::isPlain(meterType))
        return CliError{ExitCode::Failure, shellmessages::badFormatError()};
    SilentBuildHost host;
    // The time is copied into the clock lambda; when it is invalid, each call gives the current
    // time.
    const QDateTime fixed = mTime;
    ReportBuilder builder(mHome, mModules, host, [fixed] {
        return fixed.isValid() ? fixed : QDateTime::currentDateTime();
    });
    ReportBuildResult result = builder.build(meterType, answerLines, layoutName);
    if (const auto *error = std::get_if<ReportBuildError>(&result))
        return CliError{ExitCode::Failure, error->message()};
    const Report &report = std::get<BuiltReport>(result).report;
    if (!exportReport(report, path))
        return CliError{ExitCode::Failure, cannotWriteMessage(path)};
    // The page count is stored only after a successful export, and only if a pointer was given.
    if (pageCount)
        *pageCount = int(report.pages.size());
    return std::nullopt;
}
