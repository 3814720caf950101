/*
 * Turns a GPS setting into an endpoint, either a serial device picked by a 1-based number or a
 * gpsd or NMEA-over-TCP host and port, and GpsSource reads raw NMEA bytes from it. Open starts a
 * serial port or a TCP connection. A drop emits Lost once and arms a single-shot 5 s retry that
 * calls Connect again until Reconnected. Bytes go out unchanged through Received, except that
 * gpsd's JSON lines are removed. Close ends a session, and open_ false then makes any pending
 * retry or later drop do nothing.
 */
#include "platform/gps_source.h"

#include <QSerialPort>
#include <QTcpSocket>

#include "platform/serial_ports.h"

namespace platform {

QString NmeaTcpEntryText() { return QStringLiteral("NMEA TCP"); }

QString GpsEndpoint::Describe() const {
  if (kind == Kind::Serial) return device;
  return (kind == Kind::Gpsd ? QStringLiteral("gpsd ") : QStringLiteral("NMEA ")) + host + ":" + QString::number(port);
}

std::optional<std::pair<QString, quint16>> ParseHostPort(const QString& address, quint16 defaultPort) {
  const QString a = address.trimmed();
  // An empty address means localhost on the default port.
  if (a.isEmpty()) return std::make_pair(QStringLiteral("localhost"), defaultPort);
  QString host = a, portText;
  // Brackets allow IPv6 hosts: "[::1]:2947" gives host "::1" and port 2947, and any text after ']'
  // must begin with ':'.
  if (a.startsWith('[')) {
    const qsizetype close = a.indexOf(']');
    if (close < 0) return std::nullopt;
    host = a.mid(1, close - 1);
    const QString rest = a.mid(close + 1);
    if (!rest.isEmpty()) {
      if (!rest.startsWith(':')) return std::nullopt;
      portText = rest.mid(1);
    }
  } else if (a.count(':') == 1) {
    host = a.section(':', 0, 0);
    portText = a.section(':', 1);
  }
  if (host.isEmpty() || host.contains(' ')) return std::nullopt;
  quint16 port = defaultPort;
  if (!portText.isNull()) {
    bool ok = false;
    const uint p = portText.toUInt(&ok);
    // Port 0, or one above 65535, makes the whole address invalid.
    if (!ok || p == 0 || p > 65535) return std::nullopt;
    port = quint16(p);
  }
  return std::make_pair(host, port);
}

std::optional<GpsEndpoint> GpsEndpointFor(int gpsPort, const QString& address, const QString& devDir) {
  GpsEndpoint e;
  // The two network port numbers select a TCP endpoint; any other value is a 1-based index into
  // the serial devices under devDir, so 2 picks the second, and 0 or a number past the end gives
  // nullopt.
  if (gpsPort == kGpsdPort || gpsPort == kNmeaTcpPort) {
    e.kind = gpsPort == kGpsdPort ? GpsEndpoint::Kind::Gpsd : GpsEndpoint::Kind::NmeaTcp;
    const auto hp = ParseHostPort(address, gpsPort == kGpsdPort ? kGpsdDefaultPort : kNmeaTcpDefaultPort);
    if (!hp) return std::nullopt;
    e.host = hp->first;
    e.port = hp->second;
    return e;
  }
  const QStringList devices = SerialDevices(devDir);
  if (gpsPort < 1 || gpsPort > devices.size()) return std::nullopt;
  e.device = devices[gpsPort - 1];
  return e;
}

GpsSource::GpsSource(GpsEndpoint endpoint, QObject* parent) : QObject(parent), endpoint_(std::move(endpoint)) {
  // One retry 5 s after a drop or a failed reopen; Dropped starts it and Close stops it.
  retry_.setInterval(5000);
  retry_.setSingleShot(true);
  connect(&retry_, &QTimer::timeout, this, &GpsSource::Connect);
}

GpsSource::~GpsSource() { Close(); }

bool GpsSource::Connected() const {
  // When there is a serial port, it alone decides.
  if (serial_) return serial_->isOpen();
  return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

bool GpsSource::Open(QString* error) {
  // Reopening first drops any earlier port or socket.
  Close();
  open_ = true;
  if (endpoint_.kind == GpsEndpoint::Kind::Serial) {
    // For serial, open_ keeps the result, so a failed first open never retries; network opens
    // always return true and report failures later through Lost.
    open_ = OpenSerial(error);
    return open_;
  }
  Connect();
  return true;
}

bool GpsSource::OpenSerial(QString* error) {
  serial_ = std::make_unique<QSerialPort>();
  serial_->setPortName(endpoint_.device);
  // NMEA serial settings: 4800 baud, 8 data bits, no parity, one stop bit, no flow control, opened
  // read-only.
  serial_->setBaudRate(QSerialPort::Baud4800);
  serial_->setDataBits(QSerialPort::Data8);
  serial_->setParity(QSerialPort::NoParity);
  serial_->setStopBits(QSerialPort::OneStop);
  serial_->setFlowControl(QSerialPort::NoFlowControl);
  if (!serial_->open(QIODevice::ReadOnly)) {
    if (error) *error = serial_->errorString();
    serial_.reset();
    return false;
  }
  connect(serial_.get(), &QSerialPort::readyRead, this, &GpsSource::ReadSerial);
  connect(serial_.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
    // A receiver pulled out (or the other end of the line closed) is gone: the line is opened
    // again every few seconds until it is back.
    if (e != QSerialPort::ResourceError || !serial_) return;
    // Only ResourceError ends the port; it is cut from this object first so its later signals do
    // not reach this handler again.
    serial_->disconnect(this);
    serial_->close();
    serial_.release()->deleteLater();  // this runs inside the port's own signal
    Dropped();
  });
  return true;
}

void GpsSource::Close() {
  open_ = false;
  retry_.stop();
  if (serial_) {
    // Disconnecting before closing keeps the close from reaching Dropped and starting a retry.
    serial_->disconnect(this);
    serial_->close();
    serial_.reset();
  }
  if (socket_) {
    socket_->disconnect(this);
    socket_->abort();
    socket_.reset();
  }
  line_.clear();
  // The partial gpsd line is discarded, and the next loss will be reported again.
  reportedLoss_ = false;
}

void GpsSource::ReadSerial() {
  if (!serial_) return;
  const QByteArray bytes = serial_->readAll();
  if (!bytes.isEmpty()) Q_EMIT Received(bytes);
}

void GpsSource::Connect() {
  // A retry that fires after Close does nothing.
  if (!open_) return;
  if (endpoint_.kind == GpsEndpoint::Kind::Serial) {
    if (!OpenSerial(nullptr)) {
      // A failed reopen only rearms the retry; Lost was already emitted for this loss.
      retry_.start();
      return;
    }
    reportedLoss_ = false;
    Q_EMIT Reconnected();
    return;
  }
  if (socket_) {
    socket_->disconnect(this);
    socket_->abort();
    // Deleted later: this may run inside one of the old socket's own signals.
    socket_.release()->deleteLater();
  }
  socket_ = std::make_unique<QTcpSocket>();
  line_.clear();
  connect(socket_.get(), &QTcpSocket::connected, this, [this] {
    if (endpoint_.kind == GpsEndpoint::Kind::Gpsd)
      socket_->write(R"(?WATCH={"enable":true,"nmea":true})" "\n");
    // A connection resets the loss flag, so the next drop reports Lost again.
    reportedLoss_ = false;
    Q_EMIT Reconnected();
  });
  connect(socket_.get(), &QTcpSocket::readyRead, this, &GpsSource::ReadSocket);
  connect(socket_.get(), &QTcpSocket::disconnected, this, &GpsSource::Dropped);
  // Both disconnected and errorOccurred may fire for one drop; Dropped ignores the second while
  // the retry is pending.
  connect(socket_.get(), &QTcpSocket::errorOccurred, this, &GpsSource::Dropped);
  socket_->connectToHost(endpoint_.host, endpoint_.port);
}

void GpsSource::Dropped() {
  // While a retry is pending, further drops are ignored; Lost goes out once per loss until a
  // reconnection clears the flag.
  if (!open_ || retry_.isActive()) return;
  if (!reportedLoss_) {
    reportedLoss_ = true;
    Q_EMIT Lost();
  }
  retry_.start();
}

void GpsSource::ReadSocket() {
  if (!socket_) return;
  const QByteArray bytes = socket_->readAll();
  if (endpoint_.kind != GpsEndpoint::Kind::Gpsd) {
    if (!bytes.isEmpty()) Q_EMIT Received(bytes);
    return;
  }
  // gpsd mixes its JSON reports with the NMEA it relays, one per line.
  QByteArray out;
  // line_ carries a partial line across reads, and a line is complete at '\n' or at 4096 bytes;
  // e.g. "{...}\n$GPGGA,...\n$GPR" emits only the $GPGGA line and keeps "$GPR" for the next read.
  for (const char c : bytes) {
    line_ += c;
    if (c != '\n' && line_.size() < 4096) continue;
    if (!line_.startsWith('{')) out += line_;
    line_.clear();
  }
  if (!out.isEmpty()) Q_EMIT Received(out);
}

}  // namespace platform
