#pragma once
// The serial devices a GPS receiver may sit on, in the order the setting "GPS Port" counts them.
#include <QString>
#include <QStringList>

namespace platform {

// Device paths in `devDir` in a stable order: USB serial adapters (ttyUSB*), then USB modems
// and receivers (ttyACM*), then the built-in ports (ttyS*), each kind by its number
// (ttyS2 before ttyS10).
QStringList SerialDevices(const QString& devDir = QStringLiteral("/dev"));

// "GPS Port" n (1 to kSerialGpsPorts) is the n-th device of SerialDevices(); kGpsdPort asks the
// gpsd daemon on this machine instead of a device.
constexpr int kSerialGpsPorts = 15;
constexpr int kGpsdPort = 16;
QString GpsdEntryText();  // "gpsd (localhost:2947)"

}  // namespace platform
