/*
 * Builds one set of options per meter up front and creates the VirtualMeter objects only in
 * start(). Each meter's identifier, serial number and TCP port are derived from the shared options
 * and the type's table. setLog() rewrites those per-meter options, so it reaches only meters
 * started afterwards; stop() and the destructor drop every meter.
 */
#include "metersim/meterfleet.h"

#include "metersim/paramtable.h"

#include <cctype>

namespace {

QByteArray tableValue(const ParamTable &table, QByteArrayView address) {
    const ParamRow *row = table.find(address);
    // The row's first value, or empty when the table lacks the row or the row holds no values.
    return row && !row->values.isEmpty() ? row->values.first() : QByteArray();
}

} // namespace

QByteArray MeterFleet::countedUp(const QByteArray &base, int step) {
    if (step == 0)
        return base;
    qsizetype digits = 0;
    // Counts the digits at the end: "0099" plus 1 keeps its width as "0100", "99" plus 1 grows to
    // "100", and "ABC" plus 3 becomes "ABC-3".
    while (digits < base.size() && std::isdigit(uchar(base[base.size() - 1 - digits])))
        ++digits;
    if (digits == 0)
        return base + '-' + QByteArray::number(step);
    const QByteArray head = base.left(base.size() - digits);
    const QByteArray number = QByteArray::number(base.right(digits).toULongLong() + quint64(step));
    return head +
           (number.size() < digits ? QByteArray(digits - number.size(), '0') : QByteArray()) +
           number;
}

MeterFleet::MeterFleet(VirtualMeterOptions options, int count, bool sameIdentifier) {
    const QString folder =
        options.tablesFolder.isEmpty() ? ParamTable::defaultFolder() : options.tablesFolder;
    const ParamTable::Result loaded = ParamTable::load(ParamTable::pathOf(folder, options.type));
    // Without a table the meters fail at start and say why.
    const QByteArray identifier = loaded.table ? tableValue(*loaded.table, "IDPAS") : QByteArray();
    const QByteArray serial = loaded.table ? tableValue(*loaded.table, "SNUMB") : QByteArray();
    for (int k = 0; k < count; ++k) {
        VirtualMeterOptions own = options;
        // Values given in the options win, and only empty ones are filled from the table, so meter
        // 0 gets the table's own values.
        if (options.identifier.isEmpty() && !identifier.isEmpty())
            own.identifier = sameIdentifier ? identifier : countedUp(identifier, k);
        if (options.serialNumber.isEmpty() && !serial.isEmpty())
            own.serialNumber = countedUp(serial, k);
        // Port 0 stays 0 for every meter, each then taking a free port.
        if (options.tcpPort > 0)
            own.tcpPort = options.tcpPort + k;
        mOptions.push_back(own);
    }
}

void MeterFleet::setLog(std::function<void(int meter, const FrameLog::Entry &entry)> log) {
    for (size_t k = 0; k < mOptions.size(); ++k)
        mOptions[k].logSink =
            log ? FrameLog::Sink([log, k](const FrameLog::Entry &entry) { log(int(k), entry); })
                : FrameLog::Sink();
}

MeterFleet::~MeterFleet() {
    stop();
}

QStringList MeterFleet::start() {
    // Any running meters are dropped first, so start() can be called again.
    stop();
    QStringList devices;
    for (const VirtualMeterOptions &options : mOptions) {
        if (options.tcpPort > 65535) {
            mError = QStringLiteral("no TCP port above 65535");
            stop();
            return {};
        }
        mMeters.push_back(std::make_unique<VirtualMeter>(options));
        const QString device = mMeters.back()->start();
        if (device.isEmpty()) {
            mError = mMeters.back()->error();
            stop();
            return {};
        }
        devices.append(device);
    }
    return devices;
}

void MeterFleet::stop() {
    mMeters.clear();
}
