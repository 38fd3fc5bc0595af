/*
 * Builds and drives the exchange control window: a fixed-size grid of bold value labels, a percent
 * progress bar, a cancel button and a one-second timer for the elapsed time. open() resets every
 * label and counter and starts the clock. The setters update labels as the exchange reports, and
 * setProgress() and tick() both refresh the time left. finish() stops the clock and disables
 * cancelling. Until then Escape or closing only emits cancelRequested; after it they close the
 * window, which deletes itself.
 */
#include "velkora/exchange/tcontrolform.h"

#include <algorithm>

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

// The labels are made in the initialiser list with this window as parent, in the header's
// declaration order, so the window owns them before the layout places them.
TControlForm::TControlForm(QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::WindowStaysOnTopHint),
      mPort(valueLabel("PortLabel")), mStartBaud(valueLabel("StartBaudLabel")),
      mWorkBaud(valueLabel("WorkBaudLabel")), mAction(valueLabel("ActionLabel")),
      mStatus(valueLabel("StatusLabel")), mTransmit(valueLabel("TransmitLabel")),
      mCount(valueLabel("CountLabel")), mTime(valueLabel("TimeLabel")),
      mProgress(new QProgressBar(this)), mLeft(valueLabel("TimeLeftLabel")),
      mCancel(new QPushButton(QStringLiteral("Отмена"), this)), mTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("ControlForm"));
    setWindowTitle(QStringLiteral("Инспектор"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(400, 200);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(10, 4, 10, 4);
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(6);
    // Puts a caption in `column` and its value in the next column, spanning `span` columns; rows 5
    // and 6 hold two pairs each, in columns 0–1 and 2–3.
    const auto row = [&](int r, int column, const QString &caption, QLabel *value, int span) {
        grid->addWidget(new QLabel(caption, this), r, column);
        grid->addWidget(value, r, column + 1, 1, span);
    };
    row(0, 0, QStringLiteral("Порт:"), mPort, 3);
    row(1, 0, QStringLiteral("Начальная скорость:"), mStartBaud, 3);
    row(2, 0, QStringLiteral("Рабочая скорость:"), mWorkBaud, 3);
    row(3, 0, QStringLiteral("Действие:"), mAction, 3);
    row(4, 0, QStringLiteral("Статус:"), mStatus, 3);
    row(5, 0, QStringLiteral("Передано байт:"), mTransmit, 1);
    row(5, 2, QStringLiteral("Прошло времени:"), mTime, 1);
    row(6, 0, QStringLiteral("Принято байт:"), mCount, 1);
    row(6, 2, QStringLiteral("Осталось:"), mLeft, 1);
    mProgress->setObjectName(QStringLiteral("ExchangeProgress"));
    mProgress->setRange(0, 100);
    mProgress->setValue(0);
    mProgress->setFormat(QStringLiteral("%p%"));
    grid->addWidget(mProgress, 7, 0, 1, 4);
    mCancel->setObjectName(QStringLiteral("CancelBtn"));
    // Not auto-default, so the button does not become the dialog's default and Enter does not
    // press it.
    mCancel->setAutoDefault(false);
    connect(mCancel, &QPushButton::clicked, this, &TControlForm::cancelRequested);
    grid->addWidget(mCancel, 8, 3, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Long texts (a device path, an action) are cut at the window's edge rather than squeezing
    // the captions and the counters.
    for (QLabel *wide : {mPort, mStartBaud, mWorkBaud, mAction, mStatus})
        wide->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    mTimer->setObjectName(QStringLiteral("Timer1"));
    mTimer->setInterval(1000);
    connect(mTimer, &QTimer::timeout, this, &TControlForm::tick);
}

QLabel *TControlForm::valueLabel(const char *name) {
    auto *label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

void TControlForm::open(const QString &port, const QString &startSpeed, const QString &action,
                        const QString &status) {
    mPort->setText(port);
    mStartBaud->setText(startSpeed);
    mWorkBaud->clear();
    mAction->setText(action);
    mStatus->setText(status);
    mTransmit->setText(QStringLiteral("0"));
    mCount->setText(QStringLiteral("0"));
    mLeft->clear();
    mProgress->setValue(0);
    mCancel->setEnabled(true);
    // With both counts at zero, progressText() shows nothing until setProgress() gives new values.
    mDone = mTotal = 0;
    mElapsed = QTime(0, 0);
    mTime->setText(timeText());
    // Moves this window's centre onto the parent's centre before it is shown.
    if (QWidget *main = parentWidget())
        move(main->geometry().center() - rect().center());
    show();
    mTimer->start();
}

void TControlForm::setWorkSpeed(const QString &text) {
    mWorkBaud->setText(text);
}

void TControlForm::setStatus(const QString &text) {
    mStatus->setText(text);
}

void TControlForm::setTransmitted(qint64 count) {
    mTransmit->setText(QString::number(count));
}

void TControlForm::setReceived(qint64 count) {
    mCount->setText(QString::number(count));
}

void TControlForm::setNormalStyle() {
    // A window already without stay-on-top needs nothing. Changing a window flag hides a visible
    // widget in Qt, hence the show() after it.
    if (!(windowFlags() & Qt::WindowStaysOnTopHint))
        return;
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (shown)
        show();
}

QString TControlForm::timeText() const {
    return mElapsed.toString(QStringLiteral("H:mm:ss"));
}

void TControlForm::tick() {
    mElapsed = mElapsed.addSecs(1);
    mTime->setText(timeText());
    mLeft->setText(progressText());
}

void TControlForm::setProgress(qint64 done, qint64 total) {
    mDone = done;
    mTotal = total;
    // A total of zero or less keeps the counts but leaves the bar and the time left as they were,
    // and avoids a division by zero.
    if (total <= 0)
        return;
    // Integer percent: 3 done of 8 gives 300/8 = 37; a done above the total is clamped to 100, a
    // negative one to 0.
    mProgress->setValue(int(std::clamp<qint64>(done * 100 / total, 0, 100)));
    mLeft->setText(progressText());
}

QString TControlForm::progressText() const {
    // The time left at the pace so far; nothing until a second has passed and some work is done.
    const int elapsed = QTime(0, 0).secsTo(mElapsed);
    if (mTotal <= 0 || mDone <= 0 || elapsed <= 0)
        return {};
    // Linear estimate from the pace so far: 20 s elapsed with 5 of 25 done gives 20*20/5 = 80 s,
    // shown as 0:01:20. The cap of 86399 s is the last second of a QTime day, so the text never
    // wraps past 23:59:59.
    const qint64 left = std::max<qint64>(0, elapsed * (mTotal - mDone) / mDone);
    return QTime(0, 0).addSecs(int(std::min<qint64>(left, 86399))).toString(QStringLiteral("H:mm:ss"));
}

void TControlForm::finish() {
    mTimer->stop();
    mCancel->setEnabled(false);
    mLeft->clear();
}

void TControlForm::reject() {
    // Escape (and the window's close button) cancels a running exchange; the window goes when
    // the exchange has ended.
    if (mCancel->isEnabled())
        Q_EMIT cancelRequested();
    else
        QDialog::reject();
}
