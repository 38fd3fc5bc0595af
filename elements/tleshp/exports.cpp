// The exports of the report shape module tleshp.
#include "elements/contract/tleclassregistry.h"
#include "elements/contract/tleexports.h"
#include "elements/tleshp/tleshape.h"

using namespace Qt::StringLiterals;

// Registers TLEShape with the class registry so layouts can create it by name.
TLE_REGISTER_ELEMENT(TLEShape)

void GetDllClass(QString &className) {
    className = u"TLEShape"_s;
}

int GetCType() {
    return 0;
}

// Each entry maps a property or enumeration name to its Russian caption, the shape and style
// values included.
void GetPropList(QStringList *captions) {
    tleSetLines(captions,
                {u"Brush=Заливка"_s, u"Color=Цвет"_s, u"Style=Стиль"_s, u"Height=Высота"_s,
                 u"Left=Слева"_s, u"Pen=Линия"_s, u"Mode=Тип"_s, u"Width=Ширина"_s,
                 u"Shape=Форма"_s, u"Top=Сверху"_s, u"(TPen)=(параметры)"_s,
                 u"(TBrush)=(параметры)"_s, u"deEllipse=овал"_s, u"deHorLine=гор. линия"_s,
                 u"deRectangle=прямоугольник"_s, u"deVertLine=верт. линия"_s});
}

int SetButton(TLEPaletteRecord &record) {
    // Fills the palette record with the class name and hint, plus the TLESH resource name.
    return tleFillPalette(record, u"TLEShape|Создание разделителя"_s, u"TLESH"_s);
}

int GetQRType() {
    return rkShape;
}

// Lines print as rectangles filling the element's box: the report engine has no line shapes.
int ReCreateQR(TLEElement *element, TLEReportView *view) {
    // A null cast or missing view leaves the report view untouched, while rkShape is still
    // returned.
    const auto *shape = qobject_cast<const TLEShape *>(element);
    TLEShapeView *target = view ? view->shapeView() : nullptr;
    if (!shape || !target)
        return rkShape;
    // deRectangle and both line kinds map to Rectangle; only deEllipse gives Ellipse.
    target->setShape(shape->shape() == TLE::deEllipse ? TLEShapeView::Ellipse
                                                      : TLEShapeView::Rectangle);
    target->setFillColor(shape->brush().color);
    target->setFrameColor(shape->pen().color);
    target->setFrameWidth(shape->pen().width);
    return rkShape;
}
