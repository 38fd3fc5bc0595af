#pragma once

#include <QByteArray>
#include <QString>

// The questions an exchange may put to its user before it starts. The window program asks them
// in dialogs; without a front end that asks (the command line) every question is answered with
// what the options already hold.
class SessionPrompts {
public:
    virtual ~SessionPrompts() = default;
    // The device identifier for the sign-on; false when the user cancelled (nothing starts).
    virtual bool askIdentifier(QByteArray &identifier) = 0;
    // The meter password, `password` holding the stored one; false when the user cancelled.
    virtual bool askPassword(QString &password) = 0;
    // Whether a read may replace a data buffer that holds a read not yet saved; false keeps it
    // (nothing starts).
    virtual bool confirmBufferReplace() = 0;
};
