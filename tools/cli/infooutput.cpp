/*
 * Renders an information session's result, as lines of text or as a JSON object. The identifier
 * shown in the JSON is the first field's raw value, and only when that field has an address.
 */
#include "infooutput.h"

#include <QJsonArray>

QString infoText(const InfoOutput &info) {
    QString text = infoTypeCaption() + QLatin1Char(' ') + info.meterType + QLatin1Char('\n');
    for (const InfoField &field : info.fields) {
        // A one-line field goes on its caption's line, except for the last field, which always
        // lists its lines indented under the caption. A field with no lines prints its caption
        // alone.
        if (field.shown.size() == 1 && &field != &info.fields.last()) {
            text += field.caption + QLatin1Char(' ') + field.shown.first() + QLatin1Char('\n');
            continue;
        }
        text += field.caption + QLatin1Char('\n');
        for (const QString &line : field.shown)
            text += QLatin1Char('\t') + line + QLatin1Char('\n');
    }
    return text;
}

QJsonObject infoJson(const InfoOutput &info) {
    QJsonArray fields;
    for (const InfoField &field : info.fields)
        fields.append(
            QJsonObject{{QStringLiteral("caption"), field.caption},
                        {QStringLiteral("address"), field.address},
                        {QStringLiteral("raw"), field.raw},
                        {QStringLiteral("shown"), QJsonArray::fromStringList(field.shown)}});
    return {{QStringLiteral("port"), info.port},
            {QStringLiteral("meterType"), info.meterType},
            {QStringLiteral("identifier"), infoIdentifier(info)},
            {QStringLiteral("fields"), fields}};
}

QString infoIdentifier(const InfoOutput &info) {
    // The first field is taken as the identifier; an empty address there means it was not read, so
    // the result is empty.
    if (info.fields.isEmpty() || info.fields.first().address.isEmpty())
        return {};
    return info.fields.first().raw;
}
