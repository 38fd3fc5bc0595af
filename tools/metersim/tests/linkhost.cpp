/*
 * Collects every event the driver raises through the exported DDEDataProc into one process-wide
 * vector, each stamped with steady-clock nanoseconds. open clears that vector around creating the
 * driver and opening the port, so later waits see only the events of an exchange. waitForEnd polls
 * the vector and runs the Qt event loop in 5 ms slices between polls.
 */
#include "linkhost.h"

#include <chrono>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

QByteArray gPasswordReply = QByteArrayLiteral("---");

} // namespace

// C linkage and default visibility let the driver find this callback by its plain name.
extern "C" __attribute__((visibility("default"))) void
DDEDataProc(std::int32_t code, std::int32_t value, QByteArray &text, QStringList *first,
            QStringList *second) {
    // The reply is written into text before the event is recorded, so the recorded text of a
    // password request is the host's answer.
    if (code == EvAskPassword)
        text = gPasswordReply;
    const qint64 atNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    linkhost::events().push_back({code, value, text, first ? *first : QStringList(),
                                  second ? *second : QStringList(), atNs});
}

namespace linkhost {

std::vector<HostEvent> &events() {
    static std::vector<HostEvent> recorded;
    return recorded;
}

void setPasswordReply(const QByteArray &password) {
    gPasswordReply = password;
}

bool isEnd(int code) {
    return code == EvFinished || code == EvCollectorDone || code == EvRawAnswer ||
           code == EvReceiveError || code == EvNoAnswer || code == EvProtocolError;
}

bool open(const QByteArray &device) {
    events().clear();
    if (PortCreate("VELKORA.exe") != MlTrue16 || SetPortOpen(device) != MlTrue16)
        return false;
    // The port counts as opened only when the last event raised is the port-opened event with
    // value 0.
    const bool opened =
        !events().empty() && events().back().code == EvPortOpened && events().back().value == 0;
    events().clear();
    return opened;
}

// Returns the first ending event in arrival order. The pointer points into events(), so it stays
// valid only until that vector next changes.
const HostEvent *waitForEnd(int limitMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < limitMs) {
        for (const HostEvent &event : events()) {
            if (isEnd(event.code))
                return &event;
        }
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return nullptr;
}

} // namespace linkhost
