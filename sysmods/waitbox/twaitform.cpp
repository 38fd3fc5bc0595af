/*
 * Builds the wait box widget: a framed, captionless, stay-on-top tool window with a turning mark
 * of eight dots, a word-wrapped message, a hint line and a cancel button. The button only emits
 * cancelled, and whoever connects to that signal decides what cancelling does. setMessage swaps
 * the text and the button's enabled state and repaints both at once, so the change shows before
 * control returns to the event loop.
 */
#include "twaitform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int kFrames = 8;
}

WaitAnimation::WaitAnimation(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("WaitAnimate"));
    setFixedSize(48, 48);
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] {
        // The frame steps through 0 to 7 every 120 ms, so one full turn of the mark takes 960 ms.
        mFrame = (mFrame + 1) % kFrames;
        update();
    });
    timer->start(120);
}

void WaitAnimation::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    for (int i = 0; i < kFrames; ++i) {
        const double angle = 2 * M_PI * i / kFrames;
        // age counts how many steps dot i lags behind the current frame. For example, with mFrame
        // 2 and i 5 it is (2 - 5 + 8) % 8 = 5, giving alpha 255 - 140 = 115. The current dot is
        // opaque and the oldest, at age 7, has alpha 59.
        const int age = (mFrame - i + kFrames) % kFrames;
        painter.setBrush(QColor(0, 0, 128, 255 - age * 28));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(centre + QPointF(16 * std::cos(angle), 16 * std::sin(angle)), 4, 4);
    }
}

TWaitForm::TWaitForm(QWidget *parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      mMessage(new QLabel(QStringLiteral("Пожалуйста, подождите..."), this)),
      mAbort(new QPushButton(QStringLiteral("Отмена"), this)) {
    setObjectName(QStringLiteral("WaitForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setFixedSize(376, 95);
    mMessage->setObjectName(QStringLiteral("WaitLabel"));
    mMessage->setWordWrap(true);
    mAbort->setObjectName(QStringLiteral("AbortButton"));
    auto *hint = new QLabel(QStringLiteral("Нажмите Отмена для прекращения операции."), this);
    hint->setObjectName(QStringLiteral("Label2"));
    connect(mAbort, &QPushButton::clicked, this, &TWaitForm::cancelled);

    auto *texts = new QVBoxLayout;
    texts->addWidget(mMessage, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(hint, 1);
    bottom->addWidget(mAbort);
    texts->addLayout(bottom);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(new WaitAnimation(this), 0, Qt::AlignTop);
    layout->addLayout(texts, 1);
    // Centres the box over its parent window; without a parent the window system places it.
    if (parent)
        move(parent->geometry().center() - rect().center());
}

void TWaitForm::setMessage(const QString &message, bool cancelEnabled) {
    mMessage->setText(message);
    mAbort->setEnabled(cancelEnabled);
    // repaint draws at once rather than queueing, because the caller may keep the event loop busy.
    mMessage->repaint();
    mAbort->repaint();
}
