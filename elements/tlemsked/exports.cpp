// The exports of the masked edit module tlemsked.
#include "elements/contract/tleclassregistry.h"
#include "elements/contract/tleexports.h"
#include "elements/tlemsked/tlemaskedit.h"

using namespace Qt::StringLiterals;

// Adds TLEMaskEdit to the class registry.
TLE_REGISTER_ELEMENT(TLEMaskEdit)

void GetDllClass(QString &className) {
    className = u"TLEMaskEdit"_s;
}

int GetCType() {
    return 1;
}

// Each caption pairs a property name with its label as "Name=Label"; the host gets them in this
// order.
void GetPropList(QStringList *captions) {
    tleSetLines(captions,
                {u"Height=Высота"_s, u"Left=Слева"_s, u"Width=Ширина"_s, u"Hint=Подсказка"_s,
                 u"Top=Сверху"_s, u"MaxValue=Максимум"_s, u"MinValue=Минимум"_s,
                 u"MaxLength=Макс. длина"_s, u"DigitValue=Число"_s, u"Separator=Разделитель"_s,
                 u"ParentCB=Связь"_s, u"LengthValue=Длина строки"_s, u"Space=Заполнение"_s,
                 u"SpaceFirst=Заполн. спереди"_s, u"MaskValue=Маска"_s, u"CheckValue=Фильтр"_s});
}

int SetButton(TLEPaletteRecord &record) {
    return tleFillPalette(record, u"TLEMaskEdit|Создание окна редактирования"_s, u"TLEMASK"_s);
}

// The save flag is passed on unchanged, so a saving call adds the raw text and returns false.
bool GetData(const QString &prefix, const QString &suffix, TLEElement *element, QStringList &lines,
             bool save) {
    // A null or foreign element fails the cast and gives false without touching lines.
    auto *edit = qobject_cast<TLEMaskEdit *>(element);
    return edit && edit->gatherValue(prefix, suffix, lines, save);
}

bool SetData(TLEElement *element, QStringList &values) {
    // Only a TLEMaskEdit takes a value; takeValue consumes the front of values.
    auto *edit = qobject_cast<TLEMaskEdit *>(element);
    return edit && edit->takeValue(values);
}
