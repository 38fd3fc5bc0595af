#include "parallelrun.h"

#include "console.h"

#include <memory>
#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

namespace parallelrun {

namespace {

// Options of the run that do not pass on to its processes, with whether they take a value.
const QList<std::pair<QString, bool>> kRunOnly = {{QStringLiteral("port"), true},
                                                  {QStringLiteral("ports-file"), true},
                                                  {QStringLiteral("parallel"), true}};

// The option named by an argument ("--port", "-port", "--port=x"), and whether it holds its
// value; empty when the argument is no option of kRunOnly.
std::pair<QString, bool> runOnlyOption(const QString &argument) {
    QString name = argument;
    while (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    if (name.size() == argument.size())
        return {};
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    const bool inline_ = equals >= 0;
    if (inline_)
        name.truncate(equals);
    for (const auto &[known, takesValue] : kRunOnly)
        if (name == known)
            return {known, inline_ || !takesValue};
    return {};
}

// The summary lines ("port\tname\tcode\tstatus") a process printed after "Итог:".
QStringList summaryLines(const QByteArray &output) {
    const QString text = QString::fromUtf8(output);
    const qsizetype at = text.lastIndexOf(QStringLiteral("Итог:\n"));
    if (at < 0)
        return {};
    return text.mid(at + 6).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

struct Child {
    QString port;
    std::unique_ptr<QProcess> process;
    QStringList summary;
    int exitCode = -1;
};

} // namespace

QStringList argumentsFor(const CliOptions &options, const QString &port) {
    QStringList out;
    const QStringList &given = options.arguments;
    for (qsizetype i = 0; i < given.size(); ++i) {
        if (i > 0 && given[i] == QStringLiteral("--")) {
            out += given.mid(i);
            break;
        }
        const auto [name, holdsValue] =
            i > 0 ? runOnlyOption(given[i]) : std::pair<QString, bool>();
        if (name.isEmpty())
            out.append(given[i]);
        else if (!holdsValue)
            ++i; // its value follows
    }
    out.insert(1, port);
    out.insert(1, QStringLiteral("--port"));
    out.insert(1, QStringLiteral("--one-of-several"));
    return out;
}

int run(const CliOptions &options) {
    std::vector<Child> children;
    for (const QString &port : options.ports)
        children.push_back({port, nullptr, {}, -1});
    QEventLoop loop;
    int running = 0;
    size_t next = 0;
    const auto startNext = [&](auto &self) -> void {
        while (next < children.size() && running < options.parallel) {
            Child &child = children[next++];
            child.process = std::make_unique<QProcess>();
            child.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            const QStringList arguments = argumentsFor(options, child.port);
            QObject::connect(child.process.get(), &QProcess::finished, &loop,
                             [&, c = &child](int code, QProcess::ExitStatus status) {
                                 c->exitCode = status == QProcess::NormalExit ? code : -1;
                                 c->summary = summaryLines(c->process->readAllStandardOutput());
                                 --running;
                                 self(self);
                                 if (running == 0 && next == children.size())
                                     loop.quit();
                             });
            child.process->start(QCoreApplication::applicationFilePath(), arguments.mid(1));
            if (!child.process->waitForStarted()) {
                console::printError(child.port, QStringLiteral("cannot start ") +
                                                    QCoreApplication::applicationFilePath());
                continue;
            }
            ++running;
        }
    };
    startNext(startNext);
    if (running > 0)
        loop.exec();
    QString text = QStringLiteral("Итог:\n");
    int result = int(ExitCode::Success);
    for (const Child &child : children) {
        const QStringList lines =
            child.summary.isEmpty() ? QStringList{child.port + QStringLiteral("\t-\t") +
                                                  QString::number(int(ExitCode::Failure)) +
                                                  QStringLiteral("\tпроцесс завершился без итога")}
                                    : child.summary;
        for (const QString &line : lines)
            text += line + QLatin1Char('\n');
        const int code = child.summary.isEmpty() ? int(ExitCode::Failure) : child.exitCode;
        if (result == int(ExitCode::Success) && code != int(ExitCode::Success))
            result = code;
    }
    console::writeText(QStringLiteral("-"), text);
    return result;
}

} // namespace parallelrun
