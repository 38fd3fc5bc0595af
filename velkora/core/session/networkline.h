#pragma once

#include <QString>

// Ports that are network lines: `tcp://HOST:PORT` (a transparent RS-485/Ethernet converter or a
// modem server), which the meter link driver opens over a socket.
namespace networkline {

// True for a tcp:// port name (any letter case of the scheme).
bool isNetworkLine(const QString &port);
// True when `port` is a tcp:// name with a host and a port number 1..65535.
bool isValidAddress(const QString &port);
// The coded message for a network line that did not open (event 190 with `code`): ERR110 with
// the address and the reason (the name does not resolve, the connection is refused, no answer,
// or the system error code).
QString openFailed(const QString &port, int code);

} // namespace networkline
