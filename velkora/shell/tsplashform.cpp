/*
 * Shows a borderless splash window that paints the program title and version itself. Below them is
 * a plug-in grid that appears once the first plug-in is added. The shown time is measured from the
 * first show event. closeWhenShownLongEnough schedules the close for whatever is left of the
 * 4-second minimum, and WA_DeleteOnClose then frees the window, so holders keep a guarded pointer.
 */
#include "velkora/shell/tsplashform.h"

#include "velkora/shell/programinfo.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>

namespace {
constexpr qint64 kMinimumShownMs = 4000;
}

TSplashForm::TSplashForm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      mPlugins(new QTableWidget(0, 3, this)) {
    setObjectName(QStringLiteral("SplashForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(440, 300);
    mPlugins->setObjectName(QStringLiteral("PluginGrid"));
    // The grid sits below the title lines and stays hidden until addPlugin shows it.
    mPlugins->setGeometry(20, 170, 400, 110);
    mPlugins->horizontalHeader()->hide();
    mPlugins->verticalHeader()->hide();
    mPlugins->horizontalHeader()->setStretchLastSection(true);
    mPlugins->setColumnWidth(0, 90);
    mPlugins->setColumnWidth(1, 70);
    mPlugins->hide();
    // Centred on the primary screen. Without one, the window keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TSplashForm::addPlugin(const QString &fileName, const QString &version,
                            const QString &description) {
    const int row = mPlugins->rowCount();
    mPlugins->insertRow(row);
    mPlugins->setItem(row, 0, new QTableWidgetItem(fileName));
    mPlugins->setItem(row, 1, new QTableWidgetItem(version));
    mPlugins->setItem(row, 2, new QTableWidgetItem(description));
    mPlugins->show();
}

void TSplashForm::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Only the first show starts the timer, so hiding and showing again does not extend the stay.
    if (!mShown.isValid())
        mShown.start();
}

qint64 TSplashForm::remainingMs() const {
    // Example: shown 1500 ms ago gives 2500; shown 4 s or more ago gives 0. A splash never shown
    // also gives 0, so it closes at once.
    return mShown.isValid() ? std::max<qint64>(0, kMinimumShownMs - mShown.elapsed()) : 0;
}

void TSplashForm::closeWhenShownLongEnough() {
    QTimer::singleShot(remainingMs(), this, &QWidget::close);
}

void TSplashForm::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(236, 236, 228));
    painter.setPen(QPen(QColor(0, 0, 128), 2));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
    QFont title(QStringLiteral("Liberation Serif"), 18, QFont::Bold);
    painter.setFont(title);
    // Each title line sits 32 px below the previous one, and the version line follows the last.
    int y = 46;
    for (const QString &line : programinfo::kTitleLines) {
        // The title is drawn twice: a grey shadow under navy text.
        painter.setPen(Qt::gray);
        painter.drawText(QRect(2, y - 28, width(), 34), Qt::AlignHCenter, line);
        painter.setPen(QColor(0, 0, 128));
        painter.drawText(QRect(0, y - 30, width(), 34), Qt::AlignHCenter, line);
        y += 32;
    }
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, y, width(), 24), Qt::AlignHCenter,
                     QStringLiteral("Версия программы: ") + programinfo::kVersion);
}
