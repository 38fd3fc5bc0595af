#pragma once

#include "meterlink/iecframe.h"
#include "meterlink/linetiming.h"
#include "velkora/core/session/hostdispatch.h"

#include <optional>
#include <QByteArray>
#include <QString>
#include <QStringList>

struct MlLink;

// The program's one wrapper of the meter link driver's exports (meterlink/meterlink.h). Each call
// is the export of the same name with its result as a plain boolean; tests override the calls
// they want to observe or refuse. Every later outcome arrives as a host event.
//
// Made without a handler it drives the driver's default link (the flat exports), whose events
// reach the program's DDEDataProc (hostdispatch). Made with one it drives a link of its own
// (LinkCreate at portCreate), whose events go to that handler alone, so that several lines run in
// one process; such a wrapper belongs to the thread that calls portCreate.
class ExchangeDriver {
public:
    ExchangeDriver() = default;
    explicit ExchangeDriver(hostdispatch::Handler ownLinkEvents);
    virtual ~ExchangeDriver();
    ExchangeDriver(const ExchangeDriver &) = delete;
    ExchangeDriver &operator=(const ExchangeDriver &) = delete;

    // PortCreate bound to this program ("VELKORA.exe"), or the wrapper's own link; false when no
    // driver object was made.
    virtual bool portCreate();
    virtual void portDestroy();

    virtual bool setPortOpen(const QString &device);
    virtual void setPortClose();
    virtual bool setStartBaudRate(int speedIndex);
    virtual void setRtsControl(bool direct);
    // The check code of the options: sum BCC, CRC or the exclusive-or BCC. The last one set is
    // the configured check code that a meter type's own one (useCheckCodeOfType) gives way to
    // again.
    virtual void setCheckCode(iec::CheckCode code);
    // A meter type's check code for the running exchange (nothing: the configured one).
    virtual void useCheckCodeOfType(std::optional<iec::CheckCode> code);
    iec::CheckCode configuredCheckCode() const { return mConfiguredCheck; }
    // The pauses around each frame, the reaction interval and the speed change delay; false
    // when the driver refused one of them.
    virtual bool setLineTiming(const LineTiming &timing);
    // The software parity (7E1 over an 8N1 line); false when refused.
    virtual bool setSoftwareParity(bool on);
    // The line settings the open device refused (MeterlinkRefusedSetting bits), 0 when none.
    virtual int refusedSettings() const;
    // Bytes received with a wrong software parity bit since the port opened.
    virtual int parityErrors() const;
    // The answer timer in milliseconds; false when refused.
    virtual bool setTimerInterval(int milliseconds);

    virtual bool sendAutoDataReadOut(const QByteArray &address, bool changeSpeed);
    virtual bool sendAutoReadSomeData(const QStringList &requests, const QByteArray &address,
                                      const QByteArray &password);
    virtual bool sendAutoProgramming(const QStringList &requests, const QByteArray &address,
                                     const QByteArray &password, bool askPassword,
                                     bool changeSpeed);
    virtual bool sendAutoProgDcu(const QStringList &lines, bool changeSpeed);
    virtual bool sendCommand(const QByteArray &text, bool addCheck);
    virtual bool openSession(const QByteArray &address);
    virtual bool sendReadCommand(const QByteArray &dataSet);
    virtual void closeSession();
    // The modem's pass-throughs: SendModemCommand's result (0 sent, -1 write failed, -3 no
    // driver object) and SetModemMode's.
    virtual int sendModemCommand(const QByteArray &text, quint8 mode, qint32 value);
    virtual quint8 setModemMode(quint8 on);

private:
    static void linkEvent(void *user, std::int32_t code, std::int32_t value, QByteArray &text,
                          QStringList *first, QStringList *second);

    iec::CheckCode mConfiguredCheck = iec::CheckCode::Bcc;
    hostdispatch::Handler mOwnLinkEvents;
    bool mOwn = false;
    MlLink *mLink = nullptr;
};
