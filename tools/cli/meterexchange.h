#pragma once

#include "clioptions.h"
#include "driverhost.h"
#include "exchangeobserver.h"
#include "exitcode.h"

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
};

// The exchanges of the program's meter commands on one port, each started by one driver call
// and followed through the driver's events until its final event. The driver must exist
// (driverhost::create). Runs the Qt event loop while an exchange runs.
class MeterExchange {
public:
    MeterExchange(QString port, LinkSettings link, QList<ExchangeObserver *> observers);
    ~MeterExchange();
    MeterExchange(const MeterExchange &) = delete;
    MeterExchange &operator=(const MeterExchange &) = delete;

    // Passes RTS control, check code, start speed and answer timer to the driver and opens the
    // port. The coded message (ERR240, ERR230) when that fails.
    std::optional<CliError> open();
    void close();

    ExchangeResult readout();
    ExchangeResult readSome(const QStringList &requests);
    // A list write with the meter password; the driver sends it when the meter asks.
    ExchangeResult write(const QStringList &lines, const QByteArray &password);
    // The information session: the INFO requests of the meter type's description below `home`,
    // read one by one in one open session.
    ExchangeResult info(const QString &home);

private:
    enum class Operation { Readout, List, Info };

    ExchangeResult run(Operation operation, const QString &startFailure,
                       const std::function<bool()> &start);
    void handle(const HostEvent &event);
    void finish();
    void fail(ExitCode code, const QString &message);
    void infoBegin();
    void infoNext();

    QString mPort;
    LinkSettings mLink;
    QList<ExchangeObserver *> mObservers;
    Operation mOperation = Operation::Readout;
    ExchangeResult mResult;
    bool mDone = false;
    QEventLoop *mLoop = nullptr;
    QTimer mGuard;
    QString mHome;
    bool mInfoStarted = false;
    int mInfoIndex = -1;
};
