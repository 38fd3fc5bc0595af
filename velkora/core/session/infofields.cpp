/*
 * Turns the session's INFO answers into the information window's fields. infoFields asks fieldOf
 * for each of the kInfoCount positions. fieldOf splits an answer of the form ADDR(value) into
 * address and raw value, then formats it through valfmt using the description.
 */
#include "velkora/core/session/infofields.h"

#include "common/description/meterdescription.h"
#include "valfmt/valfmt.h"

#include <array>

namespace {

const QString kNoData = QStringLiteral("нет данных");
const std::array<const char *, MeterDescription::kInfoCount> kCaptions{
    "Идентификатор:", "Заводской номер", "Модель:",
    "Текущая дата:",  "Текущее время:",  "Состояние счетчика:"};
constexpr int kModel = 2;
constexpr int kState = 5;

InfoField fieldOf(const MeterDescription &description, int index, const QString &answer) {
    // A position that was not read, which is also the default for a missing answer, shows as "нет
    // данных". With no "(", open is -1, so the address stays empty and mid(0) keeps the whole
    // entry as raw.
    const QString entry = answer == MeterDescription::kNoRequest ? kNoData : answer;
    const qsizetype open = entry.indexOf(QLatin1Char('('));
    InfoField field{QString::fromUtf8(kCaptions[std::size_t(index)]),
                    open < 0 ? QString() : entry.left(open),
                    entry.mid(open + 1),
                    {}};
    if (field.raw.endsWith(QLatin1Char(')')))
        field.raw.chop(1);
    // The meter state is formatted as a list, which can give several lines.
    if (index == kState) {
        field.shown = {field.raw};
        ReChangeListData(nullptr, description, field.address, field.shown);
        return field;
    }
    QString value = field.raw;
    // The formatter gets the address, or the raw value when there is no address.
    ReChangeStrData(nullptr, description, field.address.isEmpty() ? field.raw : field.address,
                    value);
    // The model shows its raw answer in parentheses, then four blanks, then the formatted value.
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

QString infoTypeCaption() {
    return QStringLiteral("Тип счетчика:");
}
