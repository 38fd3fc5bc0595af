#include "velkora/shell/dialogsinfront.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QPrintDialog>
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
    // Show reaches a window before the window system maps it: what is set now is what it is
    // mapped with, without hiding and showing the dialog again.
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto *dialog = qobject_cast<QDialog *>(watched);
    if (!dialog || !dialog->isWindow())
        return false;
    keepSize(dialog);
    if (staysOnTop(dialog) || !otherOnTop(dialog))
        return false;
    if (QWindow *window = dialog->windowHandle())
        window->setFlags(window->flags() | Qt::WindowStaysOnTopHint);
    return false;
}

void DialogsInFront::keepSize(QDialog *dialog) {
    // A dialog of the program has a single border: a window manager draws a resize handle under
    // a window that may be resized (a strip below its buttons). The system's file, font and
    // print dialogs stay resizable.
    if (dialog->isSizeGripEnabled() || qobject_cast<QFileDialog *>(dialog) ||
        qobject_cast<QFontDialog *>(dialog) || qobject_cast<QPrintDialog *>(dialog) ||
        dialog->minimumSize() == dialog->maximumSize())
        return;
    dialog->setFixedSize(dialog->size());
}
