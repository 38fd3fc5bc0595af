#pragma once

#include "meterlink/iecframe.h"

#include <QByteArray>
#include <QString>

// The program options an exchange reads, taken from the program options (or the command line's)
// at the start of each exchange.
struct ExchangeOptions {
    bool reportAfterRead = true; // off: NotRep, nothing is shown after a read
    bool askReport = true;       // AskRep
    bool closeReports = true;    // CloseRep
    bool passwordDialog = false; // PasswDlg
    QString password;            // Passw
    bool monitor = false;        // Monitor: open the monitor at the start of every exchange
    bool identDialog = true;     // IdentDlg: ask for the device identifier before each exchange
    QByteArray identifier;       // the identifier used when none is asked for (Windows-1251)
    iec::CheckCode checkCode = iec::CheckCode::Bcc; // CSCode: sum BCC, CRC or exclusive-or BCC
    bool rtsDirect = true;                          // RTS control: true direct, false inverse
    bool changeSpeed = true;                        // false: the whole exchange at the start speed
};
