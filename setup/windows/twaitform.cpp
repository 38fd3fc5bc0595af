/*
 * Draws the always-on-top wait window and animates it only while it is visible. Showing the window
 * starts an 80 ms timer and hiding stops it. Each tick advances the angle by 30 degrees modulo 360
 * and repaints, and paintEvent draws from that angle.
 */
#include "setup/windows/twaitform.h"

#include "setup/windows/setuptexts.h"

#include <QPainter>

TWaitForm::TWaitForm(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("WaitForm"));
    setFixedSize(340, 90);
    mTurn.setInterval(80);
    connect(&mTurn, &QTimer::timeout, this, [this] {
        mAngle = (mAngle + 30) % 360;
        update();
    });
}

void TWaitForm::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setRenderHint(QPainter::Antialiasing);
    // Two sheets passing from one folder to the other, as the copy animation shows.
    const QPointF centre(45, height() / 2.0);
    // Twelve small rounded bars sit 30 degrees apart around a point 45 pixels from the left edge.
    // Their opacity rises from 40 to 238 around the ring, so stepping mAngle makes the ring appear
    // to turn.
    for (int i = 0; i < 12; ++i) {
        painter.save();
        painter.translate(centre);
        painter.rotate(mAngle + i * 30);
        QColor colour(0, 0, 128);
        colour.setAlpha(40 + i * 18);
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(14, -3, 12, 6), 2, 2);
        painter.restore();
    }
    painter.setPen(palette().color(QPalette::WindowText));
    // The text fills the area right of the animation, vertically centred.
    painter.drawText(rect().adjusted(90, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     setuptexts::shown(QStringLiteral(
                         "Копирование временных файлов...\r\nПожалуйста, подождите.")));
}

void TWaitForm::showEvent(QShowEvent *) {
    mTurn.start();
}

void TWaitForm::hideEvent(QHideEvent *) {
    mTurn.stop();
}
