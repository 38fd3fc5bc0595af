#pragma once

#include "velkora/core/report/reportmodel.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <variant>

class ModuleTable;

// What the report builder asks of its host while it builds: the wait box, the report cancel
// request that the wait box's cancel button sets, and the main window's progress bar. A command
// line host may leave them without effect.
class ReportBuildHost {
public:
    virtual ~ReportBuildHost();
    virtual void showWaitBox(const QString &message, bool cancelEnabled) = 0;
    virtual void hideWaitBox() = 0;
    virtual bool cancelRequested() const = 0;
    virtual void clearCancelRequest() = 0;
    // The progress bar goes back to 0 with `maximum` as its end.
    virtual void resetProgress(qint64 maximum) = 0;
    virtual void setProgress(qint64 position) = 0;
};

// A host without a wait box, a cancel button or a progress bar: for builds outside the windows
// (the command line, benchmarks).
class SilentBuildHost : public ReportBuildHost {
public:
    void showWaitBox(const QString &, bool) override {}
    void hideWaitBox() override {}
    bool cancelRequested() const override { return false; }
    void clearCancelRequest() override {}
    void resetProgress(qint64) override {}
    void setProgress(qint64) override {}
};

// Why no report was built.
struct ReportBuildError {
    enum class Code {
        LayoutMissing,    // ERR310: Config/<type>.rep does not exist
        LayoutFormat,     // ERR320: the layout could not be read
        ModulesNotLoaded, // ERR330: an element module of the layout could not be loaded
        Cancelled,        // the user cancelled in the wait box: no message
    };
    Code code;
    QString path;   // the layout file
    QString detail; // what went wrong, for diagnostics

    // The coded message the program shows; empty for a cancelled build.
    QString message() const;
};

struct BuiltReport {
    Report report;
    QStringList pageTitles; // one per page, for the preview's page selector
};

using ReportBuildResult = std::variant<BuiltReport, ReportBuildError>;

// Turns the answer lines of a read into a report: one A4 page per layout page with the fixed
// header and footer, every element of Config/<type>.rep made into a view by its module and
// filled with its read, scaled and formatted value. No windows: the host shows the messages.
class ReportBuilder {
public:
    using Clock = std::function<QDateTime()>;

    static inline const QString kWaitMessage =
        QStringLiteral("Загрузка и отображение отчета.\r\nПожалуйста, подождите...");

    // `modules` is the program's element module table: modules a layout names are loaded into it
    // and stay loaded. `clock` gives the time printed in every page's footer.
    ReportBuilder(QString homeFolder, ModuleTable &modules, ReportBuildHost &host, Clock clock);

    // `layoutName`: the report layout Config/<layoutName>.rep (a selection's configuration with
    // a report of its own); empty for the meter type's own Config/<type>.rep.
    ReportBuildResult build(const QString &meterType, const QStringList &answerLines,
                            const QString &layoutName = {});

    // A report of one page with only the header and footer, titled "Страница 1": the report that
    // a saved report file is loaded into.
    BuiltReport emptyReport(const QString &meterType) const;

private:
    QString mHome;
    ModuleTable &mModules;
    ReportBuildHost &mHost;
    Clock mClock;
};
