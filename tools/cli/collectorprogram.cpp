/*
 * Writes a template file to the data collector, and renders what was written as text or JSON. Both
 * blocks are built with every template selected, and each is checked before either is sent. They
 * are then sent in order through MeterExchange::programCollector, with one progress step per
 * block. When a block fails, the exchange's message is extended with the fate of the other block,
 * and the failed index is kept. The renderers index names by block position, so collectorBlocks
 * must hold the blocks in send order, without gaps.
 */
#include "collectorprogram.h"

#include "dcu/templates/templatefields.h"
#include "dcu/templates/templatefile.h"
#include "progressreport.h"

#include <QJsonArray>

#include <iterator>

namespace {

// Index 0 is the password block and index 1 the template block; this order must match the blocks
// in programCollector and the JSON keys in collectorProgramJson.
const QString kBlockNames[] = {QStringLiteral("Блок паролей"), QStringLiteral("Блок шаблонов")};

// What became of the blocks other than `cut`, whose own fate the exchange's message gives.
QString otherBlocks(qsizetype cut) {
    QString text;
    for (qsizetype i = 0; i < qsizetype(std::size(kBlockNames)); ++i) {
        if (i != cut)
            text += QStringLiteral("\r\n") + kBlockNames[i] +
                    (i < cut ? QStringLiteral(": записан (подтвержден УСД)")
                             : QStringLiteral(": не передан"));
    }
    return text;
}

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
    // Both blocks are checked before the first is sent, so a bad template block fails with nothing
    // written at all.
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
        if (written.error) {
            // The blocks before went in: the message says so, and what became of this one.
            result.error = written.error;
            result.error->message += otherBlocks(i);
            // interruptedBlock is set only here, so any value of 0 or more means the loop stopped
            // at that block.
            result.interruptedBlock = int(i);
            return result;
        }
        // Taken from each acknowledged block, so the meter type reported is the one from the last
        // block that went through.
        result.meterType = written.meterType;
        result.collectorBlocks.append(blocks[i]);
    }
    return result;
}

QString collectorProgramText(const ExchangeResult &result) {
    QString text;
    // For a write cut at the template block, this gives the password block's line count; the
    // interrupted line follows below.
    for (qsizetype i = 0; i < result.collectorBlocks.size(); ++i)
        text += kBlockNames[i] + QStringLiteral(": записано строк ") +
                QString::number(result.collectorBlocks[i].size()) + QLatin1Char('\n');
    if (result.interruptedBlock >= 0)
        text += kBlockNames[result.interruptedBlock] +
                QStringLiteral(": обмен прерван, не подтвержден УСД\n");
    return text;
}

QJsonObject collectorProgramJson(const QString &port, const ExchangeResult &result) {
    // These keys are in the same order as kBlockNames, so index i names the same block in both
    // outputs.
    const char *keys[] = {"passwordBlock", "templateBlock"};
    QJsonObject json{{QStringLiteral("port"), port}};
    for (qsizetype i = 0; i < result.collectorBlocks.size(); ++i)
        json.insert(QString::fromLatin1(keys[i]),
                    QJsonArray::fromStringList(result.collectorBlocks[i]));
    if (result.interruptedBlock >= 0)
        json.insert(QStringLiteral("interrupted"),
                    QString::fromLatin1(keys[result.interruptedBlock]));
    return json;
}
