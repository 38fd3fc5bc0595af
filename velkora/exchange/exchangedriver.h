#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The calls of the meter link driver that the exchange makes. Each call is the driver export of
// the same name (meterlink/meterlink.h) with its result as a plain boolean; tests override the
// calls they want to observe or refuse. Every later outcome arrives as a host event.
class ExchangeDriver {
public:
    virtual ~ExchangeDriver();

    virtual bool setPortOpen(const QString &device);
    virtual bool setStartBaudRate(int speedIndex);
    virtual void setRtsControl(bool direct);
    virtual void setControlCode(bool bcc);

    virtual bool sendAutoDataReadOut(const QByteArray &address, bool changeSpeed);
    virtual bool sendAutoReadSomeData(const QStringList &requests, const QByteArray &address,
                                      const QByteArray &password);
    virtual bool sendAutoProgramming(const QStringList &requests, const QByteArray &address,
                                     const QByteArray &password, bool askPassword,
                                     bool changeSpeed);
    virtual bool sendCommand(const QByteArray &text, bool addCheck);
    virtual bool openSession(const QByteArray &address);
    virtual bool sendReadCommand(const QByteArray &dataSet);
    virtual void closeSession();
};
