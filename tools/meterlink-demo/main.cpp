// meterlink-demo: a full readout through meterlink.so, printing every host event. With no
// device it starts the virtual meter (velkora-metersim, beside this program) on a
// pseudo-terminal and reads that.
//   meterlink-demo [--type TYPE] [DEVICE]
#include "meterlink/meterlink.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTimer>

#include <cstdio>

namespace {

// Stays 1 unless DDEDataProc sees EvFinished with a data list. main returns it, so a run that ends
// on an error event exits with 1.
int gExitCode = 1;

// Gives the label printed beside each host event code. Codes not listed here print a generic
// label.
const char *meaning(int code) {
    switch (code) {
    case EvFrameSent:
        return ">";
    case EvChunkReceived:
        return "<";
    case EvSignOnAnswer:
        return "идентификация";
    case EvPortOpened:
        return "порт открыт (код)";
    case EvSpeed:
        return "скорость (индекс)";
    case EvFinished:
        return "данные получены";
    case EvReceiveError:
        return "ошибка приёма";
    case EvNoAnswer:
        return "нет ответа";
    case EvProtocolError:
        return "ошибка протокола";
    default:
        return "событие";
    }
}

// Makes bytes fit for the terminal. Each byte below 32 becomes its two-digit lowercase hex code in
// angle brackets, so CR (13) gives "<0d>" and STX (2) gives "<02>". Every other byte, including
// those from 127 up, passes unchanged.
QByteArray printable(const QByteArray &bytes) {
    QByteArray out;
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        out += u < 32 ? "<" + QByteArray::number(u, 16).rightJustified(2, '0') + ">"
                      : QByteArray(1, c);
    }
    return out;
}

// Runs the simulator from this program's own directory and takes the first line it prints,
// trimmed, as its device path. The result is empty when the process does not start within 5 s or
// prints nothing within 10 s.
QString startVirtualMeter(QProcess &meter, const QString &type) {
    const QString program =
        QCoreApplication::applicationDirPath() + QStringLiteral("/velkora-metersim");
    meter.setProgram(program);
    meter.setArguments({QStringLiteral("--type"), type, QStringLiteral("--pace")});
    meter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    meter.start();
    if (!meter.waitForStarted(5000) || !meter.waitForReadyRead(10000))
        return {};
    return QString::fromLocal8Bit(meter.readLine().trimmed());
}

} // namespace

// Called by the driver for each event. The text is printed for every event but received chunks;
// for EvFinished only its length in bytes is shown.
METERLINK_HOST_EXPORT void DDEDataProc(std::int32_t code, std::int32_t value, QByteArray &text,
                                       QStringList *first, QStringList *second) {
    // Received chunks are many and small on a paced line; the frames and the result tell more.
    // The readout text is listed line by line below.
    const QByteArray shown =
        code == EvFinished ? QByteArray::number(text.size()) + " байт" : printable(text);
    if (code != EvChunkReceived)
        std::printf("%3d %-20s %d %s\n", code, meaning(code), value, shown.constData());
    // Any of these four events ends the exchange and quits the event loop.
    const bool final = code == EvFinished || code == EvReceiveError || code == EvNoAnswer ||
                       code == EvProtocolError;
    // Only this branch sets the exit code to 0, and only when the driver passed a data list. Lines
    // of `second` are marked with "!".
    if (code == EvFinished && first) {
        std::printf("\nСтрок данных: %lld\n", static_cast<long long>(first->size()));
        for (const QString &line : *first)
            std::printf("  %s\n", line.toUtf8().constData());
        if (second)
            for (const QString &line : *second)
                std::printf("  ! %s\n", line.toUtf8().constData());
        gExitCode = 0;
    }
    // The quit is queued on the application's event loop with a zero-delay timer instead of being
    // done inside the driver's callback.
    if (final)
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString type = QStringLiteral("kx410v6_3");
    // --type is recognised only as the first two arguments; the argument after them, if any, is
    // the device.
    if (args.size() >= 2 && args[0] == QLatin1String("--type")) {
        type = args[1];
        args = args.mid(2);
    }
    QProcess meter;
    QString device = args.value(0);
    // With no device given, the virtual meter is started and its pseudo-terminal is read instead.
    if (device.isEmpty()) {
        device = startVirtualMeter(meter, type);
        if (device.isEmpty()) {
            std::fprintf(stderr, "meterlink-demo: the virtual meter did not start\n");
            return 1;
        }
        std::printf("Виртуальный счётчик %s на %s\n", qPrintable(type), qPrintable(device));
    }
    // The port is created before it is opened and the readout is sent. A failure at either step
    // ends the program with 1.
    if (PortCreate("VELKORA.exe") != MlTrue16) {
        std::fprintf(stderr, "meterlink-demo: PortCreate failed\n");
        return 1;
    }
    SetPortOpen(device.toLocal8Bit());
    if (SendAutoDataReadOut("", MlTrue16) != MlTrue32) {
        std::fprintf(stderr, "meterlink-demo: the sign-on could not be written\n");
        return 1;
    }
    // Runs until DDEDataProc queues the quit on a final event.
    app.exec();
    // The driver's port is destroyed first. Then a simulator still running is terminated and given
    // up to 3 s to exit.
    PortDestroy();
    if (meter.state() != QProcess::NotRunning) {
        meter.terminate();
        meter.waitForFinished(3000);
    }
    return gExitCode;
}
