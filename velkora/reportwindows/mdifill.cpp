/*
 * Filters resize events of the MDI area's viewport. Each window given to fill() that still exactly
 * covered the old viewport is resized to the new one.
 */
#include "velkora/reportwindows/mdifill.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>

MdiFill::MdiFill(QMdiArea &area) : QObject(&area), mArea(area) {
    mArea.viewport()->installEventFilter(this);
}

void MdiFill::fill(QMdiSubWindow *window) {
    window->setGeometry(mArea.viewport()->rect());
    mWindows.append(window);
}

bool MdiFill::eventFilter(QObject *watched, QEvent *event) {
    if (watched == mArea.viewport() && event->type() == QEvent::Resize) {
        // The old viewport rect placed at the origin; a window with exactly this geometry was
        // still filling the area.
        const QRect before(QPoint(0, 0), static_cast<QResizeEvent *>(event)->oldSize());
        // Closed windows leave null QPointers behind, and they are dropped before the loop.
        mWindows.removeAll(nullptr);
        for (const QPointer<QMdiSubWindow> &window : std::as_const(mWindows))
            if (window->geometry() == before && !window->isMaximized() && !window->isMinimized())
                window->setGeometry(mArea.viewport()->rect());
    }
    // The event is never consumed, so the area still handles the resize itself.
    return QObject::eventFilter(watched, event);
}
