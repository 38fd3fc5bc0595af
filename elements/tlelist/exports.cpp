// The exports of the report list module tlelist.
#include "elements/contract/tleclassregistry.h"
#include "elements/contract/tleexports.h"
#include "elements/tlelist/tlelistbox.h"

using namespace Qt::StringLiterals;

// Registers the class so that TLEClassRegistry::create("TLEListBox") can build it.
TLE_REGISTER_ELEMENT(TLEListBox)

void GetDllClass(QString &className) {
    className = u"TLEListBox"_s;
}

int GetCType() {
    return 2;
}

// Eighteen name=caption pairs, the count the module test expects.
void GetPropList(QStringList *captions) {
    tleSetLines(captions,
                {u"AutoSize=Авторазмер"_s, u"Address=Адрес"_s, u"AddAddr=Доп. идент."_s,
                 u"CNumber=Количество"_s, u"Font=Шрифт"_s, u"Height=Высота"_s, u"Left=Слева"_s,
                 u"(TFont)=(параметры)"_s, u"Width=Ширина"_s, u"Hint=Подсказка"_s, u"Top=Сверху"_s,
                 u"Number=Номер"_s, u"SCount=Гр. количество"_s, u"SIndex=Гр. номер"_s,
                 u"SSeparator=Разделитель"_s, u"Text=Текст"_s, u"Color=Цвет"_s, u"Size=Размер"_s});
}

int SetButton(TLEPaletteRecord &record) {
    return tleFillPalette(record, u"TLEListBox|Создание списка"_s, u"TLELB"_s);
}

int GetQRType() {
    return rkLines;
}

// The view takes the element's font and wraps long lines; the report builder fills it.
int ReCreateQR(TLEElement *element, TLEReportView *view) {
    // The cast gives null for other element kinds, such as a label, and text is null when the view
    // has no text view. Either way nothing is touched and rkLines is still returned.
    const auto *list = qobject_cast<const TLEListBox *>(element);
    TLETextView *text = view ? view->textView() : nullptr;
    if (!list || !text)
        return rkLines;
    text->setFont(list->elementFont());
    // The lines themselves are left empty here.
    text->setWordWrap(true);
    return rkLines;
}
