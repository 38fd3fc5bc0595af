#pragma once

#include <QStringList>

// The system's serial ports by name (ttyS0, ttyUSB0), in the order the port settings list them.
QStringList systemSerialPorts();
