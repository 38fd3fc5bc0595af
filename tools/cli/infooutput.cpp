#include "infooutput.h"

#include "valfmt/valfmt.h"

#include <array>
#include <QJsonArray>

namespace {

const QString kNoData = QStringLiteral("нет данных");
const QString kTypeCaption = QStringLiteral("Тип счетчика:");
const std::array<const char *, MeterDescription::kInfoCount> kCaptions{
    "Идентификатор:", "Заводской номер", "Модель:",
    "Текущая дата:",  "Текущее время:",  "Состояние счетчика:"};
constexpr int kModel = 2;
constexpr int kState = 5;

InfoField fieldOf(const MeterDescription &description, int index, const QString &answer) {
    const QString entry = answer == MeterDescription::kNoRequest ? kNoData : answer;
    const qsizetype open = entry.indexOf(QLatin1Char('('));
    InfoField field{QString::fromUtf8(kCaptions[std::size_t(index)]),
                    open < 0 ? QString() : entry.left(open),
                    entry.mid(open + 1),
                    {}};
    if (field.raw.endsWith(QLatin1Char(')')))
        field.raw.chop(1);
    if (index == kState) {
        field.shown = {field.raw};
        ReChangeListData(nullptr, description, field.address, field.shown);
        return field;
    }
    QString value = field.raw;
    ReChangeStrData(nullptr, description, field.address.isEmpty() ? field.raw : field.address,
                    value);
    field.shown = {index == kModel && field.raw != kNoData
                       ? QLatin1Char('(') + field.raw + QStringLiteral(")    ") + value
                       : value};
    return field;
}

} // namespace

QList<InfoField> infoFields(const MeterDescription &description, const QStringList &answers) {
    QList<InfoField> fields;
    for (int i = 0; i < MeterDescription::kInfoCount; ++i)
        fields.append(fieldOf(description, i, answers.value(i, MeterDescription::kNoRequest)));
    return fields;
}

QString infoText(const InfoOutput &info) {
    QString text = kTypeCaption + QLatin1Char(' ') + info.meterType + QLatin1Char('\n');
    for (const InfoField &field : info.fields) {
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
    if (info.fields.isEmpty() || info.fields.first().address.isEmpty())
        return {};
    return info.fields.first().raw;
}
