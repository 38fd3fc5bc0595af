// The exports of the check group module tlechgr.
#include "elements/contract/tleclassregistry.h"
#include "elements/contract/tleexports.h"
#include "elements/tlechgr/tlechgr.h"

using namespace Qt::StringLiterals;

// Lets TLEClassRegistry create the element under the class name that GetDllClass reports, as the
// test checks with contains() and create().
TLE_REGISTER_ELEMENT(TLEChGr)

namespace {

const QString kItems = u"AItemList"_s;

} // namespace

void GetDllClass(QString &className) {
    className = u"TLEChGr"_s;
}

int GetCType() {
    // Reports 0, the same value the combo and tariff schedule modules return.
    return 0;
}

void GetPropList(QStringList *captions) {
    // Each line is a property name, '=', and the caption shown for it.
    tleSetLines(captions,
                {u"AItemList=Список"_s, u"Binary=Двоичный"_s, u"BorderStyle=Стиль"_s,
                 u"Color=Цвет"_s, u"Columns=Столбцов"_s, u"Ctl3D=3D"_s, u"DigitCount=Кол-во цифр"_s,
                 u"ParentCB=Родитель"_s, u"Hint=Подсказка"_s, u"Height=Высота"_s, u"Left=Слева"_s,
                 u"Width=Ширина"_s, u"Top=Сверху"_s, u"Font=Шрифт"_s});
}

int SetButton(TLEPaletteRecord &record) {
    return tleFillPalette(record, u"TLEChGr|Создание настройки"_s, u"TLECHGR"_s);
}

void GetStringsList(QStringList *names) {
    tleSetLines(names, {kItems});
}

// Replacing the options also puts them into the list, all unchecked.
void SetListData(bool read, const QString &propertyName, TLEElement *element, QStringList &lines) {
    auto *options = qobject_cast<TLEChGr *>(element);
    // Reading empties the output first, so a wrong element or property name yields an empty list
    // instead of the caller's old lines.
    if (read)
        lines.clear();
    if (!options || propertyName != kItems)
        return;
    // Writing goes through setItemList, which rebuilds the visible rows.
    if (read)
        lines = options->itemList();
    else
        options->setItemList(lines);
}

bool GetData(const QString &prefix, const QString &suffix, TLEElement *element, QStringList &lines,
             bool save) {
    auto *options = qobject_cast<TLEChGr *>(element);
    // Any other element class gives false and appends nothing.
    return options && options->gather(prefix, suffix, lines, save);
}

bool SetData(TLEElement *element, QStringList &values) {
    auto *options = qobject_cast<TLEChGr *>(element);
    // take() only reads the first entry, so values comes back unchanged, as the round-trip test
    // asserts.
    return options && options->take(values);
}
