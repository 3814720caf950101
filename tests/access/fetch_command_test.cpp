// osmara-tool settings --ftp-password-stdin and osmara-tool fetch against the fault-injecting FTP
// service: the password stored protected, a cut fetch leaving its part, --resume finishing it
// byte for byte, and the dialog's messages for the failures.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>

#include "access/ftp_fixture.h"
#include "support/process.h"
#include "support/test_env.h"

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Stores the FTP name and, from standard input, the password of `ftp` in the settings of `prog`.
bool StoreLogin(const TempDir& prog, const QString& password, QByteArray* err, const QStringList& more = {}) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("OSMARA_COUNTRY", "44");  // a first start in Britain: English messages
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(OSMARA_BINARY_DIR "/osmara-tool"),
          QStringList{"settings", "--program-dir", prog.path(), "--exe-name", "osmara", "--set",
                      QStringLiteral("Server.FTP Name=") + FaultFtpServer::kFtpName, "--ftp-password-stdin",
                      "--save"} + more);
  p.write(password.toUtf8() + "\n");
  p.closeWriteChannel();
  if (!p.waitForFinished(60000)) return false;
  *err = p.readAllStandardError();
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

ProcessResult Fetch(const TempDir& prog, const FaultFtpServer& ftp, const QString& package, bool resume,
                    const char* stallSeconds = nullptr) {
  QStringList args{"fetch", "--program-dir", prog.path(), "--exe-name", "osmara", "--package", package};
  if (resume) args << "--resume";
  QProcessEnvironment env;
  env.insert("OSMARA_FTP_HOST", ftp.host());
  env.insert("OSMARA_COUNTRY", "44");
  if (stallSeconds) env.insert("OSMARA_FTP_STALL_SECONDS", stallSeconds);
  return RunBuiltProgram("osmara-tool", args, env, 120000);
}

TEST(FetchCommand, StoresThePasswordProtectedAndResumesACutFetch) {
  TempDir prog, server;
  QByteArray package(300000, Qt::Uninitialized);
  QRandomGenerator g(16);
  for (char& c : package) c = char(g.bounded(256));
  server.write("SFVhsNw.zip", package);
  const QString local = prog.file("Daten/sfvhsnw.zip");

  FaultFtpServer cut(server.path(), "cut");
  ASSERT_GT(cut.port(), 0);
  QByteArray err;
  ASSERT_TRUE(StoreLogin(prog, cut.password(), &err)) << err.constData();
  // Never in clear in the settings file.
  EXPECT_FALSE(ReadAll(prog.file("osmara.ini")).contains(cut.password().toUtf8()));

  ProcessResult r = Fetch(prog, cut, "SFVhsNw.zip", false);
  EXPECT_EQ(r.exitCode, 1) << r.err.constData();
  QJsonObject o = r.json().object();
  EXPECT_FALSE(o["ok"].toBool());
  EXPECT_EQ(o["error"].toString(), "Connection closed, transfer aborted");
  EXPECT_EQ(o["size_reported"].toInt(), package.size());
  EXPECT_EQ(o["bytes"].toInt(), package.size() / 2);  // the part a later --resume continues
  EXPECT_EQ(o["file"].toString(), local);
  EXPECT_FALSE(o["tls"].toBool());  // the server offers no TLS: in the clear, as before
  EXPECT_FALSE(QFile::exists(local));
  EXPECT_EQ(ReadAll(local + ".part"), package.left(package.size() / 2));

  // Same password, another server run: the login is read back from the protected setting.
  FaultFtpServer good(server.path(), "none");
  ASSERT_TRUE(StoreLogin(prog, good.password(), &err)) << err.constData();
  r = Fetch(prog, good, "SFVhsNw.zip", true);
  ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
  o = r.json().object();
  EXPECT_TRUE(o["ok"].toBool());
  EXPECT_EQ(o["bytes"].toInt(), package.size());
  EXPECT_EQ(ReadAll(local), package);
  EXPECT_FALSE(QFile::exists(local + ".part"));
  EXPECT_TRUE(good.commands().contains(QStringLiteral("REST %1").arg(package.size() / 2)))
      << good.commands().join('|').toStdString();

  // A package the server does not have: the dialog's message, nothing fetched.
  r = Fetch(prog, good, "SFVhsNe.zip", false);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.json().object()["error"].toString(), "Requested data not found; check choice in <select data region> ");
  EXPECT_FALSE(QFile::exists(prog.file("Daten/sfvhsne.zip")));
}

TEST(FetchCommand, EncryptedOnlyAndAWrongCertificateFetchNothingAndKeepThePackage) {
  TempDir prog, server;
  server.write("SFVhsNw.zip", QByteArray(200000, 'n'));
  const QByteArray previous = "the package fetched yesterday";
  prog.write("Daten/sfvhsnw.zip", previous);
  const TestCertificate served, other;
  struct Case {
    const char* what;
    bool serverTls;
    QStringList settings;
    const char* error;
  } cases[] = {
      {"encrypted only, server without TLS", false, {"--set", "Server.Nur verschlüsselt=1"},
       "The server offers no encryption (TLS); with the setting <Encrypted only> no connection is made."},
      {"another certificate pinned", true,
       {"--set", "Server.Nur verschlüsselt=0", "--set", "Server.TLS Zertifikat=" + other.cert()},
       "The server's certificate was not accepted: no connection was made. Check <TLS certificate> in the "
       "settings. (SSL certificate problem: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultFtpServer ftp(server.path(), "none", c.serverTls ? &served : nullptr);
    ASSERT_GT(ftp.port(), 0);
    QByteArray err;
    ASSERT_TRUE(StoreLogin(prog, ftp.password(), &err, c.settings)) << err.constData();
    const ProcessResult r = Fetch(prog, ftp, "SFVhsNw.zip", false);
    EXPECT_EQ(r.exitCode, 1) << r.err.constData();
    const QJsonObject o = r.json().object();
    EXPECT_FALSE(o["ok"].toBool());
    EXPECT_FALSE(o["tls"].toBool());
    EXPECT_TRUE(o["error"].toString().startsWith(QString::fromUtf8(c.error))) << r.out.constData();
    EXPECT_EQ(ReadAll(prog.file("Daten/sfvhsnw.zip")), previous);
    EXPECT_FALSE(QFile::exists(prog.file("Daten/sfvhsnw.zip.part")));
    EXPECT_TRUE(ftp.commands().filter("PASS").isEmpty()) << ftp.commands().join('|').toStdString();
  }
}

TEST(FetchCommand, AStalledServerEndsWithTheTimeOutAndAPasswordIsNeeded) {
  TempDir prog, server;
  server.write("SFVhsNw.zip", QByteArray(200000, 'p'));
  FaultFtpServer stall(server.path(), "stall");
  ASSERT_GT(stall.port(), 0);
  // No password stored yet: the dialog's message about the login data.
  ProcessResult r = Fetch(prog, stall, "SFVhsNw.zip", false);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.json().object()["error"].toString().startsWith("password and user id are required."))
      << r.out.constData();
  QByteArray err;
  ASSERT_TRUE(StoreLogin(prog, stall.password(), &err)) << err.constData();
  // The stall time is shortened for the test; the program's own is 60 seconds.
  r = Fetch(prog, stall, "SFVhsNw.zip", false, "2");
  EXPECT_EQ(r.exitCode, 1);
  const QJsonObject o = r.json().object();
  EXPECT_EQ(o["error"].toString(), "Server does not respond, transfer timeout!");
  EXPECT_EQ(o["bytes"].toInt(), 100000);
  EXPECT_FALSE(QFile::exists(prog.file("Daten/sfvhsnw.zip")));
  // Nothing on standard input: refused, nothing stored.
  QProcess p;
  p.start(QStringLiteral(OSMARA_BINARY_DIR "/osmara-tool"),
          {"settings", "--program-dir", prog.path(), "--exe-name", "osmara", "--ftp-password-stdin", "--save"});
  p.closeWriteChannel();
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 1);
}

}  // namespace
