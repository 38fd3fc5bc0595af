/*
 * Maps ProgramOptions to and from the Config and Port sections of a settings store, checks the two
 * stored choices, and converts check codes to their stored numbers and status-bar names. load
 * starts from the defaults and overwrites only the values that read correctly. save attempts every
 * value and reports whether all writes succeeded. repairChoices rewrites out-of-range choices as
 * 0. The kFlags table drives both load and save of the boolean options through member pointers,
 * and kCheckCodes fixes the order that gives each check code its number.
 */
#include "velkora/core/options/programoptions.h"

#include "common/settingskeys.h"
#include "common/settingsstore.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// A stored decimal number; nothing when the text is not one.
std::optional<int> decimal(const QString &text) {
    // Surrounding spaces are dropped and only base 10 is accepted, so " 0 " reads as 0, while
    // "yes" or "" read as nothing.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString boolText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The boolean options in the order they are written.
struct Flag {
    const char16_t *name;
    bool ProgramOptions::*member;
};
// Adding an entry here is enough to have a boolean option loaded and saved under its name.
constexpr Flag kFlags[] = {
    {u"NotRep", &ProgramOptions::notRep},         {u"YesRep", &ProgramOptions::yesRep},
    {u"AskRep", &ProgramOptions::askRep},         {u"PasswDlg", &ProgramOptions::passwDlg},
    {u"Monitor", &ProgramOptions::monitor},       {u"IdentDlg", &ProgramOptions::identDlg},
    {u"BufSave", &ProgramOptions::bufSave},       {u"CloseRep", &ProgramOptions::closeRep},
    {u"CloseProg", &ProgramOptions::closeProg},   {u"CloseWindows", &ProgramOptions::closeWindows},
    {u"SelectBase", &ProgramOptions::selectBase},
};

// A choice stored as its number 0..count-1; anything else is the first choice, 0.
int choice(const SettingsStore &store, const QString &key, QStringView name, int count) {
    // A missing value reads as "0", the first choice. With count 3, a stored "3" or "-1" also
    // gives 0.
    const std::optional<int> stored = decimal(store.text(key, name, QStringLiteral("0")));
    return stored && *stored >= 0 && *stored < count ? *stored : 0;
}

// Uses the same test as choice, so it writes only where choice would have substituted 0. A missing
// value reads as "0" and is not written.
void repairChoice(SettingsStore &store, const QString &key, QStringView name, int count) {
    const std::optional<int> stored = decimal(store.text(key, name, QStringLiteral("0")));
    if (!stored || *stored < 0 || *stored >= count)
        store.setValue(key, name, QStringLiteral("0"));
}

// CSCode's choices in their stored order.
constexpr iec::CheckCode kCheckCodes[] = {iec::CheckCode::Bcc, iec::CheckCode::Crc,
                                          iec::CheckCode::Xor};
constexpr int kCheckCodeCount = int(std::size(kCheckCodes));

} // namespace

ProgramOptions ProgramOptions::load(const SettingsStore &store) {
    ProgramOptions options;
    for (const Flag &flag : kFlags) {
        const std::optional<int> stored = decimal(store.text(settingskeys::kConfig, flag.name));
        // A flag whose stored text is not a number keeps its default instead of turning false.
        if (stored)
            options.*flag.member = *stored != 0;
    }
    options.password = store.text(settingskeys::kConfig, u"Passw", options.password);
    options.monitorFont = store.text(settingskeys::kConfig, u"MonitorFont", options.monitorFont);
    options.monitorSize =
        decimal(store.text(settingskeys::kConfig, u"MonitorSize")).value_or(options.monitorSize);
    // BaseNameD has no default of its own, so it reads as empty when missing.
    options.baseName = store.text(settingskeys::kConfig, u"BaseNameD");
    options.checkCode =
        checkCodeOfNumber(choice(store, settingskeys::kConfig, u"CSCode", kCheckCodeCount));
    // RTS lives in the Port section. Choice 0 means direct, so an invalid stored value also reads
    // as direct.
    options.rtsDirect = choice(store, settingskeys::kPort, u"RTS", 2) == 0;
    return options;
}

void ProgramOptions::repairChoices(SettingsStore &store) {
    repairChoice(store, settingskeys::kConfig, u"CSCode", kCheckCodeCount);
    repairChoice(store, settingskeys::kPort, u"RTS", 2);
}

bool ProgramOptions::save(SettingsStore &store) const {
    bool ok = true;
    // Unlike a chain of &&, &= keeps going after a failed write: every value is still attempted,
    // and the result is false if any write failed.
    for (const Flag &flag : kFlags)
        ok &= store.setValue(settingskeys::kConfig, flag.name, boolText(this->*flag.member));
    ok &= store.setValue(settingskeys::kConfig, u"Passw", password);
    ok &= store.setValue(settingskeys::kConfig, u"MonitorFont", monitorFont);
    ok &= store.setValue(settingskeys::kConfig, u"MonitorSize", QString::number(monitorSize));
    ok &= store.setValue(settingskeys::kConfig, u"CSCode",
                         QString::number(checkCodeNumber(checkCode)));
    // rtsDirect is written inverted: 0 for direct, 1 for inverse.
    ok &= store.setValue(settingskeys::kPort, u"RTS", QString::number(rtsDirect ? 0 : 1));
    ok &= store.setValue(settingskeys::kConfig, u"BaseNameD", baseName);
    return ok;
}

// notRep, bufSave, closeProg, closeWindows, selectBase, monitorFont, monitorSize and baseName are
// not copied; the report after a read follows yesRep alone.
ExchangeOptions ProgramOptions::exchange() const {
    ExchangeOptions options;
    options.reportAfterRead = yesRep;
    options.askReport = askRep;
    options.closeReports = closeRep;
    options.passwordDialog = passwDlg;
    options.password = password;
    options.monitor = monitor;
    options.identDialog = identDlg;
    options.checkCode = checkCode;
    options.rtsDirect = rtsDirect;
    return options;
}

int checkCodeNumber(iec::CheckCode code) {
    // A code's position in kCheckCodes is its number; a code not in the table gives 0.
    const auto *found = std::find(std::begin(kCheckCodes), std::end(kCheckCodes), code);
    return found == std::end(kCheckCodes) ? 0 : int(found - std::begin(kCheckCodes));
}

iec::CheckCode checkCodeOfNumber(int number) {
    return number >= 0 && number < kCheckCodeCount ? kCheckCodes[number] : iec::CheckCode::Bcc;
}

// Every code other than Crc and Xor, Bcc included, is named BCC.
QString checkCodeName(iec::CheckCode code) {
    switch (code) {
    case iec::CheckCode::Crc:
        return QStringLiteral("CRC");
    case iec::CheckCode::Xor:
        return QStringLiteral("XOR");
    case iec::CheckCode::Bcc:
        break;
    }
    return QStringLiteral("BCC");
}
