#pragma once

#include <QString>

namespace metertypename {

// A meter type as it may name files below Config: the meter's sign-on answer and the first line
// of a buffer file come from outside, and a name with a path separator, a control character or
// "." / ".." would reach files that are no description or layout.
bool isPlain(const QString &type);

} // namespace metertypename
