// The exports of the check box module tlecheck. A check box gives no value and takes none: the
// module has no GetData and no SetData.
#include "elements/contract/tleclassregistry.h"
#include "elements/contract/tleexports.h"
#include "elements/tlecheck/tlecheckbox.h"

using namespace Qt::StringLiterals;

TLE_REGISTER_ELEMENT(TLECheckBox)

void GetDllClass(QString &className) {
    className = u"TLECheckBox"_s;
}

int GetCType() {
    return 3;
}

void GetPropList(QStringList *captions) {
    tleSetLines(captions,
                {u"Address=Адрес"_s, u"Height=Высота"_s, u"Left=Слева"_s, u"Width=Ширина"_s,
                 u"Hint=Подсказка"_s, u"Top=Сверху"_s, u"Caption=Текст"_s, u"Font=Шрифт"_s,
                 u"Color=Цвет"_s, u"Acces=Доступ"_s});
}

int SetButton(TLEPaletteRecord &record) {
    return tleFillPalette(record, u"TLECheckBox|Создание заголовка"_s, u"TLECHECK"_s);
}
