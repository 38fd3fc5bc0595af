#pragma once

#include "dcu/templates/passwordtemplate.h"

#include <QString>

// A polled meter of a collector template, with the virtual collector's password and time fields
// and the parameter list `list` (lines separated by CR LF).
inline T_Password polledMeter(const char *number, const char *ident, const char *list) {
    return {QString::fromLatin1(number),
            QString::fromLatin1(ident),
            QStringLiteral("PASSW(503218)"),
            QStringLiteral("TIME_(Hh:Ii:Ss)"),
            QStringLiteral("DATE_(0W.Dd.Mm.Yy)"),
            QStringLiteral("CORTI(00)"),
            {},
            QString::fromLatin1(list)};
}
