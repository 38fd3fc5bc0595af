#pragma once

#include <QIcon>
#include <QString>

class QToolButton;
class QWidget;

// The picture of a button bitmap (":/editkit/FB", ":/tlegrf/CP"): the bitmap with its silver face
// colour made transparent, as flat buttons draw it. A null icon when the resource is missing.
QIcon tleBitmapIcon(const QString &resource);

// A flat tool button owned by `parent`, showing the bitmap `resource` and the hint `hint`.
QToolButton *tleFlatButton(QWidget *parent, const QString &objectName, const QString &resource,
                           const QString &hint);
