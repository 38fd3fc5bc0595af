/*
 * Makes the flat bitmap buttons of the editing elements: tleBitmapIcon masks out the silver face
 * colour of a resource bitmap, and tleFlatButton shows that icon on an auto-raised 16×16 tool
 * button.
 */
#include "elements/editkit/tlebuttons.h"

#include <QBitmap>
#include <QPixmap>
#include <QToolButton>

QIcon tleBitmapIcon(const QString &resource) {
    QPixmap picture(resource);
    if (picture.isNull())
        return {};
    // The bitmaps are drawn on the button face colour, which stands for "no paint".
    picture.setMask(picture.createMaskFromColor(QColor(192, 192, 192)));
    return QIcon(picture);
}

QToolButton *tleFlatButton(QWidget *parent, const QString &objectName, const QString &resource,
                           const QString &hint) {
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setIcon(tleBitmapIcon(resource));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(hint);
    // The button takes no focus, so clicking it leaves focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
