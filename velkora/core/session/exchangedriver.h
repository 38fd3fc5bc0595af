#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The program's one wrapper of the meter link driver's exports (meterlink/meterlink.h). Each call
// is the export of the same name with its result as a plain boolean; tests override the calls
// they want to observe or refuse. Every later outcome arrives as a host event.
class ExchangeDriver {
public:
    virtual ~ExchangeDriver();

    // PortCreate bound to this program ("VELKORA.exe"); false when no driver object was made.
    virtual bool portCreate();
    virtual void portDestroy();

    virtual bool setPortOpen(const QString &device);
    virtual void setPortClose();
    virtual bool setStartBaudRate(int speedIndex);
    virtual void setRtsControl(bool direct);
    virtual void setControlCode(bool bcc);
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
};
