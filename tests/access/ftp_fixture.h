#pragma once
// The fault-injecting FTP service of tests/fixtures on a free loopback port, one per test: the
// package directory, the login ("sf" + name), a password of this run and the log of commands;
// with a TestCertificate it offers TLS as the demo service does.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include "support/test_env.h"

// A self-signed certificate for 127.0.0.1 and localhost with its key, made by the demo
// service's own maker (tools/demo-ftp/serve.py --make-certificate). cert() is empty when it
// could not be made.
class TestCertificate {
 public:
  TestCertificate() {
    QProcess p;
    p.start("/usr/bin/python3", {QStringLiteral(OSMARA_SOURCE_DIR "/tools/demo-ftp/serve.py"), "--make-certificate",
                                 "--tls-cert", dir_.file("cert.pem"), "--tls-key", dir_.file("key.pem")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0 || !QFile::exists(dir_.file("cert.pem")))
      ADD_FAILURE() << "no certificate: " << p.readAllStandardError().toStdString();
  }
  QString cert() const { return dir_.file("cert.pem"); }
  QString key() const { return dir_.file("key.pem"); }

 private:
  TempDir dir_;
};

class FaultFtpServer {
 public:
  static constexpr const char* kFtpName = "demo";

  // Serves `root` with `fault` (see tests/fixtures/ftp_fault_server.py), offering TLS with `tls`
  // when given. port() is 0 when the server did not come up.
  FaultFtpServer(const QString& root, const QString& fault, const TestCertificate* tls = nullptr) {
    password_ = QString::number(QRandomGenerator::global()->generate64(), 36);
    secret_.write("password", password_.toUtf8() + "\n");
    process_.setProgram("/usr/bin/python3");
    QStringList args{QStringLiteral(OSMARA_SOURCE_DIR "/tests/fixtures/ftp_fault_server.py"), "--root", root,
                     "--user", QStringLiteral("sf") + kFtpName, "--password-file", secret_.file("password"),
                     "--fault", fault, "--log", secret_.file("commands.log")};
    if (tls) args << "--tls-cert" << tls->cert() << "--tls-key" << tls->key();
    process_.setArguments(args);
    process_.start();
    if (!process_.waitForStarted(10000)) return;
    QByteArray line;
    while (!line.contains('\n') && process_.waitForReadyRead(15000)) line += process_.readAllStandardOutput();
    if (line.startsWith("PORT ")) port_ = line.mid(5).trimmed().toInt();
    else ADD_FAILURE() << line.toStdString() << process_.readAllStandardError().toStdString();
  }
  ~FaultFtpServer() {
    // Closing its input ends the server, also one held in a stall.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished(5000);
  }
  int port() const { return port_; }
  QString host() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
  const QString& password() const { return password_; }
  QStringList commands() const {
    QFile f(secret_.file("commands.log"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }

 private:
  TempDir secret_;
  QProcess process_;
  QString password_;
  int port_ = 0;
};
