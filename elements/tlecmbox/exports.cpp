// The exports of the combo module tlecmbox.
#include "elements/contract/tleclassregistry.h"
#include "elements/contract/tleexports.h"
#include "elements/tlecmbox/tlecmbox.h"

using namespace Qt::StringLiterals;

// Lets TLEClassRegistry create the element under the class name that GetDllClass reports.
TLE_REGISTER_ELEMENT(TLECmbox)

namespace {

// The one list-valued property the designer edits.
const QString kItemListName = u"SItemList"_s;

} // namespace

void GetDllClass(QString &className) {
    className = u"TLECmbox"_s;
}

int GetCType() {
    return 0;
}

void GetPropList(QStringList *captions) {
    // Each line is a property name, '=', and the caption shown for it.
    tleSetLines(captions, {u"Increment=Смещение"_s, u"MaskValue=Кол-во поз."_s,
                           u"ParentCB=Родитель"_s, u"SItemList=Список"_s, u"Height=Высота"_s,
                           u"Left=Слева"_s, u"Width=Ширина"_s, u"Top=Сверху"_s, u"Hint=Подсказка"_s,
                           u"Font=Шрифт"_s, u"Color=Цвет"_s, u"NumData=Рез. индекс"_s});
}

int SetButton(TLEPaletteRecord &record) {
    return tleFillPalette(record, u"TLECmbox|Создание списка"_s, u"TLECMBOX"_s);
}

void GetStringsList(QStringList *names) {
    tleSetLines(names, {kItemListName});
}

void SetListData(bool read, const QString &propertyName, TLEElement *element, QStringList &lines) {
    auto *combo = qobject_cast<TLECmbox *>(element);
    // Reading empties the output first, so a wrong element or property name yields an empty list.
    if (read)
        lines.clear();
    if (!combo || propertyName != kItemListName)
        return;
    // Writing uses assignItemslist, which also refreshes the shown lines when ActSave is non-zero,
    // whereas the Itemslist property setter only stores them.
    if (read)
        lines = combo->itemslist();
    else
        combo->assignItemslist(lines);
}

bool GetData(const QString &prefix, const QString &suffix, TLEElement *element, QStringList &lines,
             bool save) {
    auto *combo = qobject_cast<TLECmbox *>(element);
    // Any other element class gives false and appends nothing.
    return combo && combo->gatherValue(prefix, suffix, lines, save);
}

bool SetData(TLEElement *element, QStringList &values) {
    auto *combo = qobject_cast<TLECmbox *>(element);
    // Unlike the check group, takeValue removes the value it used when it succeeds.
    return combo && combo->takeValue(values);
}
