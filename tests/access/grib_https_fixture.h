#pragma once
// The open-data GRIB services on a local HTTPS server (tests/fixtures/grib_https_server.py), one
// per test, with a certificate made for it, and the built-in services pointed at it.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "access/grib_services.h"
#include "support/test_env.h"

class GribHttpsServer {
 public:
  // `runs`: the runs the server has ("YYYYMMDDHH"); `extra`: --cut N, --no-range, --html.
  explicit GribHttpsServer(const QStringList& runs, const QStringList& extra = {}) {
    process_.setProgram("/usr/bin/python3");
    process_.setArguments(QStringList{QStringLiteral(OSMARA_SOURCE_DIR "/tests/fixtures/grib_https_server.py"),
                                      "--dir", dir_.path(), "--runs", runs.join(','), "--log",
                                      dir_.file("requests.log")} +
                          extra);
    process_.start();
    if (!process_.waitForStarted(10000)) return;
    QByteArray line;
    while (!line.contains('\n') && process_.waitForReadyRead(30000)) line += process_.readAllStandardOutput();
    if (line.startsWith("PORT ")) port_ = line.mid(5).trimmed().toInt();
    else ADD_FAILURE() << line.toStdString() << process_.readAllStandardError().toStdString();
  }
  ~GribHttpsServer() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished(5000);
  }
  int port() const { return port_; }
  QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(port_); }
  // The PEM file that holds the server's certificate.
  QString certificate() const { return dir_.file("cert.pem"); }
  // One line per request: "<path?query> range=<Range> if-range=<If-Range> <status>".
  QStringList requests() const {
    QFile f(dir_.file("requests.log"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  // The built-in service `name` with its host replaced by this server.
  GribService Service(const QString& name) const {
    GribService s = *FindGribService(BuiltInGribServices(), name);
    s.pattern.replace(QRegularExpression(QStringLiteral("^https://[^/]+")), base());
    return s;
  }

 private:
  TempDir dir_;
  QProcess process_;
  int port_ = 0;
};
