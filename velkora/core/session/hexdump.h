#pragma once

#include <functional>
#include <QByteArray>
#include <QString>

// The detail view of monitor data: 16 bytes a row, each row the offset (four upper-case
// hexadecimal digits), a TAB, the bytes in hexadecimal with "- " before the ninth, four blanks
// and the bytes as characters (below 0x20 as "."), CR LF. A short last row keeps the columns:
// three blanks for each missing byte, two for the missing "- ".
// `progress` is told how many bytes have been dumped after each row.
QString hexDump(QByteArrayView bytes, const std::function<void(qsizetype)> &progress = {});
