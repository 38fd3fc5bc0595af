#include "velkora/core/options/programoptions.h"

#include "common/settingskeys.h"
#include "common/settingsstore.h"

#include <optional>

namespace {

// A stored decimal number; nothing when the text is not one.
std::optional<int> decimal(const QString &text) {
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
constexpr Flag kFlags[] = {
    {u"NotRep", &ProgramOptions::notRep},       {u"YesRep", &ProgramOptions::yesRep},
    {u"AskRep", &ProgramOptions::askRep},       {u"PasswDlg", &ProgramOptions::passwDlg},
    {u"Monitor", &ProgramOptions::monitor},     {u"IdentDlg", &ProgramOptions::identDlg},
    {u"BufSave", &ProgramOptions::bufSave},     {u"CloseRep", &ProgramOptions::closeRep},
    {u"CloseProg", &ProgramOptions::closeProg}, {u"CloseWindows", &ProgramOptions::closeWindows},
    {u"SelectBase", &ProgramOptions::selectBase},
};

// A two-way choice stored as 0 or 1: the second choice when 1 is stored, else the first.
bool firstChoice(const SettingsStore &store, const QString &key, QStringView name) {
    return decimal(store.text(key, name, QStringLiteral("0"))) != 1;
}

void repairChoice(SettingsStore &store, const QString &key, QStringView name) {
    const std::optional<int> stored = decimal(store.text(key, name, QStringLiteral("0")));
    if (stored != 0 && stored != 1)
        store.setValue(key, name, QStringLiteral("0"));
}

} // namespace

ProgramOptions ProgramOptions::load(const SettingsStore &store) {
    ProgramOptions options;
    for (const Flag &flag : kFlags) {
        const std::optional<int> stored = decimal(store.text(settingskeys::kConfig, flag.name));
        if (stored)
            options.*flag.member = *stored != 0;
    }
    options.password = store.text(settingskeys::kConfig, u"Passw", options.password);
    options.monitorFont = store.text(settingskeys::kConfig, u"MonitorFont", options.monitorFont);
    options.monitorSize = decimal(store.text(settingskeys::kConfig, u"MonitorSize"))
                              .value_or(options.monitorSize);
    options.baseName = store.text(settingskeys::kConfig, u"BaseNameD");
    options.bcc = firstChoice(store, settingskeys::kConfig, u"CSCode");
    options.rtsDirect = firstChoice(store, settingskeys::kPort, u"RTS");
    return options;
}

void ProgramOptions::repairChoices(SettingsStore &store) {
    repairChoice(store, settingskeys::kConfig, u"CSCode");
    repairChoice(store, settingskeys::kPort, u"RTS");
}

bool ProgramOptions::save(SettingsStore &store) const {
    bool ok = true;
    for (const Flag &flag : kFlags)
        ok &= store.setValue(settingskeys::kConfig, flag.name, boolText(this->*flag.member));
    ok &= store.setValue(settingskeys::kConfig, u"Passw", password);
    ok &= store.setValue(settingskeys::kConfig, u"MonitorFont", monitorFont);
    ok &= store.setValue(settingskeys::kConfig, u"MonitorSize", QString::number(monitorSize));
    ok &= store.setValue(settingskeys::kConfig, u"CSCode", QString::number(bcc ? 0 : 1));
    ok &= store.setValue(settingskeys::kPort, u"RTS", QString::number(rtsDirect ? 0 : 1));
    ok &= store.setValue(settingskeys::kConfig, u"BaseNameD", baseName);
    return ok;
}

ExchangeOptions ProgramOptions::exchange() const {
    ExchangeOptions options;
    options.reportAfterRead = yesRep;
    options.askReport = askRep;
    options.closeReports = closeRep;
    options.passwordDialog = passwDlg;
    options.password = password;
    options.monitor = monitor;
    options.identDialog = identDlg;
    options.bcc = bcc;
    options.rtsDirect = rtsDirect;
    return options;
}
