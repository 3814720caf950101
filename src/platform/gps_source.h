#pragma once
// Where the GPS sentences come from: a receiver on a serial line (4800 baud, 8 data bits, no
// parity, 1 stop bit), the gpsd daemon (TCP, asked for its NMEA stream with ?WATCH), or a plain
// NMEA-over-TCP source as chart plotters and multiplexers offer it (often on port 10110). The
// setting "GPS Port" chooses: 1 to 15 the n-th serial device (serial_ports.h), 16 gpsd, 17 the
// TCP source; "GPS Address" (host:port) names the network source, empty for the usual one on
// this machine.
//
// A source hands on the characters as they come, on the thread that owns it (the user
// interface's); the sentence splitting is the caller's. A serial line that cannot be opened
// fails Open; one that goes away later (a receiver pulled out) is opened again every few
// seconds. A network source that cannot connect, or whose peer goes away, tries again every few
// seconds until it is closed. Both report the loss and the new connection, never an error box. gpsd's own JSON lines ("{...}") are not
// handed on: only the NMEA sentences it relays.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

#include "platform/serial_ports.h"

class QIODevice;
class QSerialPort;
class QTcpSocket;

namespace platform {

constexpr quint16 kGpsdDefaultPort = 2947;
constexpr quint16 kNmeaTcpDefaultPort = 10110;
QString NmeaTcpEntryText();  // "NMEA TCP"

struct GpsEndpoint {
  enum class Kind { Serial, Gpsd, NmeaTcp };
  Kind kind = Kind::Serial;
  QString device;       // serial
  QString host;         // network
  quint16 port = 0;     // network
  QString Describe() const;
};

// The endpoint of "GPS Port" `gpsPort` with "GPS Address" `address`; no value when the number
// names no device here or the address is no host:port. `devDir` as for SerialDevices.
std::optional<GpsEndpoint> GpsEndpointFor(int gpsPort, const QString& address, const QString& devDir = QString());
// "host:port", "host" (the kind's usual port), "[v6]:port"; empty gives localhost.
std::optional<std::pair<QString, quint16>> ParseHostPort(const QString& address, quint16 defaultPort);

class GpsSource : public QObject {
  Q_OBJECT
 public:
  explicit GpsSource(GpsEndpoint endpoint, QObject* parent = nullptr);
  ~GpsSource() override;
  // A serial line: opens it, false (with the reason in `error`) when it cannot be opened. A
  // network source: starts connecting and returns true; it keeps trying until Close.
  bool Open(QString* error = nullptr);
  void Close();
  bool IsOpen() const { return open_; }
  bool Connected() const;
  const GpsEndpoint& Endpoint() const { return endpoint_; }
  // Milliseconds between attempts to connect again (5000).
  void SetRetryInterval(int ms) { retry_.setInterval(ms); }

 Q_SIGNALS:
  void Received(const QByteArray& bytes);
  void Lost();
  void Reconnected();

 private:
  bool OpenSerial(QString* error);
  void ReadSerial();
  void ReadSocket();
  void Connect();
  void Dropped();
  GpsEndpoint endpoint_;
  bool open_ = false;
  std::unique_ptr<QSerialPort> serial_;
  std::unique_ptr<QTcpSocket> socket_;
  QByteArray line_;  // gpsd: the line being received
  QTimer retry_;
  bool reportedLoss_ = false;
};

}  // namespace platform
