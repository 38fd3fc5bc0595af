#pragma once

#include "velkora/core/report/reportmodel.h"

#include <QByteArray>
#include <QString>

#include <variant>

// The saved-report file (.kxr) of the report engine: a prepared report whole, versioned and
// checked, so that a damaged file is refused instead of shown half. The format is described in
// kxr-format.md beside this header.
namespace kxr {

// 1: the pages; 2: and what the report is of (ReportInfo). Files of every earlier version load.
inline constexpr quint16 kVersion = 2;

enum class Error {
    CannotOpen,   // the file could not be read
    NotAReport,   // no .kxr signature
    NewerVersion, // written by a later version of the format
    Damaged,      // cut short, changed, or holding values no report has
    CannotWrite,  // the file could not be written whole
};

// "damaged", for diagnostics.
QString errorText(Error error);

// The file's bytes in `version` (an earlier one leaves out what it does not hold).
QByteArray encode(const Report &report, quint16 version = kVersion);
std::variant<Report, Error> decode(const QByteArray &bytes);

// Writes the file whole or leaves the old one in place.
std::optional<Error> save(const Report &report, const QString &path);
// The largest saved report read: reports of the largest readouts are a few megabytes.
inline constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
std::variant<Report, Error> load(const QString &path);

} // namespace kxr
