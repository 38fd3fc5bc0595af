/*
 * Test helpers that answer the dialogs opened by the code under test, and give each test its own
 * settings folder. onModal polls with a zero-interval timer until a new visible modal widget
 * appears, then runs the callback on it. The poll must be armed before the call that opens the
 * dialog, because that call blocks in the dialog's event loop and only that loop runs the timer.
 */
#include "shelltesting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

void onModal(std::function<void(QWidget *)> act) {
    // Remembered so that a modal already open, such as the window whose exec() is running the
    // caller, is not taken for the new dialog.
    const QPointer<QWidget> before = QApplication::activeModalWidget();
    auto *poll = new QTimer(qApp);
    // After ten seconds the poll stops and records a failure instead of spinning forever.
    const QDeadlineTimer giveUp(10000);
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        const bool appeared = modal && modal != before && modal->isVisible();
        if (!appeared && !giveUp.hasExpired())
            return;
        poll->stop();
        poll->deleteLater();
        if (!appeared) {
            ADD_FAILURE() << "no dialog appeared";
            return;
        }
        act(modal);
    });
    poll->start(0);
}

void answerMessage(QString *text, bool accept, std::function<void()> next) {
    onModal([=](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box) {
            // Another dialog came instead: close it so the test fails instead of waiting.
            ADD_FAILURE() << "expected a message box, got " << widget->metaObject()->className();
            if (auto *dialog = qobject_cast<QDialog *>(widget))
                dialog->reject();
            return;
        }
        if (text)
            *text = box->text();
        if (next)
            next();
        // Question boxes are answered with Yes and plain boxes with OK.
        const auto yes = box->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        box->button(accept ? yes : QMessageBox::No)->click();
    });
}

ShellTest::ShellTest() : mStore(mSettingsDir.path()) {
    qputenv("VELKORA_SETTINGS", mSettingsDir.path().toLocal8Bit());
}
