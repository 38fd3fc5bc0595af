#pragma once

#include "metersim/virtualmeter.h"

#include <functional>
#include <memory>
#include <QString>
#include <QStringList>
#include <vector>

// Many virtual meters of one type served from one process, each on a line of its own (a new
// pseudo-terminal, or a TCP port), for runs over many lines:
//   MeterFleet fleet(options, 64);
//   const QStringList devices = fleet.start();   // one path or tcp:// name per meter
// Meter k (from 0) answers with its own identifier and serial number: the table's IDPAS and
// SNUMB counted up by k (41000123, 41000124, …; digits keep their width, other text gets "-k"
// appended), or, with `sameIdentifier`, every meter keeps the table's identifier (new meters all
// carry the factory one) and only the serial numbers differ. With a TCP port P in the options
// meter k listens on P + k (0: each on a free port).
class MeterFleet {
public:
    MeterFleet(VirtualMeterOptions options, int count, bool sameIdentifier = false);
    ~MeterFleet();
    MeterFleet(const MeterFleet &) = delete;
    MeterFleet &operator=(const MeterFleet &) = delete;

    // Every meter's frame log, with the meter's index (from 0); called on the meter's own thread,
    // so from many threads at once. Set before start().
    void setLog(std::function<void(int meter, const FrameLog::Entry &entry)> log);

    // Starts every meter; their devices in order, or an empty list with the reason in error()
    // (the meters already started are stopped again).
    QStringList start();
    void stop();
    QString error() const { return mError; }

    int size() const { return int(mMeters.size()); }
    VirtualMeter &meter(int index) { return *mMeters[size_t(index)]; }
    QByteArray identifier(int index) const { return mOptions[size_t(index)].identifier; }
    QByteArray serialNumber(int index) const { return mOptions[size_t(index)].serialNumber; }

    // `base` counted up by `step`: the digits at its end as a number of the same width.
    static QByteArray countedUp(const QByteArray &base, int step);

private:
    std::vector<VirtualMeterOptions> mOptions;
    std::vector<std::unique_ptr<VirtualMeter>> mMeters;
    QString mError;
};
