#pragma once

#include <QString>
#include <QStringList>

// The coded messages of the programming windows and of a program written from the command line.
// Each text begins with its code line.
namespace programmessages {

QString layoutMissing(const QString &path); // ERR410: Config/<type>.mtr does not exist
QString formNotLoaded();                    // Err420: the layout could not be read
QString noAddress();                        // Err430: a ticked box without a readable Address
QString collectorNotLoaded();               // ERR440: no data-collector module is loaded
QString collectorUnsupported();             // ERR450: the module has no SetProgData

// ERR520 for a ticked box of a program file whose values would not be written as the file gives
// them: `fileAddresses` the parameters of its values in the file, `written` those the form would
// write.
QString fileValuesDiffer(const QString &boxTitle, const QStringList &fileAddresses,
                         const QStringList &written);
// ERR460: boxes of access class 1 that a program file ticks for a user above access level 1.
QString notPermitted(const QStringList &boxTitles);

} // namespace programmessages
