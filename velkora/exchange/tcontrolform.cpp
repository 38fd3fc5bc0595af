#include "velkora/exchange/tcontrolform.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>

TControlForm::TControlForm(QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::WindowStaysOnTopHint),
      mPort(valueLabel("PortLabel")), mStartBaud(valueLabel("StartBaudLabel")),
      mWorkBaud(valueLabel("WorkBaudLabel")), mAction(valueLabel("ActionLabel")),
      mStatus(valueLabel("StatusLabel")), mTransmit(valueLabel("TransmitLabel")),
      mCount(valueLabel("CountLabel")), mTime(valueLabel("TimeLabel")), mTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("ControlForm"));
    setWindowTitle(QStringLiteral("Инспектор"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(368, 138);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(10, 4, 10, 4);
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(6);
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
    mCount->setText(QStringLiteral("0"));
    mElapsed = QTime(0, 0);
    mTime->setText(timeText());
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
}
