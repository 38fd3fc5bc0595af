/*
 * Loads and saves the port settings in the Port section of a settings store, and checks whether a
 * name can be opened as a port. Every value is stored as text. load turns each value back into a
 * number and falls back to a default when the text is not a number; pauses also fall back when
 * they are outside LineTiming's range. save writes the values in a fixed order and stops at the
 * first write that fails.
 */
#include "velkora/core/options/portsettings.h"

#include "common/settingskeys.h"
#include "velkora/core/session/networkline.h"

#include <QFileInfo>

namespace {

const QString kPortValue = QStringLiteral("Port");
const QString kBaudRateValue = QStringLiteral("BaudRate");
const QString kDeviceValue = QStringLiteral("Device");
const QString kLeadValue = QStringLiteral("LeadMs");
const QString kTrailValue = QStringLiteral("TrailMs");
const QString kReactionValue = QStringLiteral("ReactionMs");
const QString kSpeedDelayValue = QStringLiteral("SpeedDelayMs");
const QString kSoftParityValue = QStringLiteral("SoftParity");

// Text that toInt rejects gives `fallback`, and so does an empty or missing value.
int integer(const SettingsStore &store, const QString &name, int fallback) {
    bool ok = false;
    const int value = store.text(settingskeys::kPort, name).toInt(&ok);
    return ok ? value : fallback;
}

// A pause in milliseconds; a value outside 0..LineTiming::kMaxMs gives the default.
int pause(const SettingsStore &store, const QString &name, int fallback) {
    const int value = integer(store, name, fallback);
    return LineTiming::inRange(value) ? value : fallback;
}

} // namespace

PortSettings PortSettings::load(const SettingsStore &store) {
    PortSettings settings;
    settings.port = integer(store, kPortValue, -1);
    settings.baudRate = integer(store, kBaudRateValue, 0);
    settings.device = store.text(settingskeys::kPort, kDeviceValue);
    // A default-built LineTiming supplies each pause's fallback, so a missing or bad pause gets
    // the driver's own value.
    const LineTiming defaults;
    settings.timing.leadMs = pause(store, kLeadValue, defaults.leadMs);
    settings.timing.trailMs = pause(store, kTrailValue, defaults.trailMs);
    settings.timing.reactionMs = pause(store, kReactionValue, defaults.reactionMs);
    settings.timing.speedChangeDelayMs = pause(store, kSpeedDelayValue, defaults.speedChangeDelayMs);
    // Any stored number other than 0 turns soft parity on; text that is not a number leaves it
    // off.
    settings.softParity = integer(store, kSoftParityValue, 0) != 0;
    return settings;
}

bool PortSettings::save(SettingsStore &store) const {
    // The && chain stops at the first failed write: the values after it keep their old stored
    // text, and the result is false.
    return store.setValue(settingskeys::kPort, kPortValue, QString::number(port)) &&
           store.setValue(settingskeys::kPort, kBaudRateValue, QString::number(baudRate)) &&
           store.setValue(settingskeys::kPort, kDeviceValue, device) &&
           store.setValue(settingskeys::kPort, kLeadValue, QString::number(timing.leadMs)) &&
           store.setValue(settingskeys::kPort, kTrailValue, QString::number(timing.trailMs)) &&
           store.setValue(settingskeys::kPort, kReactionValue,
                          QString::number(timing.reactionMs)) &&
           store.setValue(settingskeys::kPort, kSpeedDelayValue,
                          QString::number(timing.speedChangeDelayMs)) &&
           store.setValue(settingskeys::kPort, kSoftParityValue,
                          softParity ? QStringLiteral("1") : QStringLiteral("0"));
}

bool PortSettings::saveDevice(SettingsStore &store, const QString &device) {
    return store.setValue(settingskeys::kPort, kDeviceValue, device);
}

bool isPortName(const QString &name) {
    if (networkline::isNetworkLine(name))
        return networkline::isValidAddress(name);
    if (!name.isEmpty() && name.back().isDigit())
        return true;
    const QFileInfo device(name);
    return name.startsWith(QLatin1Char('/')) && device.exists() && !device.isDir();
}
