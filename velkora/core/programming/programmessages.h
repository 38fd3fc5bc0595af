#pragma once

#include <QString>

// The coded messages of the programming windows and of a program written from the command line.
// Each text begins with its code line.
namespace programmessages {

QString layoutMissing(const QString &path); // ERR410: Config/<type>.mtr does not exist
QString formNotLoaded();                    // Err420: the layout could not be read
QString noAddress();                        // Err430: a ticked box without a readable Address
QString collectorNotLoaded();               // ERR440: no data-collector module is loaded
QString collectorUnsupported();             // ERR450: the module has no SetProgData

} // namespace programmessages
