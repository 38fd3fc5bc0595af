#pragma once

#include "velkora/core/report/builder/reportbuilder.h"
#include "velkora/reportwindows/tpreviewform.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class MdiFill;
class ModuleTable;
class QMdiArea;
class QProgressBar;

// What the panel uses of the program: the wait box, the host-wide report cancel request (set by
// WaitAbort) and the main window's progress bar. Absent hooks are left out.
struct ReportPanelHooks {
    std::function<void(const QString &message, bool cancelEnabled)> showWaitBox;
    std::function<void()> hideWaitBox;
    bool *cancelRequest = nullptr;
    QPointer<QProgressBar> progressBar;
};

// The hidden report panel: it lives as long as the main window, builds reports with the report
// builder, shows the builder's messages and the wait box, and hands each report to a new preview
// window that fills the main window's client area and follows its size.
class TQuickReportPanelForm : public QWidget, private ReportBuildHost {
    Q_OBJECT

public:
    // `modules`: the program's element module table; `area`: where preview windows open (none:
    // they open as windows of their own).
    TQuickReportPanelForm(QString homeFolder, ModuleTable &modules, QMdiArea *area,
                          ReportPanelHooks hooks, QWidget *parent = nullptr);

    // The time printed in the pages' footers; the system clock unless a test sets another.
    void setClock(ReportBuilder::Clock clock) { mClock = std::move(clock); }
    // How preview windows ask for files; their own dialogs unless a test answers.
    void setFileChooser(FileChooser chooser) { mChooser = std::move(chooser); }

    // Builds the report of `meterType` from `answerLines` and shows it in a new preview window.
    // A failed build shows its coded message and opens nothing; a cancelled one shows nothing.
    // `layoutName`: a selection's configuration with a report layout of its own (empty: the
    // meter type's layout).
    TPreviewForm *showReport(const QString &meterType, const QStringList &answerLines,
                             const QString &layoutName = {});

    // The separate report (WM_USER): the meter type and lines that a plug-in or a selection
    // handed over. setSeparateReport keeps a copy; showSeparateReport builds and shows it.
    void setSeparateReport(const QString &meterType, const QStringList &answerLines);
    TPreviewForm *showSeparateReport();

    // "&Загрузить отчет": an empty one-page report of `meterType` in a new preview window, then
    // the open dialog. Cancelled or failed (ERR340): the window closes and the result is null.
    TPreviewForm *loadReport(const QString &meterType);

    const QString &separateMeterType() const { return mSeparateType; }
    const QStringList &separateLines() const { return mSeparateLines; }

private:
    void showWaitBox(const QString &message, bool cancelEnabled) override;
    void hideWaitBox() override;
    bool cancelRequested() const override;
    void clearCancelRequest() override;
    void resetProgress(qint64 maximum) override;
    void setProgress(qint64 position) override;

    TPreviewForm *openPreview(BuiltReport report);
    QString saveFolder() const;

    QString mHome;
    ModuleTable &mModules;
    QPointer<QMdiArea> mArea;
    MdiFill *mFill = nullptr; // a child of the area
    ReportPanelHooks mHooks;
    ReportBuilder::Clock mClock;
    FileChooser mChooser;
    QString mSeparateType;
    QStringList mSeparateLines;
    qint64 mProgressMaximum = 0;
};
