#pragma once

#include "metersim/virtualmeter.h"

#include <functional>
#include <memory>
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// What a run of velkora-cli gave.
struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the staged velkora-cli in a working folder of its own, with settings of its own (the
// built-in administrator as the default user, as an installation leaves them, unless
// `defaultUser` is false; nothing else unless a test writes it), on the staged home folder.
class CliRunner {
public:
    explicit CliRunner(bool defaultUser = true);
    // A user record in the runner's settings.
    void addUser(int level, const QString &password, const QString &description) const;

    // `prepare`, when given, sets the process up before it starts (where its output goes).
    CliResult run(const QStringList &arguments,
                  const std::function<void(QProcess &)> &prepare = {}) const;
    // Starts velkora-cli as run() does and returns at once; the caller waits for or kills it.
    std::unique_ptr<QProcess> start(const QStringList &arguments,
                                    const std::function<void(QProcess &)> &prepare = {}) const;
    // A path in the working folder.
    QString path(const QString &name) const;
    QByteArray read(const QString &name) const;
    // A path in the user's data folder of the runs (where the default archive is).
    QString dataPath(const QString &name) const { return mData.filePath(name); }
    void write(const QString &name, const QByteArray &bytes) const;

    static QString home();

private:
    QTemporaryDir mWork;
    QTemporaryDir mSettings;
    QTemporaryDir mData;
};

// A virtual meter on a new pseudo-terminal for the length of a test.
struct MeterOnPty {
    std::unique_ptr<VirtualMeter> meter;
    QString device;
};
// `paced`: its bytes take their time at the line speed (a full read then lasts seconds).
MeterOnPty startMeter(const QString &type, const QString &faults = {},
                      const QString &tablesFolder = {}, bool paced = false);

// Pages of a PDF document written by the report engine.
int pdfPageCount(const QByteArray &pdf);
