/*
 * Keeps the main window's answer-line buffer and moves it to and from a Windows-1251 file whose
 * first line is the meter type and whose remaining lines are the answers. load(path) only reads
 * the file and hands its lines to load(QStringList), which is where the buffer's fields change on
 * a load. save writes the same layout, so a saved buffer loads back unchanged. identifier,
 * suggestedFileName and the two free lookups find a value by the address that a key of the
 * description's DATA section names.
 */
#include "velkora/core/session/databuffer.h"

#include "common/description/answerlines.h"
#include "common/description/cp1251file.h"
#include "common/description/meterdescription.h"
#include "common/metertypename.h"

#include <QRegularExpression>

#include <algorithm>

bool DataBuffer::save(const QString &path) {
    // The type goes first because load takes the first line as the type.
    if (!cp1251file::writeLines(path, QStringList{meterType} + lines))
        return false;
    modified = false;
    return true;
}

QString BufferLoad::message(const QString &path) const {
    QString reason;
    switch (status) {
    case Status::Loaded:
        // A clean load gives an empty message, so callers can show whatever is not empty.
        if (malformedLines == 0)
            return {};
        return QStringLiteral("Строк неверного вида в файле данных: ") +
               QString::number(malformedLines) + QStringLiteral("\r\n") + path;
    case Status::Unreadable:
        reason = file.error == FileResult::Error::Missing
                     ? QStringLiteral("Файл не найден!")
                     : QStringLiteral("Файл не прочитан: ") + file.describe();
        break;
    case Status::NoAnswerLines:
        reason = QStringLiteral("В файле нет ни одной строки данных счетчика!");
        break;
    }
    return QStringLiteral("ERR520\r\nОшибочный формат данных!\r\n") + path +
           QStringLiteral("\r\n") + reason;
}

bool DataBuffer::isAnswerLine(const QString &line) {
    // Nothing before the bracket may be a bracket or control character; the value may hold
    // brackets. "1.8.0(12.5*kWh)" and "(5)" match, "abc" and "A)(1)" do not.
    static const QRegularExpression form(
        QStringLiteral("^[^()\\x00-\\x1f]*\\([^\\x00-\\x1f]*\\)$"));
    return form.match(line).hasMatch();
}

BufferLoad DataBuffer::load(const QString &path) {
    BufferLoad result;
    std::optional<QStringList> read = cp1251file::readLines(path, &result.file);
    if (!read) {
        result.status = BufferLoad::Status::Unreadable;
        return result;
    }
    return load(std::move(*read));
}

// Taken by value, so takeFirst does not touch the caller's list.
BufferLoad DataBuffer::load(QStringList fileLines) {
    BufferLoad result;
    if (fileLines.isEmpty()) {
        result.status = BufferLoad::Status::NoAnswerLines;
        return result;
    }
    const QString type = fileLines.takeFirst();
    const auto answers =
        std::count_if(fileLines.cbegin(), fileLines.cend(), &DataBuffer::isAnswerLine);
    if (answers == 0) {
        result.status = BufferLoad::Status::NoAnswerLines;
        return result;
    }
    // Example: ["X", "1(2)", "junk"] gives type "X", one answer and one malformed line, and both
    // lines are kept.
    result.malformedLines = int(fileLines.size() - answers);
    meterType = type;
    lines = std::move(fileLines);
    filled = true;
    modified = false;
    return result;
}

QString DataBuffer::identifier(const QString &home) const {
    // Only plain type names are looked up in the home; any other type gives no identifier.
    if (!metertypename::isPlain(meterType))
        return {};
    return meterIdentifier(MeterDescription::ofType(home, meterType), lines);
}

QString DataBuffer::suggestedFileName(const QString &home, const QString &suffix,
                                      QDate date) const {
    QStringList parts;
    // Blank parts are skipped, so a buffer without an identifier gives "type_date".
    for (const QString &part : {meterType, identifier(home)})
        if (!part.trimmed().isEmpty())
            parts.append(part.trimmed());
    parts.append(date.toString(QStringLiteral("yyyy-MM-dd")));
    QString name = parts.join(QLatin1Char('_'));
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    name.replace(unsafe, QStringLiteral("-"));
    // Cut to 120 characters before the dot, so the suffix is never lost; "A/B" becomes "A-B"
    // above.
    return name.left(120) + QLatin1Char('.') + suffix;
}

namespace {

// The value read for the address that key `key` of section DATA names; empty when there is none.
QString valueOfDataKey(const MeterDescription &description, const QStringList &lines,
                       QStringView key) {
    const QString address = description.text(u"DATA", key);
    // Returning here keeps an empty address from matching a line of the form (value).
    if (address.isEmpty())
        return {};
    const AnswerLines parsed = parseAnswerLines(lines);
    // All lines are parsed on each lookup, and the first line with the address wins.
    const qsizetype at = parsed.addresses.indexOf(address);
    return at < 0 ? QString() : parsed.values[at];
}

} // namespace

QString meterIdentifier(const MeterDescription &description, const QStringList &lines) {
    return valueOfDataKey(description, lines, u"IDEN");
}

QString meterSerialNumber(const MeterDescription &description, const QStringList &lines) {
    return valueOfDataKey(description, lines, u"SNUM");
}
