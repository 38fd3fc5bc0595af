#pragma once

#include <QString>

// A failure line of a list read or write, as the driver gives it: the request, "~~~", and the
// reason ("<Нет описания>" or the meter's error answer, which the driver passes without its
// closing bracket: "(ERR12").
struct FailureLine {
    QString request;
    QString reason; // as shown to the user: a meter's error answer with its bracket closed

    // The line split at its first "~~~"; a line without one is all request, with no reason.
    static FailureLine parse(const QString &line);
};
