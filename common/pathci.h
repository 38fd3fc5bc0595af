#pragma once

#include <QString>

// File names of the home folder compare without regard to letter case: the program refers to one
// folder as `Config\Ini`, `Config\INI` and `Config\ini`, and data files name files in any case.
namespace pathci {

// `relative` (components separated by '\\' or '/') below `base`: each component that does not
// exist with its exact name is matched case-insensitively against the folder's entries. Returns
// the full path; where nothing matches, the remaining components are appended as given (a later
// open then reports "not found").
QString resolve(const QString &base, const QString &relative);

} // namespace pathci
