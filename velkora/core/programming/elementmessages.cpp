#include "velkora/core/programming/elementmessages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QVariant>

ElementMessages::ElementMessages() {
    QCoreApplication::instance()->installEventFilter(this);
}

ElementMessages::~ElementMessages() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool ElementMessages::eventFilter(QObject *watched, QEvent *event) {
    // The box runs its own event loop once shown: closing it from there ends that loop, and
    // the element goes on as after OK.
    if (event->type() == QEvent::Show && watched->inherits("QMessageBox")) {
        mTexts.append(watched->property("text").toString());
        QMetaObject::invokeMethod(watched, "done", Qt::QueuedConnection, Q_ARG(int, 0));
    }
    return QObject::eventFilter(watched, event);
}
