/*
 * A window showing one meter type's load profile as a chart beside a table. open creates the form
 * and puts it in the first main window's MDI area, or shows it on its own when there is none. The
 * most recently constructed form is remembered as current, and SetGraphData sends its blocks
 * there. showBlock splits a block into lines, showLines extracts the profile, and rebuild redraws
 * buttons, note, info text, axes, series and table from it. The zoom slots change only the time
 * axis, within the range rebuild stored, and the export buttons save the chart as PNG or the
 * profile as CSV.
 */
#include "tgraphform.h"

#include "common/description/cp1251file.h"
#include "common/pathci.h"
#include "common/rudatetime.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTableWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Weak pointer to the last constructed form. It turns null when that form is deleted, so current()
// then gives null; an older form that is still open does not become current again.
QPointer<TGraphForm> gCurrent;

// The first top-level QMainWindow holding a QMdiArea is used; null comes back when none exists.
QMdiArea *clientArea() {
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *frame = qobject_cast<QMainWindow *>(top))
            if (auto *area = frame->findChild<QMdiArea *>())
                return area;
    return nullptr;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption) {
    auto *b = new QPushButton(caption, parent);
    // Object names let callers and tests find the buttons with findChild.
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

TGraphForm::TGraphForm(QString home, QString meterType, QWidget *parent)
    : QWidget(parent), mHome(std::move(home)), mMeterType(std::move(meterType)),
      mView(new QChartView(new QChart, this)), mTable(new QTableWidget(this)),
      mInfo(new QLabel(this)), mEmpty(new QLabel(this)) {
    setObjectName(QStringLiteral("GraphForm"));
    // Closing deletes the form, which also clears gCurrent and the plug-in's QPointer entry for
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Профиль нагрузки - ") + mMeterType);
    mView->setObjectName(QStringLiteral("ProfileChart"));
    mView->setRenderHint(QPainter::Antialiasing);
    // The rubber band selects along time only, matching the zoom buttons, which never change the
    // value axis.
    mView->setRubberBand(QChartView::HorizontalRubberBand);
    mTable->setObjectName(QStringLiteral("ProfileTable"));
    mTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mTable->verticalHeader()->hide();
    mInfo->setObjectName(QStringLiteral("ProfileInfo"));
    mEmpty->setObjectName(QStringLiteral("EmptyProfileNote"));
    mEmpty->setWordWrap(true);
    mEmpty->setAlignment(Qt::AlignCenter);
    mEmpty->setMargin(24);
    // The note starts hidden; rebuild shows it in place of the splitter when the profile has no
    // entries.
    mEmpty->hide();

    auto *buttons = new QHBoxLayout;
    QPushButton *in = button(this, "ZoomInBtn", QStringLiteral("Увеличить"));
    QPushButton *out = button(this, "ZoomOutBtn", QStringLiteral("Уменьшить"));
    QPushButton *reset = button(this, "ZoomResetBtn", QStringLiteral("Весь профиль"));
    QPushButton *png = button(this, "ExportPngBtn", QStringLiteral("Сохранить PNG..."));
    QPushButton *csv = button(this, "ExportCsvBtn", QStringLiteral("Сохранить CSV..."));
    QPushButton *help = button(this, "HelpBtn", QStringLiteral("Справка"));
    connect(help, &QPushButton::clicked, this, &TGraphForm::showHelp);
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
    for (QPushButton *b : {in, out, reset, png, csv, help})
        buttons->addWidget(b);
    // Help stays out of this list, so it remains usable when the profile is empty; rebuild enables
    // the other five only when entries exist.
    mProfileButtons = {in, out, reset, png, csv};
    buttons->addStretch();
    buttons->addWidget(mInfo);

    mSplitter = new QSplitter(Qt::Horizontal, this);
    QSplitter *splitter = mSplitter;
    splitter->addWidget(mView);
    splitter->addWidget(mTable);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    // The chart gets the room; the table beside it shows a few columns and scrolls.
    mView->setMinimumWidth(480);
    mTable->setMinimumWidth(260);
    // The 3:1 proportion is what matters here, because the splitter scales these sizes to its real
    // width.
    splitter->setSizes({3000, 1000});
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);
    // The splitter and the note take the same stretch, and rebuild keeps exactly one of them
    // visible.
    layout->addWidget(mEmpty, 1);
    // Set last, so a form reached through current() already has all its widgets.
    gCurrent = this;
}

TGraphForm *TGraphForm::current() {
    return gCurrent;
}

TGraphForm *TGraphForm::open(const QString &home, const QString &meterType) {
    auto *form = new TGraphForm(home, meterType);
    if (QMdiArea *area = clientArea()) {
        // Both the MDI frame and the form delete themselves on close. The 900 by 460 size goes to
        // the frame in the MDI case and to the form alone otherwise.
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
    // Splits on LF with an optional CR before it and drops empty lines, so CRLF and LF blocks give
    // the same lines.
    showLines(block.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts));
}

void TGraphForm::showLines(const QStringList &lines) {
    // The addresses come from the form's own home and meter type, not from any MTYPE line in the
    // block, and they are read from the description again on each call.
    mProfile = extractProfile(ProfileAddresses::ofType(mHome, mMeterType), lines);
    rebuild();
}

void TGraphForm::rebuild() {
    QChart *chart = mView->chart();
    // Old series and axes are removed first; addAxes creates new ones every time, so each block
    // would otherwise add another set.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    chart->setTitle(QStringLiteral("Профиль нагрузки, ") + mMeterType);
    // One line per series beside the chart: the names with their units are read whole.
    chart->legend()->setAlignment(Qt::AlignRight);
    // A count of zero drives every branch below: buttons off, note shown, chart and table hidden.
    const qsizetype entries = mProfile.entries();
    for (QPushButton *b : std::as_const(mProfileButtons))
        b->setEnabled(entries != 0);
    // Nothing to draw: say how a profile is got instead of an empty chart.
    mEmpty->setText(entries == 0
                        ? emptyProfileHint(ProfileAddresses::ofType(mHome, mMeterType), mMeterType)
                        : QString());
    mEmpty->setVisible(entries == 0);
    mSplitter->setVisible(entries != 0);
    mInfo->setText(entries == 0 ? QStringLiteral("Нет данных профиля нагрузки")
                                : QStringLiteral("Период усреднения: %1 мин, записей: %2%3")
                                      .arg(mProfile.periodMinutes)
                                      .arg(entries)
                                      .arg(mProfile.startKnown
                                               ? QString()
                                               : QStringLiteral(" (дата начала неизвестна)")));
    // The axes are rebuilt even with no entries, so the chart always has them; the range then
    // spans one period from the start.
    addAxes(entries);
    fillTable(entries);
}

void TGraphForm::addAxes(qsizetype entries) {
    QChart *chart = mView->chart();
    auto *time = new QDateTimeAxis;
    time->setObjectName(QStringLiteral("TimeAxis"));
    time->setFormat(QStringLiteral("dd.MM HH:mm"));
    // Slanted, a date with its time is read whole however close the ticks are.
    time->setLabelsAngle(-45);
    time->setTitleText(QStringLiteral("Время"));
    auto *value = new QValueAxis;
    value->setObjectName(QStringLiteral("ValueAxis"));
    const QString units = unitsOf(mProfile);
    value->setTitleText(units.isEmpty() ? QStringLiteral("Мощность")
                                        : QStringLiteral("Мощность, ") + units);
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(value, Qt::AlignLeft);
    // The range starts at 0 to 1 and only widens, so zero is always included and the axis is never
    // narrower than 1.
    double low = 0;
    double high = 1;
    for (const ProfileSeries &s : mProfile.series) {
        auto *line = new QLineSeries;
        line->setName(s.address + QStringLiteral(" - ") + s.title + QStringLiteral(", ") + s.unit);
        for (qsizetype i = 0; i < s.values.size(); ++i) {
            // NaN values are skipped, so the line joins the neighbouring points across the gap.
            if (std::isnan(s.values[i]))
                continue;
            // x is milliseconds since the epoch, the scale QDateTimeAxis uses for its series.
            line->append(double(mProfile.timeOf(i).toMSecsSinceEpoch()), s.values[i]);
            high = std::max(high, s.values[i]);
            low = std::min(low, s.values[i]);
        }
        chart->addSeries(line);
        line->attachAxis(time);
        line->attachAxis(value);
    }
    mFullFrom = mProfile.timeOf(0);
    // The full range ends one period after the last entry's start: 48 half-hour entries span
    // exactly 24 hours, and with no entries the range is one period long.
    mFullTo = mProfile.timeOf(std::max<qsizetype>(1, entries));
    time->setRange(mFullFrom, mFullTo);
    // A profile of whole days gets a tick at every midnight.
    const qint64 minutes = qint64(entries) * mProfile.periodMinutes;
    // Whole days up to two weeks get one tick per midnight plus the end: 144 entries of 30 minutes
    // make 4320 minutes, three days, and four ticks.
    if (minutes > 0 && minutes % 1440 == 0 && minutes / 1440 <= 14)
        time->setTickCount(int(minutes / 1440) + 1);
    // The value axis holds every value of the whole profile whatever part of the time is shown:
    // zooming never cuts a peak.
    value->setRange(low, high * 1.1);
    value->applyNiceNumbers();
}

void TGraphForm::fillTable(qsizetype entries) {
    // clear removes the items and headers but not the counts, so the counts are set again just
    // after.
    mTable->clear();
    mTable->setColumnCount(int(mProfile.series.size()) + 1);
    mTable->setRowCount(int(entries));
    mTable->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("Время")));
    for (int c = 0; c < mProfile.series.size(); ++c) {
        const ProfileSeries &s = mProfile.series[c];
        auto *heading = new QTableWidgetItem(s.title + QStringLiteral(", ") + s.unit);
        // The tooltip keeps the raw address, since the heading shows the title and unit.
        heading->setToolTip(s.address);
        mTable->setHorizontalHeaderItem(c + 1, heading);
    }
    for (qsizetype i = 0; i < entries; ++i) {
        const QDateTime at = mProfile.timeOf(i);
        mTable->setItem(int(i), 0,
                        new QTableWidgetItem(rudatetime::shortDate(at.date()) + QLatin1Char(' ') +
                                             rudatetime::shortTime(at.time())));
        for (int c = 0; c < mProfile.series.size(); ++c) {
            // value(i, NaN) pads a shorter series with empty cells, just as profileCsv does.
            const double v = mProfile.series[c].values.value(i, std::nan(""));
            mTable->setItem(
                int(i), c + 1,
                new QTableWidgetItem(std::isnan(v) ? QString() : QString::number(v, 'f', 3)));
        }
    }
    mTable->resizeColumnsToContents();
}

QDateTimeAxis *TGraphForm::timeAxis() const {
    const QList<QAbstractAxis *> axes = mView->chart()->axes(Qt::Horizontal);
    // Null before addAxes has run, or when the first horizontal axis is not a date-time axis.
    return axes.isEmpty() ? nullptr : qobject_cast<QDateTimeAxis *>(axes.constFirst());
}

void TGraphForm::zoomTime(double factor) {
    QDateTimeAxis *axis = timeAxis();
    // mFullFrom stays invalid until rebuild has run, so zooming does nothing before the first
    // profile.
    if (!axis || !mFullFrom.isValid())
        return;
    // Only time is zoomed, around the middle of what is shown, and never beyond the profile.
    const qint64 from = axis->min().toMSecsSinceEpoch();
    const qint64 to = axis->max().toMSecsSinceEpoch();
    const qint64 fullFrom = mFullFrom.toMSecsSinceEpoch();
    const qint64 fullTo = mFullTo.toMSecsSinceEpoch();
    // The new span is clamped between two periods and the full range. With 30-minute periods a
    // 72-hour view zoomed in gives 36 hours, but a view can never shrink below one hour.
    const qint64 span =
        std::clamp<qint64>(qint64(double(to - from) * factor),
                           qint64(mProfile.periodMinutes) * 60000 * 2, fullTo - fullFrom);
    // The window keeps the old middle and is then pushed back inside the full range when it would
    // run past either end.
    const qint64 start =
        std::clamp<qint64>((from + to) / 2 - span / 2, fullFrom, std::max(fullFrom, fullTo - span));
    axis->setRange(QDateTime::fromMSecsSinceEpoch(start),
                   QDateTime::fromMSecsSinceEpoch(start + span));
}

void TGraphForm::zoomIn() {
    zoomTime(0.5);
}

void TGraphForm::zoomOut() {
    zoomTime(2.0);
}

void TGraphForm::resetZoom() {
    // Restores the range stored by addAxes, whatever the zoom was.
    if (QDateTimeAxis *axis = timeAxis())
        axis->setRange(mFullFrom, mFullTo);
}

void TGraphForm::showHelp() {
    const QString path = pathci::resolve(mHome, QStringLiteral("Help/Graph.html"));
    if (!QFileInfo::exists(path)) {
        QMessageBox::critical(this, QStringLiteral("Velkora"),
                              QStringLiteral("Файл справки не найден!\r\n") + path);
        return;
    }
    // The browser has no parent and deletes itself on close, so each click opens a separate
    // window.
    auto *browser = new QTextBrowser;
    browser->setObjectName(QStringLiteral("GraphHelp"));
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->setWindowTitle(QStringLiteral("Справка - Профиль нагрузки"));
    browser->setSource(QUrl::fromLocalFile(path));
    browser->resize(640, 520);
    browser->show();
}

bool TGraphForm::exportPng(const QString &path) {
    // grab renders the view as it is shown now, so a zoomed chart is saved zoomed.
    return mView->grab().save(path, "PNG");
}

bool TGraphForm::exportCsv(const QString &path) {
    // The CSV always holds the whole profile, whatever part of it the chart shows.
    return cp1251file::writeLines(path, profileCsv(mProfile));
}

QString TGraphForm::chooseFile(const QString &filter, const QString &suffix) {
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ExportDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDirectory(pathci::resolve(mHome, QStringLiteral("Save")));
    dialog.setNameFilter(filter);
    // The default suffix is added when the chosen name has none.
    dialog.setDefaultSuffix(suffix);
    // A cancelled dialog gives an empty string, which the button handlers take as nothing to
    // write.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
