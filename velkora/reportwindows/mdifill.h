#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QMdiArea;
class QMdiSubWindow;

// Keeps windows filling the main window's client area: a window given to fill() covers the
// area and follows it when the area is resized, as long as it still covers it exactly (a window
// the user moved, resized, cascaded or tiled stays where it was put). Lives as a child of the
// area.
class MdiFill : public QObject {
public:
    explicit MdiFill(QMdiArea &area);

    void fill(QMdiSubWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMdiArea &mArea;
    QList<QPointer<QMdiSubWindow>> mWindows;
};
