// The exports of the season program module tleseson.
#include "elements/contract/tleclassregistry.h"
#include "elements/contract/tleexports.h"
#include "elements/tleseson/tleseson.h"

using namespace Qt::StringLiterals;

// Adds TLESeson to the class registry.
TLE_REGISTER_ELEMENT(TLESeson)

namespace {

// The only string-list property of the module: GetStringsList reports it and SetListData acts on
// no other name.
const QString kCaptions = u"AItemList"_s;

} // namespace

void GetDllClass(QString &className) {
    className = u"TLESeson"_s;
}

int GetCType() {
    return 0;
}

void GetPropList(QStringList *captions) {
    tleSetLines(captions,
                {u"ColCnt=Кол-во колонок"_s, u"ParentCB=Родитель"_s, u"ProgCount=Кол-во программ"_s,
                 u"RowCnt=Кол-во строк"_s, u"Height=Высота"_s, u"Left=Слева"_s, u"Width=Ширина"_s,
                 u"Top=Сверху"_s, u"Hint=Подсказка"_s, u"AItemList=Дни"_s});
}

int SetButton(TLEPaletteRecord &record) {
    return tleFillPalette(record, u"TLESeson|Создание сезонов"_s, u"TLESESON"_s);
}

void GetStringsList(QStringList *names) {
    tleSetLines(names, {kCaptions});
}

// The row captions: replacing them rewrites the header column.
void SetListData(bool read, const QString &propertyName, TLEElement *element, QStringList &lines) {
    auto *seasons = qobject_cast<TLESeson *>(element);
    // When reading, lines is emptied before any check, so an unknown element or property name
    // reads as an empty list.
    if (read)
        lines.clear();
    if (!seasons || propertyName != kCaptions)
        return;
    // Reading replaces lines with the row captions; writing hands lines to setItemList, which
    // rewrites the grid's header column.
    if (read)
        lines = seasons->itemList();
    else
        seasons->setItemList(lines);
}

// The save flag is ignored, so saving and sending gather the same checked values.
bool GetData(const QString &prefix, const QString &suffix, TLEElement *element, QStringList &lines,
             bool) {
    auto *seasons = qobject_cast<TLESeson *>(element);
    return seasons && seasons->gather(prefix, suffix, lines);
}

bool SetData(TLEElement *element, QStringList &values) {
    auto *seasons = qobject_cast<TLESeson *>(element);
    // take removes the values it uses from the list; values beyond the program count stay on it.
    return seasons && seasons->take(values);
}
