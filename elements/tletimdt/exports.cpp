// The exports of the time/date module tletimdt. SetData takes a time or date that a program file
// gives: the element then writes it instead of the computer's clock.
#include "elements/contract/tleclassregistry.h"
#include "elements/contract/tleexports.h"
#include "elements/tletimdt/tletimdt.h"

using namespace Qt::StringLiterals;

TLE_REGISTER_ELEMENT(TLETimDt)

void GetDllClass(QString &className) {
    className = u"TLETimDt"_s;
}

int GetCType() {
    return 0;
}

void GetPropList(QStringList *captions) {
    tleSetLines(captions, {u"Height=Высота"_s, u"Left=Слева"_s, u"Width=Ширина"_s, u"Top=Сверху"_s,
                           u"Hint=Подсказка"_s, u"ParentCB=Родитель"_s, u"TimeDate=Время/Дата"_s,
                           u"tdTime=Время"_s, u"tdDate=Дата"_s});
}

int SetButton(TLEPaletteRecord &record) {
    return tleFillPalette(record, u"TLETimDt|Создание даты/времени"_s, u"TLETIMDT"_s);
}

bool GetData(const QString &prefix, const QString &suffix, TLEElement *element, QStringList &lines,
             bool save) {
    auto *timeDate = qobject_cast<TLETimDt *>(element);
    return timeDate && timeDate->gatherValue(prefix, suffix, lines, save);
}

bool SetData(TLEElement *element, QStringList &values) {
    auto *timeDate = qobject_cast<TLETimDt *>(element);
    return timeDate && timeDate->take(values);
}
