// The exports of the tariff schedule module tlegrf.
#include "elements/contract/tleclassregistry.h"
#include "elements/contract/tleexports.h"
#include "elements/tlegrf/tlegrf.h"

using namespace Qt::StringLiterals;

// Lets TLEClassRegistry create the element under the class name that GetDllClass reports.
TLE_REGISTER_ELEMENT(TLEGRF)

namespace {

// The only list property GetStringsList names and the only one SetListData acts on.
const QString kTarifNames = u"ATarifList"_s;

} // namespace

void GetDllClass(QString &className) {
    className = u"TLEGRF"_s;
}

int GetCType() {
    // Reports 0, the same value the check group and combo modules return.
    return 0;
}

void GetPropList(QStringList *captions) {
    // Each line is a property name, '=', and the caption shown for it.
    tleSetLines(captions,
                {u"ATarifList=Названия тарифов"_s, u"AddTarif=Полный формат"_s,
                 u"ParentCB=Родитель"_s, u"ProgCount=Кол-во программ"_s, u"RowCnt=Кол-во строк"_s,
                 u"Height=Высота"_s, u"Left=Слева"_s, u"Width=Ширина"_s, u"Top=Сверху"_s,
                 u"Hint=Подсказка"_s, u"IncTarif=Смещение тарифа"_s});
}

int SetButton(TLEPaletteRecord &record) {
    return tleFillPalette(record, u"TLEGRF|Создание графиков тарификации"_s, u"TLEGRF"_s);
}

void GetStringsList(QStringList *names) {
    tleSetLines(names, {kTarifNames});
}

// Replacing the tariff names clears every schedule.
void SetListData(bool read, const QString &propertyName, TLEElement *element, QStringList &lines) {
    auto *schedules = qobject_cast<TLEGRF *>(element);
    // Reading empties the output first, so a wrong element or property name yields an empty list
    // instead of the caller's old lines.
    if (read)
        lines.clear();
    if (!schedules || propertyName != kTarifNames)
        return;
    if (read)
        lines = schedules->tarifList();
    else
        schedules->setTarifList(lines);
}

bool GetData(const QString &prefix, const QString &suffix, TLEElement *element, QStringList &lines,
             bool save) {
    auto *schedules = qobject_cast<TLEGRF *>(element);
    // Any other element class gives false and appends nothing.
    return schedules && schedules->gather(prefix, suffix, lines, save);
}

bool SetData(TLEElement *element, QStringList &values) {
    auto *schedules = qobject_cast<TLEGRF *>(element);
    // Any other element class gives false without calling take().
    return schedules && schedules->take(values);
}
