#pragma once

#include "clioptions.h"
#include "exchangeobserver.h"
#include "exitcode.h"
#include "velkora/core/session/databuffer.h"
#include "velkora/core/session/exchangedriver.h"
#include "velkora/core/session/exchangesession.h"

#include <functional>
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

class QEventLoop;

// What an exchange brought back.
struct ExchangeResult {
    std::optional<CliError> error;
    QString meterType;    // the meter ID text of the sign-on answer
    QStringList lines;    // readout lines, or the answers of a list read
    QStringList failures; // failure lines: request, "~~~", reason
    QStringList info;     // information session: the six positions, each its answer line or "$$$"
    QList<QStringList> collectorBlocks; // dcu program: the blocks the collector acknowledged
    int interruptedBlock = -1;          // dcu program: the block whose write was cut (-1: none)
};

// The program's exchange session on one port, driven one command at a time: each call starts the
// exchange and runs the Qt event loop until the session reports its end. The port is a link of
// its own, made by open(): its events come here, every observer sees them first, and nothing of it
// touches another line. Made, used and destroyed on one thread, which may be any thread started
// by Qt.
class MeterExchange {
public:
    MeterExchange(QString port, LinkSettings link, QString home,
                  QList<ExchangeObserver *> observers);
    ~MeterExchange();
    MeterExchange(const MeterExchange &) = delete;
    MeterExchange &operator=(const MeterExchange &) = delete;

    // Makes the link, passes RTS control, check code, start speed and answer timer to it and
    // opens the port. The coded message (ERR240, ERR230) when that fails.
    std::optional<CliError> open();
    void close();

    ExchangeResult readout();
    ExchangeResult readSome(const QStringList &requests);
    // The same requests as a quick read: each a sign-on and read frame of its own.
    ExchangeResult quickRead(const QStringList &requests);
    // A list write with the meter password; the driver sends it when the meter asks. A write
    // for a meter type is refused (ERR470) when the meter signs on as another.
    ExchangeResult write(const ProgramWrite &write, const QByteArray &password);
    // The information session: the INFO requests of the meter type's description, read one by
    // one in one open session.
    ExchangeResult info();
    // Programs the data collector with one data block (collector sequence).
    ExchangeResult programCollector(const QStringList &lines);

private:
    ExchangeResult run(const std::function<void()> &start);
    void hostEvent(HostEvent &event);
    void observe();
    void finish();
    void fail(ExitCode code, const QString &message);

    QString mPort;
    LinkSettings mLink;
    QList<ExchangeObserver *> mObservers;
    QByteArray mPassword;
    ExchangeDriver mDriver;
    DataBuffer mBuffer;
    ExchangeSession mSession;
    ExchangeResult mResult;
    bool mDone = false;
    QEventLoop *mLoop = nullptr;
    QTimer mGuard;
};

// The exit code of a failed exchange.
ExitCode exitCodeOf(SessionFailure::Kind kind);
