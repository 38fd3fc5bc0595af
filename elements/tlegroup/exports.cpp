// The exports of the bit group module tlegroup. The module has no palette bitmap.
#include "elements/contract/tleclassregistry.h"
#include "elements/contract/tleexports.h"
#include "elements/tlegroup/tlegroup.h"

using namespace Qt::StringLiterals;

// Registers TLEGroup with the class registry and answers the module's exported calls: class name,
// control type, property captions, palette entry and the two list properties. SetListData, GetData
// and SetData take a generic TLEElement and cast it to TLEGroup. They do nothing for any other
// element. GetData and SetData hand the value coding to gather() and take().
TLE_REGISTER_ELEMENT(TLEGroup)

namespace {

// The two list properties that are edited as line lists. GetStringsList reports them in this
// order.
const QString kItems = u"AItemList"_s;
const QString kNames = u"AGroupName"_s;

} // namespace

void GetDllClass(QString &className) {
    className = u"TLEGroup"_s;
}

int GetCType() {
    return 1;
}

// "CheckIndex" is offered twice, as the designer has always listed it.
void GetPropList(QStringList *captions) {
    tleSetLines(captions, {u"Height=Высота"_s,
                           u"Left=Слева"_s,
                           u"Width=Ширина"_s,
                           u"Top=Сверху"_s,
                           u"Hint=Подсказка"_s,
                           u"BoxWidth=Ширина групп"_s,
                           u"BoxCount=Кол-во групп"_s,
                           u"AItemList=Пункты групп"_s,
                           u"AGroupName=Названия групп"_s,
                           u"BoxRadio=Одинарный выбор"_s,
                           u"NullCheck=Пустая группа"_s,
                           u"Grres=Раздельный результат"_s,
                           u"GrSep=Разделитель групп"_s,
                           u"BoolCheck=Двоичная группа"_s,
                           u"ResBool=Двоичный результат"_s,
                           u"CheckIndex=Индекс"_s,
                           u"BitCount=Бит в группе"_s,
                           u"CheckIndex=Смещение"_s,
                           u"ParentCB=Управление"_s,
                           u"Trend=Направление"_s});
}

int SetButton(TLEPaletteRecord &record) {
    return tleFillPalette(record, u"TLEGroup|Создание группы"_s, QString());
}

void GetStringsList(QStringList *names) {
    tleSetLines(names, {kItems, kNames});
}

// On read the lines are cleared first, so a non-group element or an unknown property name reads
// back as an empty list. On write, those same cases leave both the lines and the element
// untouched.
void SetListData(bool read, const QString &propertyName, TLEElement *element, QStringList &lines) {
    auto *group = qobject_cast<TLEGroup *>(element);
    if (read)
        lines.clear();
    if (!group)
        return;
    if (propertyName == kItems) {
        if (read)
            lines = group->itemList();
        else
            group->setItemList(lines);
    } else if (propertyName == kNames) {
        if (read)
            lines = group->groupName();
        else
            group->setGroupName(lines);
    }
}

// The trailing flag is ignored, and the value always comes back as exactly one line.
bool GetData(const QString &prefix, const QString &suffix, TLEElement *element, QStringList &lines,
             bool) {
    auto *group = qobject_cast<TLEGroup *>(element);
    if (!group)
        return false;
    group->gather(prefix, suffix, lines);
    return true;
}

// Returns false both for an element that is not a TLEGroup and for an empty value list. In neither
// case does it change anything.
bool SetData(TLEElement *element, QStringList &values) {
    auto *group = qobject_cast<TLEGroup *>(element);
    return group && group->take(values);
}
