#pragma once

#include "velkora/core/report/builder/reportbuilder.h"

#include <QTemporaryDir>

// A home folder for the builder tests: Components with the shipped report element modules and
// the test modules, Config and Config/Ini for the layouts and descriptions each test writes.
class BuilderHome {
public:
    BuilderHome();

    QString path() const { return mDir.path(); }
    // Compiles a layout source into Config/<type>.rep; a text error fails the test.
    void writeLayout(const QString &type, const QString &source) const;
    // Writes Config/Ini/<type>.ini in Windows-1251.
    void writeDescription(const QString &type, const QString &text) const;
    void writeFile(const QString &relative, const QByteArray &bytes) const;

private:
    QTemporaryDir mDir;
};

// The layout header for the report element classes, with `pageNames`, followed by `elements`.
QString reportLayout(const QStringList &pageNames, const QString &elements,
                     const QString &extraClass = {}, const QString &extraModule = {});

// A host that records what the builder asks of it. `cancelAfter`: the cancel request becomes set
// once that many progress steps have been reported.
class RecordingHost : public ReportBuildHost {
public:
    void showWaitBox(const QString &message, bool cancelEnabled) override;
    void hideWaitBox() override { waitShown = false; }
    bool cancelRequested() const override { return cancel; }
    void clearCancelRequest() override { cancel = false; }
    void resetProgress(qint64 maximum) override;
    void setProgress(qint64 position) override;

    bool waitShown = false;
    QString waitMessage;
    bool cancelEnabled = false;
    bool cancel = false;
    int cancelAfter = -1;
    qint64 progressMaximum = -1;
    QList<qint64> progress;
};
