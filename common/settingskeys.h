#pragma once

#include <QString>

// The settings keys of the program (see settingsstore.h), written as the program has always
// named them below "Dorvan".
namespace settingskeys {

// Home folder per program version (a section named by the version text, value `Dir`) and the
// database list (section `BD`).
inline const QString kVelkora = QStringLiteral("Velkora");
// The identifier history of the identification module: value names with empty data.
inline const QString kIdent = QStringLiteral("Velkora\\Ident");
inline const QString kDatabases = QStringLiteral("Velkora\\BD");
// Program options, port settings, user records.
inline const QString kConfig = QStringLiteral("Velkora\\Options\\Config");
inline const QString kPort = QStringLiteral("Velkora\\Options\\Port");
inline const QString kUsers = QStringLiteral("Velkora\\Options\\USER");
// The size in bytes of the last full read of each meter type (value name: the type), for the
// progress of the next one.
inline const QString kReadoutSizes = QStringLiteral("Velkora\\Readout");

// The key holding the home folder of program version `version` ("2.1.0.0").
inline QString versionKey(const QString &version) {
    return kVelkora + QLatin1Char('\\') + version;
}

} // namespace settingskeys
