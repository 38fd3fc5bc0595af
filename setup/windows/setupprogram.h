#pragma once

#include <memory>
#include <optional>
#include <QCoreApplication>
#include <QString>

class QCommandLineParser;

// The start both installation programs share: with --quiet a windowless application (messages
// to standard error), otherwise one with windows; --quiet and --help beside the program's own
// options, which `parser` already holds.
struct SetupProgram {
    std::unique_ptr<QCoreApplication> app;
    bool quiet = false;
    // Set when the program ends at once: 2 after a wrong command line (told on standard error),
    // 0 after --help (printed).
    std::optional<int> exitCode;

    static SetupProgram start(int &argc, char **argv, const QString &name, const QString &quietHelp,
                              QCommandLineParser &parser);
};
