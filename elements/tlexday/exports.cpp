// The exports of the exceptional days module tlexday. It has no list properties, so it exports
// neither GetStringsList nor SetListData.
#include "elements/contract/tleclassregistry.h"
#include "elements/contract/tleexports.h"
#include "elements/tlexday/tlexday.h"

using namespace Qt::StringLiterals;

TLE_REGISTER_ELEMENT(TLExday)

void GetDllClass(QString &className) {
    className = u"TLExday"_s;
}

int GetCType() {
    return 0;
}

void GetPropList(QStringList *captions) {
    tleSetLines(captions, {u"CellCount=Кол-во ячеек"_s, u"ColCount=Кол-во столбцов"_s,
                           u"GraphCount=Кол-во графиков"_s, u"ParentCB=Родитель"_s,
                           u"SpaceData=По умолчанию"_s, u"Height=Высота"_s, u"Left=Слева"_s,
                           u"Width=Ширина"_s, u"Top=Сверху"_s, u"Hint=Подсказка"_s});
}

int SetButton(TLEPaletteRecord &record) {
    return tleFillPalette(record, u"TLExday|Создание исключительных дней"_s, u"TLEXDAY"_s);
}

// A program file keeps only valid days too: the check does not depend on the save flag.
bool GetData(const QString &prefix, const QString &suffix, TLEElement *element, QStringList &lines,
             bool) {
    auto *days = qobject_cast<TLExday *>(element);
    return days && days->gather(prefix, suffix, lines);
}

bool SetData(TLEElement *element, QStringList &values) {
    auto *days = qobject_cast<TLExday *>(element);
    return days && days->take(values);
}
