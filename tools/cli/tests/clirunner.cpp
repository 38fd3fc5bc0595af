/*
 * Runs velkora-cli as a child process for tests, each runner with its own temporary working,
 * settings and data folders, and starts virtual meters on pseudo-terminals for it to talk to. The
 * constructor and addUser() put user records into the settings folder through UserRecords before
 * any run. start() sets the environment and working folder and launches the program; run() builds
 * on it, waits for the end and gathers the exit code and both output streams. path() resolves
 * names in the working folder and is what read() and write() use.
 */
#include "clirunner.h"

#include "velkora/shell/users/installdefaults.h"
#include "velkora/shell/users/recordcipher.h"
#include "velkora/shell/users/userrecords.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

CliRunner::CliRunner(bool defaultUser) {
    // A temporary folder that could not be made is only recorded as a failed expectation, so the
    // test goes on and its later checks show the effect.
    EXPECT_TRUE(mWork.isValid() && mSettings.isValid());
    if (!defaultUser)
        return;
    // The built-in level and password come from the installation defaults; with defaultUser false
    // the settings folder is left empty.
    UserRecords users{SettingsStore(mSettings.path())};
    EXPECT_TRUE(users.write(accesslevel::kBuiltIn, installdefaults::kBuiltInPassword,
                            installdefaults::kBuiltInDescription));
    // setWind receives the enciphered built-in password, not the plain one; the optional from
    // encipher() is dereferenced without a check.
    EXPECT_TRUE(users.setWind(*recordcipher::encipher(installdefaults::kBuiltInPassword)));
}

void CliRunner::addUser(int level, const QString &password, const QString &description) const {
    UserRecords users{SettingsStore(mSettings.path())};
    EXPECT_TRUE(users.write(level, password, description));
}

// Unset, this is empty and the program path below becomes "/velkora-cli".
QString CliRunner::home() {
    return qEnvironmentVariable("VELKORA_HOME");
}

std::unique_ptr<QProcess> CliRunner::start(const QStringList &arguments,
                                           const std::function<void(QProcess &)> &prepare) const {
    auto process = std::make_unique<QProcess>();
    // prepare runs before the environment is set, so an environment it gives the process is
    // replaced by the one below.
    if (prepare)
        prepare(*process);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VELKORA_SETTINGS", mSettings.path());
    // The default archive in a data folder of the test's own, not in the user's.
    environment.insert("XDG_DATA_HOME", mData.path());
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(mWork.path());
    // --home is appended after the caller's arguments on every run.
    process->start(home() + "/velkora-cli", arguments + QStringList{"--home", home()});
    return process;
}

CliResult CliRunner::run(const QStringList &arguments,
                         const std::function<void(QProcess &)> &prepare) const {
    const std::unique_ptr<QProcess> started = start(arguments, prepare);
    QProcess &process = *started;
    // A bound against a hang only; every run here ends in well under a second or two.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "velkora-cli did not end: " << arguments.join(' ').toStdString() << ": "
                      << process.errorString().toStdString();
    }
    // A crash or kill is reported as exit code -1; the "ended by a signal" checks rely on this,
    // since a normal exit never gives -1 here.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QString CliRunner::path(const QString &name) const {
    return QDir(mWork.path()).filePath(name);
}

QByteArray CliRunner::read(const QString &name) const {
    QFile file(path(name));
    // A missing or unreadable file gives empty bytes, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void CliRunner::write(const QString &name, const QByteArray &bytes) const {
    QFile file(path(name));
    // ASSERT_TRUE in a void function returns early, so nothing is written when the open fails.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

MeterOnPty startMeter(const QString &type, const QString &faults, const QString &tablesFolder,
                      bool paced) {
    VirtualMeterOptions options;
    options.type = type;
    options.tablesFolder = tablesFolder;
    QString error;
    // A plan that cannot be parsed fails the expectation with the parser's message and falls back
    // to an empty FaultPlan.
    const auto plan = FaultPlan::parse(faults, &error);
    EXPECT_TRUE(plan.has_value()) << error.toStdString();
    options.config.faults = plan.value_or(FaultPlan());
    options.config.pacing = paced;
    MeterOnPty out{std::make_unique<VirtualMeter>(options), {}};
    // An empty device name means the meter did not start; the meter's error() is then shown.
    out.device = out.meter->start();
    EXPECT_FALSE(out.device.isEmpty()) << out.meter->error().toStdString();
    return out;
}

int pdfPageCount(const QByteArray &pdf) {
    // The lookahead skips "/Pages" tree nodes, so each page object counts once and the page tree
    // itself does not.
    static const QRegularExpression page("/Type\\s*/Page(?!s)");
    return int(QString::fromLatin1(pdf).count(page));
}
