#include "velkora/shell/dialogsinfront.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWindow>

namespace {

bool staysOnTop(const QWidget *window) {
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ||
           (window->windowHandle() &&
            window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

// Another visible window of the program that stays on top.
bool otherOnTop(const QWidget *dialog) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [dialog](const QWidget *window) {
        return window != dialog && window->isVisible() && staysOnTop(window);
    });
}

} // namespace

bool DialogsInFront::eventFilter(QObject *watched, QEvent *event) {
    // Show reaches a window before the window system maps it: the flag set now is the one it
    // is mapped with, without hiding and showing the dialog again.
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto *dialog = qobject_cast<QDialog *>(watched);
    if (!dialog || !dialog->isWindow() || staysOnTop(dialog) || !otherOnTop(dialog))
        return false;
    if (QWindow *window = dialog->windowHandle())
        window->setFlags(window->flags() | Qt::WindowStaysOnTopHint);
    return false;
}
