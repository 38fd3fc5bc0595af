/*
 * Works out the access level a write from the command line runs with, or the coded refusal.
 * Without --user it takes the stored default user's password and asks the user records for its
 * login level. With --user it takes the password from the first line of a CP1251 file, or else
 * from the terminal with echo off. It then looks for a record whose description and password both
 * match. Refusals carry the ERR460 text; a password that cannot be obtained at all is a usage
 * error.
 */
#include "cliuser.h"

#include "common/description/cp1251file.h"
#include "velkora/shell/users/userrecords.h"

#include <cstdio>
#include <QFile>
#include <termios.h>
#include <unistd.h>

namespace {

const QString kDenied = QStringLiteral("ERR460\r\nВ доступе отказано!\r\n");

// The password typed on the controlling terminal, without echo; nothing without a terminal.
std::optional<QString> askOnTerminal(const QString &user) {
    // The controlling terminal is opened directly, so the prompt and the answer work even when
    // standard input and output are redirected.
    QFile tty(QStringLiteral("/dev/tty"));
    if (!tty.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return std::nullopt;
    tty.write((QStringLiteral("Пароль пользователя ") + user + QStringLiteral(": ")).toUtf8());
    termios saved{};
    const int fd = tty.handle();
    // Echo is switched off and restored only when the terminal's settings could be read; otherwise
    // the line is read with echo as it is.
    const bool quiet = tcgetattr(fd, &saved) == 0;
    if (quiet) {
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH drops anything typed before the prompt, so only what is typed after it becomes
        // the password.
        tcsetattr(fd, TCSAFLUSH, &silent);
    }
    const QByteArray line = tty.readLine(1024);
    if (quiet)
        tcsetattr(fd, TCSAFLUSH, &saved);
    // The user's Enter was not echoed, so the cursor is moved to a new line here.
    tty.write("\n");
    // An empty read (end of input) gives an empty password, not nullopt, and it is then matched
    // against the records like any other.
    return QString::fromUtf8(line).remove(u'\r').remove(u'\n');
}

// The first line of the password file.
std::optional<QString> readPasswordFile(const QString &path) {
    const std::optional<QStringList> lines = cp1251file::readLines(path);
    if (!lines)
        return std::nullopt;
    // An empty file yields an empty string rather than a failure; only an unreadable file gives
    // nullopt.
    return lines->value(0);
}

} // namespace

namespace cliuser {

std::variant<int, CliError> accessLevel(const CliOptions &options, const SettingsStore &settings) {
    const UserRecords users(settings);
    if (options.user.isEmpty()) {
        const std::optional<QString> password = users.defaultUserPassword();
        // A missing default password counts the same as a password with no login level: both end
        // in the refusal below.
        const int level = password ? users.loginLevel(*password) : accesslevel::kNone;
        if (level == accesslevel::kNone)
            return CliError{ExitCode::Failure,
                            kDenied + QStringLiteral("Нет пользователя по умолчанию: укажите "
                                                     "--user ИМЯ")};
        return level;
    }
    // A password file, when given, takes precedence, and the terminal is not asked.
    const std::optional<QString> password = options.userPasswordFile.isEmpty()
                                                ? askOnTerminal(options.user)
                                                : readPasswordFile(options.userPasswordFile);
    if (!password)
        return CliError{ExitCode::Usage,
                        options.userPasswordFile.isEmpty()
                            ? QStringLiteral("no terminal to ask the password on: give "
                                             "--user-password-file FILE")
                            : QStringLiteral("cannot read the password file ") +
                                  options.userPasswordFile};
    // The user is the record with this description and this password.
    for (const UserRecord &record : users.records())
        if (record.description == options.user && record.password == *password &&
            record.level != accesslevel::kNone)
            return record.level;
    // No record matched, or the only matching ones have no access: the refusal names the user.
    return CliError{ExitCode::Failure, kDenied + options.user};
}

CliError freeLinesRefused() {
    return {ExitCode::Failure,
            QStringLiteral("ERR460\r\nНедостаточно прав для записи параметров!\r\nwrite sends "
                           "any request line: administrators only (levels 0 and 1); use program "
                           "FILE.sav")};
}

} // namespace cliuser
