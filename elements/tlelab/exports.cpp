// The exports of the report label module tlelab.
#include "elements/contract/tleclassregistry.h"
#include "elements/contract/tleexports.h"
#include "elements/tlelab/tlelabel.h"

using namespace Qt::StringLiterals;

TLE_REGISTER_ELEMENT(TLELabel)

void GetDllClass(QString &className) {
    className = u"TLELabel"_s;
}

int GetCType() {
    return 1;
}

void GetPropList(QStringList *captions) {
    tleSetLines(captions,
                {u"Address=Адрес"_s, u"AddAddr=Доп. идент."_s, u"Caption=Текст"_s,
                 u"Height=Высота"_s, u"Left=Слева"_s, u"Width=Ширина"_s, u"Top=Сверху"_s,
                 u"Hint=Подсказка"_s, u"Number=Номер параметра"_s, u"SIndex=Гр. начало"_s,
                 u"SCount=Гр. количество"_s, u"SSeparator=Разделитель"_s, u"Font=Шрифт"_s,
                 u"(TFont)=(параметры)"_s, u"AutoSize=Авторазмер"_s, u"Alignment=Выравнивание"_s});
}

int SetButton(TLEPaletteRecord &record) {
    return tleFillPalette(record, u"TLELabel|Создание сообщения"_s, u"TLELL"_s);
}

int GetQRType() {
    return rkLine;
}

// The view takes the label's look and its caption; the report builder replaces the caption by
// the read value when the label has an address.
int ReCreateQR(TLEElement *element, TLEReportView *view) {
    const auto *label = qobject_cast<const TLELabel *>(element);
    TLETextView *text = view ? view->textView() : nullptr;
    if (!label || !text)
        return rkLine;
    text->setFont(label->elementFont());
    text->lines().append(label->caption());
    text->setAlignment(label->alignment());
    if (label->autoSize())
        text->setAutoSize(true);
    return rkLine;
}
