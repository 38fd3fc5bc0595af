#pragma once

#include "metersim/virtualmeter.h"

#include <memory>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// What a run of velkora-cli gave.
struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the staged velkora-cli in a working folder of its own, with settings of its own (empty
// unless a test writes them), on the staged home folder.
class CliRunner {
public:
    CliRunner();

    CliResult run(const QStringList &arguments) const;
    // A path in the working folder.
    QString path(const QString &name) const;
    QByteArray read(const QString &name) const;
    void write(const QString &name, const QByteArray &bytes) const;

    static QString home();

private:
    QTemporaryDir mWork;
    QTemporaryDir mSettings;
};

// A virtual meter on a new pseudo-terminal, without pacing, for the length of a test.
struct MeterOnPty {
    std::unique_ptr<VirtualMeter> meter;
    QString device;
};
MeterOnPty startMeter(const QString &type, const QString &faults = {},
                      const QString &tablesFolder = {});

// Pages of a PDF document written by the report engine.
int pdfPageCount(const QByteArray &pdf);
