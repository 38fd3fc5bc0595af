#pragma once

#include <QString>
#include <QStringList>

// Lines of the form ADDR(value), as meters answer and as program, buffer and collector files hold
// them, split into parallel lists of addresses and values, one entry per line. A line without an
// address, "(value)", continues the address before it, so every value of a multi-line answer
// carries the address of its first line.
struct AnswerLines {
    QStringList addresses;
    QStringList values;
};

// The address is the text before the first '(' and the value the text after it, without the
// closing ')'. A line without '(' is a value of the last address. The parse accepts every text
// line: its callers report their own failures to read the lines with kAnswerFormatError.
AnswerLines parseAnswerLines(const QStringList &lines);

// The lines of one answer as the meter sent them (the data between STX and ETX): split at CR LF,
// LF or CR; a final line break ends the last line rather than starting an empty one. A read in a
// session and a raw command's answer give the same lines through it, so a multi-value answer
// ("POWEP(4.215)", "(3.876)", ...) is parsed alike whichever way it was read.
QStringList splitAnswerText(QStringView text);

inline const QString kAnswerFormatError = QStringLiteral("ERR140\r\nОшибочный формат данных!");
