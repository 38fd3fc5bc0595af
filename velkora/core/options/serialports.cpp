/*
 * Lists the names of the serial ports that QSerialPortInfo::availablePorts reports, in its order.
 */
#include "velkora/core/options/serialports.h"

#include <QSerialPortInfo>

QStringList systemSerialPorts() {
    QStringList names;
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts())
        names.append(port.portName());
    return names;
}
