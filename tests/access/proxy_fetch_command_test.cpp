// osmara-tool fetch through the test FTP proxy, as the settings say: the login form and the
// encryption in its output, the proxy password of an older settings file (in plain text) used
// and then stored protected, and --logfile leaving the session log packed in its cabinet, read
// back with gcab.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "access/ftp_fixture.h"
#include "access/proxy_fixture.h"
#include "base/codepage.h"
#include "support/process.h"
#include "support/test_env.h"

namespace {

// ReadAll yields the literal bytes "<missing>" when the file cannot be opened, so a byte
// comparison against an expected package fails and shows that text instead of comparing against an
// empty array.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Tool runs osmara-tool directly with QProcess, inheriting the system environment plus an
// offscreen platform so it needs no display. The result fields are filled only if the process
// finishes within 120 s; otherwise r is returned as constructed.
ProcessResult Tool(const QStringList& args, const QByteArray& input = {}) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("OSMARA_COUNTRY", "44");
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(OSMARA_BINARY_DIR "/osmara-tool"), args);
  p.write(input);
  // Closing stdin after writing gives the tool end of input, so a command reading
  // --ftp-password-stdin gets its line and does not wait for more.
  p.closeWriteChannel();
  ProcessResult r;
  if (!p.waitForFinished(120000)) return r;
  // A crash is reported as -1 so it can never pass the ASSERT_EQ(..., 0) checks.
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

// Fetch passes RunBuiltProgram an environment built from empty, holding only the FTP host and the
// country. The --logfile flag is what makes the session log end up packed in Proxylog.log, as the
// test checks.
ProcessResult Fetch(const TempDir& prog, const FaultFtpServer& ftp, bool logfile) {
  QStringList args{"fetch", "--program-dir", prog.path(), "--exe-name", "osmara", "--package", "SFVhsNw.zip"};
  if (logfile) args << "--logfile";
  QProcessEnvironment env;
  env.insert("OSMARA_FTP_HOST", ftp.host());
  env.insert("OSMARA_COUNTRY", "44");
  return RunBuiltProgram("osmara-tool", args, env, 120000);
}

TEST(ProxyFetchCommand, FetchesThroughTheProxyOfTheSettingsAndPacksTheLog) {
  TempDir prog, server, unpacked;
  QByteArray package(150000, Qt::Uninitialized);
  QRandomGenerator g(5);
  for (char& c : package) c = char(g.bounded(256));
  server.write("SFVhsNw.zip", package);
  FaultFtpServer ftp(server.path(), "none");
  ASSERT_GT(ftp.port(), 0);
  // The proxy runs login form 5 with TLS, matching Proxy/GPS.Protocol=5 below, and knows the FTP
  // password so its log can write it as <P>.
  FtpProxy proxy(5, ftp.password(), true);
  ASSERT_GT(proxy.port(), 0);

  // The FTP password goes in on stdin, so it is not on the command line. The proxy certificate
  // path is saved as the pinned certificate.
  ProcessResult r = Tool({"settings", "--program-dir", prog.path(), "--exe-name", "osmara", "--set",
                          QStringLiteral("Server.FTP Name=") + FaultFtpServer::kFtpName, "--set", "Proxy/GPS.Proxy=1",
                          "--set", "Proxy/GPS.Address=127.0.0.1", "--set",
                          QStringLiteral("Proxy/GPS.Port=%1").arg(proxy.port()), "--set",
                          QStringLiteral("Proxy/GPS.User=") + FtpProxy::kUser, "--set", "Proxy/GPS.Protocol=5", "--set",
                          "Server.TLS Zertifikat=" + proxy.certificate(), "--ftp-password-stdin", "--save"},
                         ftp.password().toUtf8() + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.err.constData();
  // The proxy password as an older settings file holds it: in plain text.
  const QString ini = prog.file("osmara.ini");
  QString text = Cp1252ToString(ReadAll(ini));
  // The leading \r\n anchors the match to the start of a line, so only the Pass key is rewritten.
  // If no such line existed, nothing changes and the assertion below stops the test. The file is
  // written back in cp1252 as it was read.
  text.replace(QRegularExpression("\\r\\nPass=[^\\r\\n]*"), "\r\nPass=" + proxy.password());
  ASSERT_TRUE(text.contains("Pass=" + proxy.password()));
  prog.write("osmara.ini", StringToCp1252(text));

  r = Fetch(prog, ftp, true);
  ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
  QJsonObject o = r.json().object();
  EXPECT_TRUE(o["ok"].toBool());
  EXPECT_EQ(o["proxy_form"].toInt(), 5);
  EXPECT_TRUE(o["tls"].toBool());
  EXPECT_EQ(o["size_reported"].toInt(), package.size());
  EXPECT_EQ(ReadAll(prog.file("Daten/sfvhsnw.zip")), package);
  // In form 5 the FTP user comes before the proxy user, and the FTP password before the proxy's.
  // Seeing <Q> proves the plain-text password from the file was sent.
  EXPECT_EQ(proxy.loginLines(), (QStringList{"USER sfdemo@skipper@" + ftp.host(), "PASS <P>@<Q>"}));

  // The log went into the cabinet and is gone itself.
  EXPECT_FALSE(QFile::exists(prog.file("ProxyFtp.log")));
  QProcess gcab;
  // gcab -t lists the cabinet's members. The trimmed output must be exactly one name, the log
  // file.
  gcab.start("gcab", {"-t", prog.file("Proxylog.log")});
  ASSERT_TRUE(gcab.waitForFinished(30000));
  EXPECT_EQ(gcab.readAllStandardOutput().trimmed(), "ProxyFtp.log");
  gcab.start("gcab", {"-x", "-C", unpacked.path(), prog.file("Proxylog.log")});
  ASSERT_TRUE(gcab.waitForFinished(30000));
  ASSERT_EQ(gcab.exitCode(), 0) << gcab.readAllStandardError().constData();
  const QString log = QString::fromUtf8(ReadAll(unpacked.file("ProxyFtp.log")));
  EXPECT_TRUE(log.contains("> USER sfdemo@skipper@" + ftp.host())) << log.toStdString();
  EXPECT_TRUE(log.contains("> PASS ****")) << log.toStdString();
  // Neither password may appear in the packed log; the PASS line is masked instead.
  EXPECT_FALSE(log.contains(proxy.password()));
  EXPECT_FALSE(log.contains(ftp.password()));

  // Saved again, the proxy password is stored protected and still works.
  r = Tool({"settings", "--program-dir", prog.path(), "--exe-name", "osmara", "--save"});
  ASSERT_EQ(r.exitCode, 0) << r.err.constData();
  EXPECT_FALSE(ReadAll(ini).contains(proxy.password().toUtf8()));
  // Removing the download makes the next byte comparison depend on the second fetch alone. Its
  // success shows the protected password still reads back correctly.
  QFile::remove(prog.file("Daten/sfvhsnw.zip"));
  r = Fetch(prog, ftp, false);
  EXPECT_EQ(r.exitCode, 0) << r.out.constData();
  EXPECT_EQ(ReadAll(prog.file("Daten/sfvhsnw.zip")), package);
  EXPECT_FALSE(QFile::exists(prog.file("ProxyFtp.log")));  // no log without --logfile

  // Without the proxy: the direct way, form 0.
  r = Tool({"settings", "--program-dir", prog.path(), "--exe-name", "osmara", "--set", "Proxy/GPS.Proxy=0", "--save"});
  ASSERT_EQ(r.exitCode, 0) << r.err.constData();
  // The proxy's login count is taken before the direct fetch, so an unchanged count proves the
  // proxy was never contacted.
  const int loginsBefore = int(proxy.loginLines().size());
  r = Fetch(prog, ftp, false);
  EXPECT_EQ(r.exitCode, 0) << r.out.constData();
  EXPECT_EQ(r.json().object()["proxy_form"].toInt(), 0);
  EXPECT_EQ(proxy.loginLines().size(), loginsBefore);
}

}  // namespace
