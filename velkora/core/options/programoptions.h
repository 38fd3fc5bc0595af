#pragma once

#include "velkora/core/session/exchangeoptions.h"

#include <QString>

class SettingsStore;

// The program options (settings key Velkora\Options\Config, and RTS of Velkora\Options\Port):
// loaded with their defaults, validated, saved. The main window holds the committed options, the
// options dialog edits a copy and commits it on "ОК", the command line reads the same values.
struct ProgramOptions {
    // Report after a full read: NotRep and YesRep are stored apart, as two radio buttons were;
    // the report is shown when YesRep is set.
    bool notRep = false;
    bool yesRep = true;
    bool askRep = true;
    bool passwDlg = false;
    bool monitor = false;
    bool identDlg = true;
    bool bufSave = true;
    bool closeRep = true;
    bool closeProg = true;
    bool closeWindows = true;
    bool selectBase = true;
    QString password = QStringLiteral("503218"); // Passw: the meter password by default
    // A monospaced face of the platform's font packages; the monitor falls back to the system's
    // fixed-pitch font when the named one is missing.
    QString monitorFont = QStringLiteral("DejaVu Sans Mono");
    int monitorSize = 12;
    QString baseName; // BaseNameD
    // CSCode 0 (sum BCC), 1 (CRC) or 2 (the exclusive-or BCC of IEC 62056-21 meters).
    iec::CheckCode checkCode = iec::CheckCode::Bcc;
    bool rtsDirect = true; // RTS 0 (direct) or 1 (inverse)

    // Reads every value; a missing one, or one that is not a decimal number where a number is
    // stored, gives its default. A boolean is true for any number but 0. CSCode names a choice
    // only as 0, 1 or 2 and RTS only as 0 or 1: any other stored text reads as 0.
    static ProgramOptions load(const SettingsStore &store);
    // Writes 0 back where CSCode or RTS holds anything but one of its choices, so the driver, the
    // status bar and the settings never take different readings of it.
    static void repairChoices(SettingsStore &store);
    // Writes every value; false when the settings could not be written.
    bool save(SettingsStore &store) const;

    // The options an exchange reads.
    ExchangeOptions exchange() const;

    bool operator==(const ProgramOptions &) const = default;
};

// CSCode's number of a check code (0 sum BCC, 1 CRC, 2 exclusive-or BCC), the options dialog's
// item of it, and back; a number outside them is the sum BCC.
int checkCodeNumber(iec::CheckCode code);
iec::CheckCode checkCodeOfNumber(int number);
// The status bar's name of a check code: "BCC", "CRC" or "XOR".
QString checkCodeName(iec::CheckCode code);
