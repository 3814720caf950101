#pragma once
// The serial devices a GPS receiver may sit on, in the order the setting "GPS Port" counts them.
#include <QString>
#include <QStringList>

namespace platform {

// Device paths in `devDir` in a stable order: USB serial adapters (ttyUSB*), then USB modems
// and receivers (ttyACM*), then the built-in ports (ttyS*), each kind by its number
// (ttyS2 before ttyS10). An empty `devDir` is /dev, or $OSMARA_DEV_DIR when set (tests put
// links to pseudo-terminals there).
QStringList SerialDevices(const QString& devDir = QString());

// "GPS Port" n (1 to kSerialGpsPorts) is the n-th device of SerialDevices(); kGpsdPort asks the
// gpsd daemon on this machine instead of a device (gps_source.h: 17 a plain NMEA-over-TCP source).
constexpr int kSerialGpsPorts = 15;
constexpr int kGpsdPort = 16;
constexpr int kNmeaTcpPort = 17;  // a plain NMEA-over-TCP source at "GPS Address"
QString GpsdEntryText();  // "gpsd (localhost:2947)"

}  // namespace platform
