/*
 * Implements the collector on top of SimulatedMeter's row storage: acceptBlock files a programmed
 * block under PBLCK or TBLCK through store(), and readoutLines later parses those rows back into
 * polled meters and per-identifier request lists. For each polled meter, collect finds a meter
 * instance through meterOfType. meterOfType scans the tables folder once and caches one
 * SimulatedMeter per type. collect then answers each template request from that instance, except
 * the identity and clock addresses, which the collector supplies itself. The mutable caches let
 * the const readout path load tables only when first needed.
 */
#include "metersim/simulatedcollector.h"

#include "metersim/dataset.h"

#include <QDir>

namespace {

const QByteArray PasswordRow = QByteArrayLiteral("PBLCK");
const QByteArray TemplateRow = QByteArrayLiteral("TBLCK");
// Tables of this type are skipped in the folder scan, so the collector never polls another
// collector.
const QByteArray CollectorType = QByteArrayLiteral("DCU4100");

// The value inside `PREFIX(...)`, or nothing when the line is not of that form.
std::optional<QByteArray> valueOf(const QByteArray &line, QByteArrayView prefix) {
    // Both ends are checked, so "NUMBER(12" without its closing bracket is not taken as a value.
    if (!line.startsWith(prefix) || !line.endsWith(')'))
        return std::nullopt;
    // For "NUMBER(000030)" and prefix "NUMBER(" this yields "000030"; "IDENT()" yields an empty
    // value, which is still a value and not nothing.
    return line.mid(prefix.size(), line.size() - prefix.size() - 1);
}

} // namespace

SimulatedCollector::SimulatedCollector(ParamTable table, QString tablesFolder, qint64 nowUs)
    : SimulatedMeter(std::move(table), nowUs), mTablesFolder(std::move(tablesFolder)) {}

QList<QByteArray> SimulatedCollector::passwordBlock() const {
    // Before any programming this is the PBLCK row as shipped in the table; only a table without
    // that row gives an empty list.
    return values(PasswordRow, 0).value_or(QList<QByteArray>());
}

QList<QByteArray> SimulatedCollector::templateBlock() const {
    return values(TemplateRow, 0).value_or(QList<QByteArray>());
}

MeterError SimulatedCollector::acceptBlock(const QList<QByteArray> &lines, qint64) {
    // The kind of block is chosen by its first line; a refused block leaves both stored rows as
    // they were.
    if (lines.isEmpty())
        return MeterError::BadRequest;
    if (lines.first().startsWith("NUMBER(")) {
        // store replaces the whole row, so the previous password block is dropped rather than
        // merged.
        store(PasswordRow, lines);
        return MeterError::None;
    }
    // A template block is complete only with its closing line.
    if (lines.first().startsWith("IDENT(") && lines.last() == "IDENT()") {
        store(TemplateRow, lines);
        return MeterError::None;
    }
    return MeterError::BadRequest;
}

// Each NUMBER line opens a polled meter, and a later IDENT line sets its identifier, the last one
// winning. An IDENT before any NUMBER is ignored, as are password, time and other lines. A meter
// with no IDENT keeps an empty identifier.
QList<SimulatedCollector::Polled> SimulatedCollector::polledMeters() const {
    QList<Polled> meters;
    for (const QByteArray &line : passwordBlock()) {
        if (const auto number = valueOf(line, "NUMBER("))
            meters.append({*number, {}});
        else if (const auto ident = valueOf(line, "IDENT("); ident && !meters.isEmpty())
            meters.last().ident = *ident;
    }
    return meters;
}

QHash<QByteArray, QList<QByteArray>> SimulatedCollector::templates() const {
    QHash<QByteArray, QList<QByteArray>> byIdent;
    QByteArray current;
    for (const QByteArray &line : templateBlock()) {
        if (const auto ident = valueOf(line, "IDENT(")) {
            current = *ident;
            // Creates an entry even for an identifier without requests; the closing "IDENT()"
            // makes current empty, so lines after it are dropped.
            byIdent[current];
        } else if (!current.isEmpty()) {
            byIdent[current].append(line);
        }
    }
    return byIdent;
}

QList<QByteArray> SimulatedCollector::readoutLines(qint64 nowUs) const {
    const QHash<QByteArray, QList<QByteArray>> byIdent = templates();
    QList<QByteArray> lines;
    // A meter whose identifier has no template gets an empty request list, so its block holds only
    // NUMBER, IDENT and MTYPE.
    for (const Polled &meter : polledMeters())
        lines += collect(meter, byIdent.value(meter.ident), nowUs);
    return lines;
}

QList<QByteArray> SimulatedCollector::collect(const Polled &meter,
                                              const QList<QByteArray> &requests,
                                              qint64 nowUs) const {
    const SimulatedMeter *polled = meterOfType(meter.ident, nowUs);
    QList<QByteArray> lines{"NUMBER(" + meter.number + ')', "IDENT(" + meter.ident + ')'};
    // Without a table of a matching type, the block stops after NUMBER and IDENT, with no MTYPE
    // line.
    if (!polled)
        return lines;
    lines.append("MTYPE(" + polled->table().type() + ')');
    for (const QByteArray &request : requests) {
        const std::optional<DataSet> set = DataSet::parse(request);
        // A request that does not parse as a data set is dropped without a trace, unlike an
        // unknown address.
        if (!set)
            continue;
        // The collector stamps the meter's identity and its own clock into what it collected.
        std::optional<QList<QByteArray>> found;
        if (set->address == "IDPAS")
            found = QList<QByteArray>{meter.ident};
        else if (set->address == "TIME_" || set->address == "DATE_")
            found = values(set->address, nowUs);
        if (!found)
            found = polled->values(set->address, nowUs);
        // For example, "XXXXX()" unknown to the polled type becomes the line "XXXXX(ERR12)".
        lines +=
            found ? answerLines(set->address, *found) : QList<QByteArray>{set->address + "(ERR12)"};
    }
    return lines;
}

const SimulatedMeter *SimulatedCollector::meterOfType(const QByteArray &ident, qint64 nowUs) const {
    if (!mScanned) {
        // The flag is set before scanning, so a missing or empty folder is never scanned again.
        mScanned = true;
        const QStringList files =
            QDir(mTablesFolder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
        for (const QString &file : files) {
            ParamTable::Result loaded = ParamTable::load(QDir(mTablesFolder).filePath(file));
            // Files that fail to load are skipped without any report.
            if (!loaded.table || loaded.table->type() == CollectorType)
                continue;
            // The instance's clock starts from its table's TIME_ and DATE_ at the first readout's
            // time. Only the scan inserts into mMeters, so the pointer returned later stays valid
            // for the collector's lifetime.
            auto polled = std::make_shared<SimulatedMeter>(std::move(*loaded.table), nowUs);
            // Types share identifiers: the first in name order stands for them.
            if (!mTypeByIdent.contains(polled->identifier()))
                mTypeByIdent.insert(polled->identifier(), polled->table().type());
            // Keyed by type, so a later file of the same type replaces the instance, while
            // mTypeByIdent keeps its first mapping.
            mMeters.insert(polled->table().type(), polled);
        }
    }
    const auto defaultType = values("MTYPE", nowUs);
    QByteArray type = mTypeByIdent.value(ident);
    // Without a matching identifier or an MTYPE value, the empty type finds nothing and null is
    // returned.
    if (type.isEmpty() && defaultType && !defaultType->isEmpty())
        type = defaultType->first();
    return mMeters.value(type).get();
}
