#include "dcu/templates/templatefile.h"

#include "common/cp1251.h"
#include "dcu/templates/dcumessages.h"
#include "velkora/core/layouts/stream/streamparser.h"
#include "velkora/core/layouts/stream/streamwriter.h"

#include "common/safefile.h"
#include <QFile>

namespace templatefile {

namespace {

using Field = QString T_Password::*;
struct NamedField {
    const char *name;
    Field field;
};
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
        for (const NamedField &field : kFields)
            if (property.name == field.name)
                found = &field;
        if (!found)
            return at(property.offset) + QStringLiteral("неизвестное свойство ") +
                   QString::fromLatin1(property.name);
        if (!property.value.isString())
            return at(property.offset) + QStringLiteral("свойство ") +
                   QString::fromLatin1(property.name) + QStringLiteral(" не текст");
        result.*(found->field) = cp1251::decode(property.value.bytes);
    }
    if (!dcutemplates::withinLimit(dcutemplates::linesOf(result.CList)))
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
        templates.append(std::get<T_Password>(std::move(one)));
    }
    return templates;
}

std::variant<QByteArray, QString> encode(const TemplateList &templates) {
    std::vector<StreamRecord> records;
    for (const T_Password &t : templates) {
        StreamRecord record;
        record.className = kClassName;
        for (const NamedField &field : kFields) {
            const QString &value = t.*(field.field);
            if (value.isEmpty())
                continue;
            const std::optional<QByteArray> bytes = cp1251::encode(value);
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return dcumessages::badTemplateFile(path, file.errorString());
    auto parsed = parse(file.readAll());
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

} // namespace templatefile
