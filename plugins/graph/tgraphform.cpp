#include "tgraphform.h"

#include "common/description/cp1251file.h"
#include "common/pathci.h"
#include "common/rudatetime.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>

namespace {

QPointer<TGraphForm> gCurrent;

QString directionName(const QString &direction) {
    if (direction == QStringLiteral("PI"))
        return QStringLiteral("Активная, прием");
    if (direction == QStringLiteral("PE"))
        return QStringLiteral("Активная, отдача");
    if (direction == QStringLiteral("QI"))
        return QStringLiteral("Реактивная, прием");
    if (direction == QStringLiteral("QE"))
        return QStringLiteral("Реактивная, отдача");
    return direction;
}

QMdiArea *clientArea() {
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *frame = qobject_cast<QMainWindow *>(top))
            if (auto *area = frame->findChild<QMdiArea *>())
                return area;
    return nullptr;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

TGraphForm::TGraphForm(QString home, QString meterType, QWidget *parent)
    : QWidget(parent), mHome(std::move(home)), mMeterType(std::move(meterType)),
      mView(new QChartView(new QChart, this)), mTable(new QTableWidget(this)),
      mInfo(new QLabel(this)) {
    setObjectName(QStringLiteral("GraphForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Профиль нагрузки - ") + mMeterType);
    mView->setObjectName(QStringLiteral("ProfileChart"));
    mView->setRenderHint(QPainter::Antialiasing);
    mView->setRubberBand(QChartView::HorizontalRubberBand);
    mTable->setObjectName(QStringLiteral("ProfileTable"));
    mTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mTable->verticalHeader()->hide();
    mInfo->setObjectName(QStringLiteral("ProfileInfo"));

    auto *buttons = new QHBoxLayout;
    QPushButton *in = button(this, "ZoomInBtn", QStringLiteral("Увеличить"));
    QPushButton *out = button(this, "ZoomOutBtn", QStringLiteral("Уменьшить"));
    QPushButton *reset = button(this, "ZoomResetBtn", QStringLiteral("Весь профиль"));
    QPushButton *png = button(this, "ExportPngBtn", QStringLiteral("Сохранить PNG..."));
    QPushButton *csv = button(this, "ExportCsvBtn", QStringLiteral("Сохранить CSV..."));
    connect(in, &QPushButton::clicked, this, &TGraphForm::zoomIn);
    connect(out, &QPushButton::clicked, this, &TGraphForm::zoomOut);
    connect(reset, &QPushButton::clicked, this, &TGraphForm::resetZoom);
    connect(png, &QPushButton::clicked, this, [this] {
        const QString path =
            chooseFile(QStringLiteral("Рисунок PNG (*.png)"), QStringLiteral("png"));
        if (!path.isEmpty())
            exportPng(path);
    });
    connect(csv, &QPushButton::clicked, this, [this] {
        const QString path =
            chooseFile(QStringLiteral("Текст с разделителями (*.csv)"), QStringLiteral("csv"));
        if (!path.isEmpty())
            exportCsv(path);
    });
    for (QPushButton *b : {in, out, reset, png, csv})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(mInfo);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(mView);
    splitter->addWidget(mTable);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    // The chart gets the room; the table beside it shows a few columns and scrolls.
    mView->setMinimumWidth(480);
    mTable->setMinimumWidth(260);
    splitter->setSizes({3000, 1000});
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);
    gCurrent = this;
}

TGraphForm *TGraphForm::current() {
    return gCurrent;
}

TGraphForm *TGraphForm::open(const QString &home, const QString &meterType) {
    auto *form = new TGraphForm(home, meterType);
    if (QMdiArea *area = clientArea()) {
        QMdiSubWindow *window = area->addSubWindow(form);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(900, 460);
        window->show();
    } else {
        form->resize(900, 460);
        form->show();
    }
    return form;
}

QChart *TGraphForm::chart() const {
    return mView->chart();
}

void TGraphForm::showBlock(const QString &block) {
    showLines(block.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts));
}

void TGraphForm::showLines(const QStringList &lines) {
    mProfile = extractProfile(ProfileAddresses::ofType(mHome, mMeterType), lines);
    rebuild();
}

void TGraphForm::rebuild() {
    QChart *chart = mView->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    chart->setTitle(QStringLiteral("Профиль нагрузки, ") + mMeterType);
    const qsizetype entries = mProfile.entries();
    mInfo->setText(entries == 0 ? QStringLiteral("Нет данных профиля нагрузки")
                                : QStringLiteral("Период усреднения: %1 мин, записей: %2%3")
                                      .arg(mProfile.periodMinutes)
                                      .arg(entries)
                                      .arg(mProfile.startKnown
                                               ? QString()
                                               : QStringLiteral(" (дата начала неизвестна)")));
    auto *time = new QDateTimeAxis;
    time->setFormat(QStringLiteral("dd.MM HH:mm"));
    time->setTitleText(QStringLiteral("Время"));
    auto *value = new QValueAxis;
    value->setTitleText(QStringLiteral("Мощность"));
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(value, Qt::AlignLeft);
    double low = 0;
    double high = 1;
    for (const ProfileSeries &s : mProfile.series) {
        auto *line = new QLineSeries;
        line->setName(s.address + QStringLiteral(" - ") + directionName(s.direction));
        for (qsizetype i = 0; i < s.values.size(); ++i) {
            if (std::isnan(s.values[i]))
                continue;
            line->append(double(mProfile.timeOf(i).toMSecsSinceEpoch()), s.values[i]);
            high = std::max(high, s.values[i]);
            low = std::min(low, s.values[i]);
        }
        chart->addSeries(line);
        line->attachAxis(time);
        line->attachAxis(value);
    }
    time->setRange(mProfile.timeOf(0), mProfile.timeOf(std::max<qsizetype>(1, entries)));
    // A profile of whole days gets a tick at every midnight.
    const qint64 minutes = qint64(entries) * mProfile.periodMinutes;
    if (minutes > 0 && minutes % 1440 == 0 && minutes / 1440 <= 14)
        time->setTickCount(int(minutes / 1440) + 1);
    value->setRange(low, high * 1.1);
    value->applyNiceNumbers();

    mTable->clear();
    mTable->setColumnCount(int(mProfile.series.size()) + 1);
    mTable->setRowCount(int(entries));
    QStringList headers{QStringLiteral("Время")};
    for (const ProfileSeries &s : mProfile.series)
        headers.append(s.address);
    mTable->setHorizontalHeaderLabels(headers);
    for (qsizetype i = 0; i < entries; ++i) {
        const QDateTime at = mProfile.timeOf(i);
        mTable->setItem(int(i), 0,
                        new QTableWidgetItem(rudatetime::shortDate(at.date()) + QLatin1Char(' ') +
                                             rudatetime::shortTime(at.time())));
        for (int c = 0; c < mProfile.series.size(); ++c) {
            const double v = mProfile.series[c].values.value(i, std::nan(""));
            mTable->setItem(
                int(i), c + 1,
                new QTableWidgetItem(std::isnan(v) ? QString() : QString::number(v, 'f', 3)));
        }
    }
    mTable->resizeColumnsToContents();
}

void TGraphForm::zoomIn() {
    mView->chart()->zoomIn();
}

void TGraphForm::zoomOut() {
    mView->chart()->zoomOut();
}

void TGraphForm::resetZoom() {
    mView->chart()->zoomReset();
}

bool TGraphForm::exportPng(const QString &path) {
    return mView->grab().save(path, "PNG");
}

bool TGraphForm::exportCsv(const QString &path) {
    return cp1251file::writeLines(path, profileCsv(mProfile));
}

QString TGraphForm::chooseFile(const QString &filter, const QString &suffix) {
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ExportDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDirectory(pathci::resolve(mHome, QStringLiteral("Save")));
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
