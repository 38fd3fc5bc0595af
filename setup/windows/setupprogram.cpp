/*
 * Starts either setup program. It reads --quiet from the raw arguments, makes a windowless or
 * widget application to match, then adds --quiet and --help to the caller's parser and parses. An
 * exitCode in the result tells main to return at once.
 */
#include "setup/windows/setupprogram.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <cstring>

namespace {

// Decided before the application exists: a windowless run must not need a display.
bool quietRequested(int argc, char **argv) {
    // argv[0] is skipped. Only an exact "--quiet" counts, wherever it appears.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--quiet") == 0)
            return true;
    return false;
}

} // namespace

SetupProgram SetupProgram::start(int &argc, char **argv, const QString &name,
                                 const QString &quietHelp, QCommandLineParser &parser) {
    SetupProgram program;
    program.quiet = quietRequested(argc, argv);
    if (program.quiet)
        program.app = std::make_unique<QCoreApplication>(argc, argv);
    else
        program.app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(name);
    parser.addOption(QCommandLineOption(QStringLiteral("quiet"), quietHelp));
    parser.addHelpOption();
    // A parse error goes to standard error with exit code 2. --help is checked only after a parse
    // that succeeded.
    if (!parser.parse(program.app->arguments())) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(parser.errorText()));
        program.exitCode = 2;
    } else if (parser.isSet(QStringLiteral("help"))) {
        std::printf("%s", qPrintable(parser.helpText()));
        program.exitCode = 0;
    }
    return program;
}
