#pragma once

#include <QString>

// The coded messages of a meter exchange, word for word as the program shows them in its error
// boxes.
namespace exchangemessages {

QString readStartFailed();            // ERR110: the first frame of a read could not be sent
QString writeStartFailed();           // ERR110: the first frame of a write or information session
QString noAnswer();                   // ERR120
QString protocolError(int code);      // ERR130 with the protocol error code
QString receiveError(int lineErrors); // ERR140 with the texts of the line-error bits
QString noDataToRead();               // ERR150
QString portFailed(int systemError);  // ERR230 with the system error code
QString startSpeedFailed();           // ERR240

} // namespace exchangemessages
