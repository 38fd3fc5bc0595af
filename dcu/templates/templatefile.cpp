/*
 * Reads and writes template files as a stream of component records, one record per template, and
 * reads plain-text parameter lists. parse turns each record into a T_Password through the
 * name-to-member table kFields and then holds it to templatefields::problem. encode walks the same
 * table in the other direction and leaves out empty fields. load and save wrap these with
 * size-limited reading and atomic writing, and wrap each failure as ERR_DCU060 naming the path.
 * Because both directions use one table, every property that encode writes is one that parse
 * recognises.
 */
#include "dcu/templates/templatefile.h"

#include "common/cp1251.h"
#include "common/description/cp1251file.h"
#include "common/filemessages.h"
#include "dcu/templates/dcumessages.h"
#include "dcu/templates/templatefields.h"
#include "velkora/core/layouts/stream/streamparser.h"
#include "velkora/core/layouts/stream/streamwriter.h"

#include "common/safefile.h"

namespace templatefile {

namespace {

using Field = QString T_Password::*;
struct NamedField {
    const char *name;
    Field field;
};
// Maps each stream property name to its member; encode writes the properties in this order.
constexpr NamedField kFields[] = {
    {"Number", &T_Password::Number}, {"Ident", &T_Password::Ident}, {"Passw", &T_Password::Passw},
    {"CTime", &T_Password::CTime},   {"CDate", &T_Password::CDate}, {"Corti", &T_Password::Corti},
    {"MType", &T_Password::MType},   {"CList", &T_Password::CList},
};

QString at(qint64 offset) {
    return QStringLiteral("смещение %1: ").arg(offset);
}

std::variant<T_Password, QString> recordToTemplate(const StreamRecord &record) {
    if (record.className != kClassName)
        return at(record.classOffset) + QStringLiteral("запись класса ") +
               QString::fromLatin1(record.className);
    T_Password result;
    for (const StreamProperty &property : record.properties) {
        const NamedField *found = nullptr;
        // Every entry is compared; the names are distinct, so at most one matches.
        for (const NamedField &field : kFields)
            if (property.name == field.name)
                found = &field;
        if (!found)
            return at(property.offset) + QStringLiteral("неизвестное свойство ") +
                   QString::fromLatin1(property.name);
        if (!property.value.isString())
            return at(property.offset) + QStringLiteral("свойство ") +
                   QString::fromLatin1(property.name) + QStringLiteral(" не текст");
        // A property that appears twice keeps its last value.
        result.*(found->field) = cp1251::decode(property.value.bytes);
    }
    // This size check runs before templatefields::problem and uses the byte count the collector
    // would take.
    if (templatefields::blockBytes(dcutemplates::linesOf(result.CList)) > dcutemplates::kBlockLimit)
        return at(record.offset) + QStringLiteral("шаблон ") + result.Number +
               QStringLiteral(" больше 64K");
    return result;
}

} // namespace

std::variant<TemplateList, QString> parse(QByteArrayView data) {
    const StreamResult<std::vector<StreamRecord>> records = StreamParser::parseAll(data);
    if (!records)
        return records.error().message();
    TemplateList templates;
    for (const StreamRecord &record : *records) {
        auto one = recordToTemplate(record);
        if (auto *error = std::get_if<QString>(&one))
            return *error;
        const T_Password &read = std::get<T_Password>(one);
        // The message is prefixed with the record's offset and the template's 1-based position, so
        // the third record reads "шаблон 3 (number), ".
        if (const std::optional<QString> why = templatefields::problem(read))
            return at(record.offset) +
                   QStringLiteral("шаблон %1 (%2), ").arg(templates.size() + 1).arg(read.Number) +
                   *why;
        templates.append(read);
    }
    // An empty file would write an empty password block: nothing the user chose.
    if (templates.isEmpty())
        return QStringLiteral("в файле нет шаблонов");
    return templates;
}

std::variant<QByteArray, QString> encode(const TemplateList &templates) {
    std::vector<StreamRecord> records;
    for (const T_Password &t : templates) {
        StreamRecord record;
        record.className = kClassName;
        for (const NamedField &field : kFields) {
            const QString &value = t.*(field.field);
            // Empty fields are left out; parse leaves a missing property empty, so a round trip
            // keeps them empty.
            if (value.isEmpty())
                continue;
            const std::optional<QByteArray> bytes = cp1251::encode(value);
            // cp1251::encode yields nothing for a character with no Windows-1251 form; the message
            // names the template's number and the property.
            if (!bytes)
                return QStringLiteral("шаблон ") + t.Number + QStringLiteral(": свойство ") +
                       QString::fromLatin1(field.name) +
                       QStringLiteral(" содержит знак вне кодировки Windows-1251");
            record.properties.push_back({field.name, StreamValue::stringValue(*bytes)});
        }
        records.push_back(std::move(record));
    }
    StreamResult<QByteArray> bytes = encodeRecords(records);
    if (!bytes)
        return bytes.error().message();
    return *bytes;
}

std::variant<TemplateList, QString> load(const QString &path) {
    // A file over kMaxFileBytes is refused here, and readProblemText words the failure using that
    // same limit.
    const FileContent read = readFileLimited(path, kMaxFileBytes);
    if (!read.result.ok())
        return dcumessages::badTemplateFile(path, readProblemText(read.result, kMaxFileBytes));
    auto parsed = parse(read.bytes);
    if (auto *error = std::get_if<QString>(&parsed))
        return dcumessages::badTemplateFile(path, *error);
    return parsed;
}

std::optional<QString> save(const QString &path, const TemplateList &templates) {
    auto encoded = encode(templates);
    if (auto *error = std::get_if<QString>(&encoded))
        return dcumessages::badTemplateFile(path, *error);
    const FileResult written = writeFileAtomically(path, std::get<QByteArray>(encoded));
    if (!written.ok())
        return dcumessages::badTemplateFile(path, written.describe());
    return std::nullopt;
}

std::variant<QStringList, QString> loadParameterList(const QString &path) {
    FileResult result;
    const std::optional<QStringList> lines =
        cp1251file::readLines(path, &result, templatefields::kMaxListFileBytes);
    if (!lines)
        return dcumessages::badListFile(path,
                                        readProblemText(result, templatefields::kMaxListFileBytes));
    if (lines->isEmpty())
        return dcumessages::badListFile(path, QStringLiteral("файл пуст"));
    if (const std::optional<QString> why = templatefields::listProblem(*lines))
        return dcumessages::badListFile(path, *why);
    // A list beyond the limit gets the plain ERR_DCU080 message, without the path.
    if (templatefields::blockBytes(*lines) > dcutemplates::kBlockLimit)
        return dcumessages::kTooLarge;
    return *lines;
}

} // namespace templatefile
