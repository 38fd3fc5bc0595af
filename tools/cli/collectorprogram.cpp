#include "collectorprogram.h"

#include "dcu/templates/templatefields.h"
#include "dcu/templates/templatefile.h"
#include "progressreport.h"

#include <QJsonArray>

namespace {

const QString kBlockNames[] = {QStringLiteral("Блок паролей"), QStringLiteral("Блок шаблонов")};

} // namespace

ExchangeResult programCollector(MeterExchange &link, const QString &path,
                                ProgressReport &progress) {
    ExchangeResult result;
    auto loaded = templatefile::load(path);
    if (auto *message = std::get_if<QString>(&loaded)) {
        result.error = CliError{ExitCode::Failure, *message};
        return result;
    }
    const TemplateList &templates = std::get<TemplateList>(loaded);
    // A file has no check marks: every template is written.
    const QList<bool> all(templates.size(), true);
    const QList<QStringList> blocks{dcutemplates::passwordBlock(templates, all),
                                    dcutemplates::templateBlock(templates, all)};
    for (const QStringList &block : blocks) {
        if (const std::optional<QString> why =
                templatefields::writeProblem(templates, all, block)) {
            result.error = CliError{ExitCode::Failure, *why};
            return result;
        }
    }
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        progress.step(kBlockNames[i] + QStringLiteral("..."));
        ExchangeResult written = link.programCollector(blocks[i]);
        if (written.error)
            return written;
        result.meterType = written.meterType;
        result.collectorBlocks.append(blocks[i]);
    }
    return result;
}

QString collectorProgramText(const ExchangeResult &result) {
    QString text;
    for (qsizetype i = 0; i < result.collectorBlocks.size(); ++i)
        text += kBlockNames[i] + QStringLiteral(": записано строк ") +
                QString::number(result.collectorBlocks[i].size()) + QLatin1Char('\n');
    return text;
}

QJsonObject collectorProgramJson(const QString &port, const ExchangeResult &result) {
    const char *keys[] = {"passwordBlock", "templateBlock"};
    QJsonObject json{{QStringLiteral("port"), port}};
    for (qsizetype i = 0; i < result.collectorBlocks.size(); ++i)
        json.insert(QString::fromLatin1(keys[i]),
                    QJsonArray::fromStringList(result.collectorBlocks[i]));
    return json;
}
