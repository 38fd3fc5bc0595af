#include "velkora/core/options/portsettings.h"

#include "common/settingskeys.h"

#include <QFileInfo>

namespace {

const QString kPortValue = QStringLiteral("Port");
const QString kBaudRateValue = QStringLiteral("BaudRate");
const QString kDeviceValue = QStringLiteral("Device");

int integer(const SettingsStore &store, const QString &name, int fallback) {
    bool ok = false;
    const int value = store.text(settingskeys::kPort, name).toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

PortSettings PortSettings::load(const SettingsStore &store) {
    PortSettings settings;
    settings.port = integer(store, kPortValue, -1);
    settings.baudRate = integer(store, kBaudRateValue, 0);
    settings.device = store.text(settingskeys::kPort, kDeviceValue);
    return settings;
}

bool PortSettings::save(SettingsStore &store) const {
    return store.setValue(settingskeys::kPort, kPortValue, QString::number(port)) &&
           store.setValue(settingskeys::kPort, kBaudRateValue, QString::number(baudRate)) &&
           store.setValue(settingskeys::kPort, kDeviceValue, device);
}

bool PortSettings::saveDevice(SettingsStore &store, const QString &device) {
    return store.setValue(settingskeys::kPort, kDeviceValue, device);
}

bool isPortName(const QString &name) {
    if (!name.isEmpty() && name.back().isDigit())
        return true;
    const QFileInfo device(name);
    return name.startsWith(QLatin1Char('/')) && device.exists() && !device.isDir();
}
