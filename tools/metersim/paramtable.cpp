/*
 * Turns a meter type's parameter table text into a ParamTable. parse walks the lines: it takes @
 * directives into the type, maker and speed, and hands each other line, split at tabs, to
 * parseRow, which checks the address and flags and converts each value from UTF-8 to Windows-1251.
 * The first bad line ends the parse with origin and line number. load reads the file under a size
 * limit and then parses. find and replaceValues look rows up by exact address.
 */
#include "metersim/paramtable.h"

#include "common/cp1251.h"
#include "common/safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString fault(const QString &origin, int line, const QString &why) {
    return QStringLiteral("%1:%2: %3").arg(origin).arg(line).arg(why);
}

// An address is 1 to 16 printable ASCII characters without spaces or parentheses, because a value
// goes on the line as ADDR(value): "1.8.0" passes, while "A B" and "X(1)" do not.
bool validAddress(QByteArrayView address) {
    if (address.isEmpty() || address.size() > 16)
        return false;
    for (char c : address) {
        if (c <= ' ' || c == '(' || c == ')' || c > '~')
            return false;
    }
    return true;
}

std::optional<ParamRow> parseRow(const QList<QByteArray> &fields, QString *why) {
    if (fields.size() < 4) {
        *why = QStringLiteral("a parameter row needs ADDR, FLAGS, SECTION and a value");
        return std::nullopt;
    }
    ParamRow row;
    row.address = fields[0];
    if (!validAddress(row.address)) {
        *why = QStringLiteral("bad address");
        return std::nullopt;
    }
    // "-" means no flags and "RW" sets both; a repeated letter such as "RR" is accepted and
    // changes nothing more.
    if (fields[1] != "-") {
        for (char flag : fields[1]) {
            if (flag == 'R')
                row.readout = true;
            else if (flag == 'W')
                row.writable = true;
            else {
                *why = QStringLiteral("unknown flag '%1'").arg(QLatin1Char(flag));
                return std::nullopt;
            }
        }
    }
    row.section = fields[2];
    // Every field from the fourth on is one value, in order, so a row always holds at least one.
    for (qsizetype i = 3; i < fields.size(); ++i) {
        // The table is UTF-8; the meter sends Windows-1251.
        const std::optional<QByteArray> value = cp1251::encode(QString::fromUtf8(fields[i]));
        if (!value) {
            *why = QStringLiteral("a value with a character Windows-1251 does not have");
            return std::nullopt;
        }
        row.values.append(*value);
    }
    return row;
}

} // namespace

ParamTable::Result ParamTable::parse(QByteArrayView text, const QString &origin) {
    ParamTable table;
    // Splitting at '\n' and then chopping a trailing '\r' accepts both LF and CRLF files; reported
    // line numbers count from 1.
    const QList<QByteArray> lines = text.toByteArray().split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QByteArray line = lines[n];
        if (line.endsWith('\r'))
            line.chop(1);
        const int lineNo = int(n + 1);
        // A comment needs '#' as its very first byte; a line with leading blanks before '#' is
        // read as a parameter row.
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('@')) {
            // simplified collapses runs of blanks, so "@speed   5" gives the words "@speed" and
            // "5". More than one value, as in "@maker ABC D", leaves value empty and fails. A
            // directive that appears again overwrites the earlier one.
            const QList<QByteArray> words = line.simplified().split(' ');
            const QByteArray value = words.size() == 2 ? words[1] : QByteArray();
            if (words[0] == "@type" && !value.isEmpty())
                table.mType = value;
            else if (words[0] == "@maker" && value.size() == 3)
                table.mMaker = value;
            else if (words[0] == "@speed" && value.size() == 1 && value[0] >= '0' &&
                     value[0] <= '6')
                table.mSpeed = value[0] - '0';
            else
                return {std::nullopt, fault(origin, lineNo, QStringLiteral("bad directive"))};
            continue;
        }
        QString why;
        std::optional<ParamRow> row = parseRow(line.split('\t'), &why);
        if (!row)
            return {std::nullopt, fault(origin, lineNo, why)};
        // find scans every row kept so far, so each address must be new to the whole table.
        if (table.find(row->address))
            return {std::nullopt, fault(origin, lineNo, QStringLiteral("duplicate address"))};
        table.mRows.append(std::move(*row));
    }
    if (table.mType.isEmpty() || table.mMaker.isEmpty())
        return {std::nullopt, fault(origin, 0, QStringLiteral("@type and @maker are required"))};
    return {std::move(table), QString()};
}

ParamTable::Result ParamTable::load(const QString &path) {
    const FileContent read = readFileLimited(path, kMaxFileBytes);
    if (!read.result.ok())
        return {std::nullopt, QStringLiteral("%1: %2").arg(path, read.result.describe())};
    return parse(read.bytes, path);
}

// A set VELKORA_PARAMS wins even if that folder does not exist. The program's Config/Params is
// used only with a running QCoreApplication and when it is a directory. Otherwise the compiled-in
// VELKORA_SOURCE_PARAMS is used.
QString ParamTable::defaultFolder() {
    const QString fromEnv = qEnvironmentVariable("VELKORA_PARAMS");
    if (!fromEnv.isEmpty())
        return fromEnv;
    if (QCoreApplication::instance()) {
        const QString home =
            QCoreApplication::applicationDirPath() + QStringLiteral("/Config/Params");
        if (QFileInfo(home).isDir())
            return home;
    }
    return QStringLiteral(VELKORA_SOURCE_PARAMS);
}

// For example, folder "/x" and type "abc" give "/x/abc.txt".
QString ParamTable::pathOf(const QString &folder, const QString &type) {
    return QDir(folder).filePath(type + QStringLiteral(".txt"));
}

const ParamRow *ParamTable::find(QByteArrayView address) const {
    for (const ParamRow &row : mRows) {
        if (row.address == address)
            return &row;
    }
    return nullptr;
}

// Only the first row with this address changes; parse keeps addresses unique.
bool ParamTable::replaceValues(QByteArrayView address, QList<QByteArray> values) {
    for (ParamRow &row : mRows) {
        if (row.address == address) {
            row.values = std::move(values);
            return true;
        }
    }
    return false;
}
