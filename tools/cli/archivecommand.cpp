/*
 * Runs the archive subcommands of the command-line tool against an opened archive: listing meters
 * with their exchanges, showing one record, comparing the answers of two records, exporting an
 * answer as a buffer file, and importing a folder of buffer files. runArchiveCommand opens the
 * archive named in the options and then dispatches on the first archive argument. Each subcommand
 * builds its whole text before writing it to standard output, and returns an ExitCode as an int.
 * Errors are printed with kLabel or the offending file path.
 */
#include "archivecommand.h"

#include "common/cp1251.h"
#include "common/description/meterdescription.h"
#include "common/metertypename.h"
#include "console.h"
#include "reportwriter.h"
#include "velkora/core/archive/archive.h"
#include "velkora/core/archive/completedexchange.h"
#include "velkora/core/archive/readdiff.h"
#include "velkora/core/session/databuffer.h"

#include <memory>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

const QString kLabel = QStringLiteral("velkora-cli archive");

// Turns the enum into the integer that becomes the process exit code.
int code(ExitCode exitCode) {
    return int(exitCode);
}

// On a name that does not parse as a location, or an archive that fails to open, prints the reason
// and returns null; the caller then exits with Failure.
std::unique_ptr<Archive> openArchive(const CliOptions &options) {
    QString error;
    const std::optional<ArchiveLocation> location =
        ArchiveLocation::parse(options.archiveName, &error);
    if (!location) {
        console::printError(kLabel, error);
        return nullptr;
    }
    auto archive = std::make_unique<Archive>(*location);
    if (!archive->open()) {
        console::printError(kLabel, archive->error());
        return nullptr;
    }
    return archive;
}

QString timeText(const QDateTime &time) {
    return time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

// Meters whose identifier, serial number or type is `text` (all meters when it is empty), each
// with its exchanges, the latest first.
int list(Archive &archive, const QString &text) {
    // Empty text gives one query over all meters. Otherwise three queries run, because one text
    // may be an identifier, a serial number or a type. The first two are matched as Windows-1251
    // bytes and the type as text.
    QList<MeterQuery> queries;
    MeterQuery all;
    // Page size: each findMeters call returns at most 1000 meters.
    all.limit = 1000;
    if (text.isEmpty()) {
        queries.append(all);
    } else {
        const QByteArray bytes = cp1251::encodeOrReplace(text);
        MeterQuery byId = all, bySerial = all, byType = all;
        byId.identifier = bytes;
        bySerial.serialNumber = bytes;
        byType.meterType = text;
        queries = {byId, bySerial, byType};
    }
    QString out;
    // Ids already printed, so that a meter matched by more than one query, such as one whose
    // identifier equals its serial number, is listed once.
    QSet<qint64> shown;
    for (MeterQuery query : queries) {
        // Pages forward by offset. For example, 2500 matches give offsets 0, 1000 and 2000, and
        // the short third page of 500 ends the loop. An exact multiple of 1000 costs one more
        // query that returns an empty page.
        for (;; query.offset += query.limit) {
            const auto meters = archive.findMeters(query);
            if (!meters)
                return console::printError(kLabel, archive.error()), code(ExitCode::Failure);
            for (const MeterEntry &meter : *meters) {
                if (shown.contains(meter.id))
                    continue;
                shown.insert(meter.id);
                out +=
                    QStringLiteral("METER\t%1\t%2\t%3\t%4\n")
                        .arg(meter.meterType, cp1251::decode(meter.identifier),
                             cp1251::decode(meter.serialNumber), QString::number(meter.exchanges));
                // At most 1000 exchanges are shown for each meter.
                const auto history = archive.history(meter.id, 1000);
                if (!history)
                    return console::printError(kLabel, archive.error()), code(ExitCode::Failure);
                for (const HistoryEntry &e : *history)
                    out += QStringLiteral("  %1\t%2\t%3\t%4\t%5\t%6\t%7\n")
                               .arg(QString::number(e.id), timeText(e.time), kindName(e.kind),
                                    e.user, e.port, QString::number(e.resultCode), e.resultEvent);
            }
            if (meters->size() < query.limit)
                break;
        }
    }
    // The text is written in one piece only after every query has succeeded.
    return console::writeText(QStringLiteral("-"), out) ? code(ExitCode::Success)
                                                        : code(ExitCode::Failure);
}

// Takes a decimal record number. A non-number or a record the archive cannot return prints the
// reason and gives nullopt.
std::optional<ArchiveRecord> recordOfText(Archive &archive, const QString &text) {
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    if (!ok) {
        console::printError(kLabel, QStringLiteral("not a record number: ") + text);
        return std::nullopt;
    }
    std::optional<ArchiveRecord> record = archive.record(id);
    if (!record)
        console::printError(kLabel, archive.error());
    return record;
}

int show(Archive &archive, const QString &id) {
    const std::optional<ArchiveRecord> r = recordOfText(archive, id);
    if (!r)
        return code(ExitCode::Failure);
    QString out =
        QStringLiteral("record\t%1\nkind\t%2\nmeter type\t%3\nidentifier\t%4\n"
                       "serial number\t%5\ntime\t%6\ntime UTC\t%7\nuser\t%8\nport\t%9\n")
            .arg(QString::number(r->id), kindName(r->kind), r->meterType,
                 cp1251::decode(r->identifier), cp1251::decode(r->serialNumber), timeText(r->time),
                 r->time.toUTC().toString(Qt::ISODate), r->user, r->port);
    out += QStringLiteral("program version\t%1\nresult\t%2\t%3\n")
               .arg(r->programVersion, QString::number(r->resultCode), r->resultEvent);
    // The three byte blocks, each printed under its title and split into lines. An empty block is
    // left out together with its title.
    const std::pair<const char *, const QByteArray *> parts[] = {
        {"answer", &r->answer}, {"sent", &r->sent}, {"refused", &r->refused}};
    for (const auto &[title, bytes] : parts) {
        if (bytes->isEmpty())
            continue;
        out += QString::fromLatin1(title) + QStringLiteral(":\n");
        for (const QString &line : ArchiveRecord::lines(*bytes))
            out += line + u'\n';
    }
    return console::writeText(QStringLiteral("-"), out) ? code(ExitCode::Success)
                                                        : code(ExitCode::Failure);
}

int diff(Archive &archive, const QString &first, const QString &second) {
    const std::optional<ArchiveRecord> before = recordOfText(archive, first);
    // The second record is looked up only when the first was found, so a bad first number yields
    // one error message.
    const std::optional<ArchiveRecord> after =
        before ? recordOfText(archive, second) : std::nullopt;
    if (!after)
        return code(ExitCode::Failure);
    // Records of different meters only give a warning; the comparison still runs and the exit code
    // stays Success.
    if (before->meterType != after->meterType || before->identifier != after->identifier)
        console::printError(kLabel, QStringLiteral("the two records are of different meters"));
    QString out;
    // One line per changed parameter: address, old value, new value. A side that lacks the
    // parameter shows "-", so an added parameter reads "addr\t-\tvalue".
    for (const ParameterChange &c : compareReads(before->answer, after->answer))
        out += c.address + u'\t' + (c.inBefore ? c.before : QStringLiteral("-")) + u'\t' +
               (c.inAfter ? c.after : QStringLiteral("-")) + u'\n';
    return console::writeText(QStringLiteral("-"), out) ? code(ExitCode::Success)
                                                        : code(ExitCode::Failure);
}

// The buffer carries only the meter type and the answer lines of the record.
int exportBuffer(Archive &archive, const QString &id, const QString &path) {
    const std::optional<ArchiveRecord> r = recordOfText(archive, id);
    if (!r)
        return code(ExitCode::Failure);
    DataBuffer buffer;
    buffer.meterType = r->meterType;
    buffer.lines = ArchiveRecord::lines(r->answer);
    if (!buffer.save(path))
        return console::printError(kLabel, cannotWriteMessage(path)), code(ExitCode::Failure);
    return code(ExitCode::Success);
}

// A buffer file as an archived full read, marked by its bytes' digest so that the same file is
// imported once, under whatever name.
int importFolder(Archive &archive, const QString &folder, const QString &home) {
    int imported = 0, skipped = 0, failed = 0;
    QDirIterator files(folder, {QStringLiteral("*.buf"), QStringLiteral("*.BUF")}, QDir::Files,
                       QDirIterator::Subdirectories);
    // The paths are gathered and sorted first, so that the import order, and with it the order of
    // stored records, does not depend on how the directory is iterated.
    QStringList paths;
    while (files.hasNext())
        paths.append(files.next());
    paths.sort();
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            console::printError(path, file.errorString());
            ++failed;
            continue;
        }
        // The key is "buf:" followed by the hex SHA-1 of the file's bytes. A renamed or moved copy
        // has the same key and is skipped; a changed byte gives a new key.
        const QString key =
            QStringLiteral("buf:") +
            QString::fromLatin1(
                QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
        const std::optional<bool> known = archive.hasSource(key);
        // A failed archive lookup stops the whole import with Failure, whereas an unreadable or
        // malformed file is only counted and passed over.
        if (!known)
            return console::printError(kLabel, archive.error()), code(ExitCode::Failure);
        if (*known) {
            ++skipped;
            continue;
        }
        DataBuffer buffer;
        const BufferLoad loaded = buffer.load(path);
        if (!loaded.ok()) {
            console::printError(path, loaded.message(path));
            ++failed;
            continue;
        }
        CompletedExchange exchange;
        exchange.meterType = buffer.meterType;
        // An identifier is derived from the type's description and the lines only for plain meter
        // types; other types are stored with an empty identifier.
        exchange.identifier =
            metertypename::isPlain(buffer.meterType)
                ? meterIdentifier(MeterDescription::ofType(home, buffer.meterType), buffer.lines)
                : QString();
        exchange.answer = buffer.lines;
        exchange.resultEvent = QStringLiteral("импорт из ") + QFileInfo(path).fileName();
        // The record's time is the file's modification time, not the time of the import.
        ArchiveRecord record = recordOf(exchange, QFileInfo(path).lastModified());
        record.sourceKey = key;
        if (!archive.store(record))
            return console::printError(path, archive.error()), code(ExitCode::Failure);
        ++imported;
    }
    console::writeText(QStringLiteral("-"),
                       QStringLiteral("imported %1, already in the archive %2, failed %3\n")
                           .arg(imported)
                           .arg(skipped)
                           .arg(failed));
    // The summary is always printed. Any failed file makes the exit code Failure even when others
    // were imported, while skipped files are not failures.
    return failed > 0 ? code(ExitCode::Failure) : code(ExitCode::Success);
}

} // namespace

int runArchiveCommand(const CliOptions &options, const QString &home) {
    const std::unique_ptr<Archive> archive = openArchive(options);
    if (!archive)
        return code(ExitCode::Failure);
    const QStringList &a = options.archiveArguments;
    // value(0) gives an empty string when no argument follows. Any word other than the first four
    // falls through to import, and the parser admits only the five names.
    const QString sub = a.value(0);
    if (sub == u"list")
        return list(*archive, a.value(1));
    if (sub == u"show")
        return show(*archive, a.value(1));
    if (sub == u"diff")
        return diff(*archive, a.value(1), a.value(2));
    if (sub == u"export")
        return exportBuffer(*archive, a.value(1), a.value(2));
    return importFolder(*archive, a.value(1), home);
}
