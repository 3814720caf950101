// The transfer through the test FTP proxy (tests/fixtures/ftp_proxy.py) in front of the
// fault-injecting FTP service: every login form with its exact lines, the package byte for byte,
// TLS with the pinned certificate, and what each failure ends with.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <deque>
#include <functional>

#include "access/ftp_fixture.h"
#include "access/proxy_fixture.h"
#include "access/proxy_reply.h"
#include "access/transfer_session.h"
#include "base/translation.h"
#include "platform/dialogs.h"
#include "support/test_env.h"
#include "support/wait_for.h"

namespace {

// Same fallback as elsewhere: an unreadable file reads as "<missing>", not as empty.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct Outcome {
  int result = 0;  // 0: the dialog did not end
  QStringList messages;
  QString status;
  bool encrypted = false;
  int encryptionReports = 0;
};

class ProxyTransferTest : public ::testing::Test {
 protected:
  // English is set so the message texts compare exactly. Seed 28 fixes the 200000 package bytes.
  void SetUp() override {
    SetActiveLanguage(Language::English);
    package_ = QByteArray(200000, Qt::Uninitialized);
    QRandomGenerator g(28);
    for (char& c : package_) c = char(g.bounded(256));
    server_.write("SFVhsNw.zip", package_);
  }

  // Starts from the fixture's options and lowers stallSeconds from 10 to 5.
  TransferOptions Options(const FaultFtpServer& ftp, const FtpProxy& proxy, int form) const {
    TransferOptions o = ProxyTransferOptions(ftp, proxy, form, data_.path());
    o.paketname = "Vorhersagen/N";
    o.partLetter = "w";
    o.stallSeconds = 5;
    return o;
  }

  // Run queues two OK answers, so message boxes return without a user. The loop ends on finished
  // or after 30 s; in the second case result stays 0. Proxy() is checked for null, and is read
  // only after Activate.
  Outcome Run(TransferSession& s) {
    platform::RecordingDialogs dialogs;
    dialogs.answers = std::deque<platform::MsgButton>{platform::mbOK, platform::mbOK};
    platform::ScopedDialogs scoped(&dialogs);
    Outcome run;
    QEventLoop loop;
    QObject::connect(&s, &TransferSession::finished, &loop, [&](int result) {
      run.result = result;
      loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    s.Activate();
    if (s.Proxy()) {
      QObject::connect(s.Proxy(), &ProxySession::encryptionKnown, [&](bool on) {
        run.encrypted = on;
        ++run.encryptionReports;
      });
    }
    // A session that already finished during Activate has emitted finished before the loop runs.
    // Calling exec then would only return at the 30 s timer, so it is skipped; result was still
    // set by the connection made before Activate.
    if (!s.finishedEmitted) loop.exec();
    run.messages = dialogs.texts();
    run.status = s.status;
    return run;
  }

  TempDir server_, data_;
  QByteArray package_;
};

// For each form, the exact login lines with <P>/<Q> standing for the passwords, the package byte
// for byte, and TLS set up first. Forms 2 and 5 run in active mode.
TEST_F(ProxyTransferTest, EveryLoginFormSendsItsLinesAndFetchesThePackageEncrypted) {
  struct Case {
    int form;
    QStringList lines;  // with %1 for the server's host:port
    bool passive = true;
  } cases[] = {
      {1, {"USER sfdemo@%1", "PASS <P>"}},
      {2, {"USER skipper@%1", "PASS <P>"}, false},
      {3, {"USER sfdemo@%1 skipper", "PASS <P>"}},
      {4, {"USER skipper@sfdemo@%1", "PASS <Q>@<P>"}},
      {5, {"USER sfdemo@skipper@%1", "PASS <P>@<Q>"}, false},
      {6, {"USER skipper", "PASS <Q>", "USER sfdemo@%1", "PASS <P>"}},
  };
  // One FTP server serves all cases. A new proxy is made per case because a proxy is started with
  // a single login form.
  FaultFtpServer ftp(server_.path(), "none");
  ASSERT_GT(ftp.port(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    // Deleting the last case's file keeps each form's byte check its own.
    QFile::remove(data_.file("sfvhsnw.zip"));
    FtpProxy proxy(c.form, ftp.password(), true);
    ASSERT_GT(proxy.port(), 0);
    TransferOptions o = Options(ftp, proxy, c.form);
    o.passive = c.passive;
    TransferSession s({"SFVhsNw.zip"}, "SFVhsNw.zip", o);
    const Outcome r = Run(s);
    EXPECT_EQ(r.result, 1) << r.messages.join('|').toStdString();
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join('|').toStdString();
    EXPECT_EQ(ReadAll(data_.file("sfvhsnw.zip")), package_);
    EXPECT_FALSE(QFile::exists(data_.file("sfvhsnw.zip.part")));
    QStringList want;
    for (const QString& l : c.lines) want << QString(l).replace("%1", ftp.host());
    EXPECT_EQ(proxy.loginLines(), want) << proxy.commands().join('|').toStdString();
    // TLS before any login line, the data protected too.
    const QStringList cmds = proxy.commands();
    // AUTH TLS, PBSZ 0 and PROT P must be the first three commands, before any USER.
    EXPECT_EQ(cmds.mid(0, 3), (QStringList{"AUTH TLS", "PBSZ 0", "PROT P"}));
    // Passive: the proxy names a port; active: it connects to the port we name.
    EXPECT_EQ(cmds.filter(QRegularExpression("^PORT 127,0,0,1,\\d+,\\d+$")).size(), c.passive ? 0 : 1)
        << cmds.join('|').toStdString();
    EXPECT_EQ(cmds.contains("EPSV"), c.passive);
    EXPECT_TRUE(r.encrypted);
    EXPECT_EQ(r.encryptionReports, 1);
    EXPECT_TRUE(s.Proxy()->Encrypted());
    // ExpectedSize must match the package (200000). The meter must end at 100 and the labels must
    // show the proxy connection and the closed state.
    EXPECT_EQ(s.ExpectedSize, package_.size());
    EXPECT_EQ(s.meter, 100);
    EXPECT_EQ(s.label1, "Connected with: LAN/DSL via Proxy");
    EXPECT_EQ(s.label2, "connection closed");
    // The session ends with QUIT (the proxy may log it a moment after the dialog closed).
    EXPECT_TRUE(WaitFor([&] { return proxy.commands().endsWith("QUIT"); })) << proxy.commands().join('|').toStdString();
  }
}

// Only form 1 fetches with neither proxy user nor password. Each other form lacks just the part it
// needs and must fail with str34. Form 0 fails for having no protocol.
TEST_F(ProxyTransferTest, MissingProxyLoginOnlyStopsTheFormsThatNeedIt) {
  FaultFtpServer ftp(server_.path(), "none");
  ASSERT_GT(ftp.port(), 0);
  const QString str34 = "PROXY:  User and/or password are missing";
  struct Case {
    int form;
    bool userEmpty, passEmpty;
    const char* message;  // nullptr: fetched
  } cases[] = {
      {1, true, true, nullptr},  // the first form needs no proxy login
      {2, true, false, "s"},     {3, false, true, "s"}, {4, true, true, "s"},
      {5, false, true, "s"},     {6, true, false, "s"},
      {0, false, false, "PROXY: No proxy protocol chosen. Choose one in the settings."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    QFile::remove(data_.file("sfvhsnw.zip"));
    FtpProxy proxy(c.form == 0 ? 1 : c.form, ftp.password(), true);
    TransferOptions o = Options(ftp, proxy, c.form);
    if (c.userEmpty) o.proxyOptions.user.clear();
    if (c.passEmpty) o.proxyOptions.password.clear();
    TransferSession s({"SFVhsNw.zip"}, "SFVhsNw.zip", o);
    const Outcome r = Run(s);
    if (!c.message) {
      EXPECT_EQ(r.result, 1);
      EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join('|').toStdString();
      EXPECT_EQ(ReadAll(data_.file("sfvhsnw.zip")), package_);
      continue;
    }
    EXPECT_EQ(r.result, 2);
    // The "s" marker in a case stands for str34.
    EXPECT_EQ(r.messages, QStringList{QString(c.message) == "s" ? str34 : QString(c.message)});
    EXPECT_TRUE(proxy.commands().isEmpty()) << proxy.commands().join('|').toStdString();  // never connected
    EXPECT_FALSE(QFile::exists(data_.file("sfvhsnw.zip")));
  }
}

// For each fault, the result is 2 with exactly one message, status equals that message, and the
// file fetched before stays unchanged.
TEST_F(ProxyTransferTest, EachFailureEndsWithItsMessageAndThePreviousPackageKept) {
  const QByteArray previous("the package of yesterday");
  struct Case {
    const char* fault;
    const char* request;
    int form;
    bool wrongProxyPassword;
    bool tlsProxy, tlsOnly, pinned;
    const char* message;  // a prefix for "Proxy FTP Problem: "
  } cases[] = {
      // Not on the server: no size (SIZE and the listing give none), the retrieve gets 550.
      {"none", "SFVhsNe.zip", 1, false, true, false, true,
       "Requested data not found; check choice in <select data region> "},
      {"retr550", "SFVhsNw.zip", 5, false, true, false, true,
       "Requested data not found; check choice in <select data region> "},
      {"none", "SFVhsNw.zip", 4, true, true, false, true,
       "Error in user login. Check your PROXY login data and the used protocol."},
      // The server cuts the transfer halfway; the proxy cuts its connections with it.
      {"cut", "SFVhsNw.zip", 3, false, true, false, true, "Peoxy Connection closed, transfer aborted"},
      {"pasv425", "SFVhsNw.zip", 2, false, false, false, false, "Connection failed"},
      // Encryption required, the proxy has none: refused before any login line.
      {"none", "SFVhsNw.zip", 6, false, false, true, false,
       "The proxy offers no encrypted connection, and \"Encrypted only\" is set in the settings."},
      // A certificate the system does not trust: nothing more is said to the proxy.
      {"none", "SFVhsNw.zip", 1, false, true, false, false, "Proxy FTP Problem: TLS: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fault) + " form " + std::to_string(c.form));
    // The local file is the lower-cased request name, as the successful fetches write sfvhsnw.zip.
    // It is seeded with the previous contents first.
    const QString local = data_.file(QString(c.request).toLower());
    data_.write(QString(c.request).toLower(), previous);
    FaultFtpServer ftp(server_.path(), c.fault);
    ASSERT_GT(ftp.port(), 0);
    FtpProxy proxy(c.form, ftp.password(), c.tlsProxy);
    ASSERT_GT(proxy.port(), 0);
    TransferOptions o = Options(ftp, proxy, c.form);
    // Appending one character makes the proxy password wrong while the FTP login stays right.
    if (c.wrongProxyPassword) o.proxyOptions.password += "x";
    o.proxyOptions.tlsOnly = c.tlsOnly;
    // With no pinned certificate, the TLS case at the end must fail because the certificate is not
    // trusted.
    if (!c.pinned) o.proxyOptions.tlsCertificate.clear();
    TransferSession s({c.request}, c.request, o);
    const Outcome r = Run(s);
    EXPECT_EQ(r.result, 2);
    ASSERT_EQ(r.messages.size(), 1) << r.messages.join('|').toStdString();
    // "Connection failed" is only a key here; the full expected text is compared exactly.
    if (QString(c.message) == "Connection failed") {
      EXPECT_EQ(r.messages[0], "Proxy connection failed, check user data.");
    } else {
      EXPECT_TRUE(r.messages[0].startsWith(c.message)) << r.messages[0].toStdString();
    }
    EXPECT_EQ(r.status, r.messages[0]);
    EXPECT_EQ(ReadAll(local), previous);
    // Refusing plain text, or an unpinned TLS proxy, must stop before any USER, PASS, SITE or OPEN
    // reaches the proxy.
    if (c.tlsOnly || (c.tlsProxy && !c.pinned)) {
      EXPECT_TRUE(proxy.loginLines().isEmpty()) << proxy.commands().join('|').toStdString();
    }
    // Removing both the file and its .part leaves nothing for the next case to find.
    QFile::remove(local);
    QFile::remove(local + ".part");
  }
}

// Without TLS the transfer still succeeds. Encryption is reported once, as off. The log shows the
// masked PASS and the 226 reply, but neither password.
TEST_F(ProxyTransferTest, AProxyWithoutTlsIsUsedInTheClearAndTheLogHidesThePasswords) {
  FaultFtpServer ftp(server_.path(), "none");
  FtpProxy proxy(4, ftp.password(), false);
  ASSERT_GT(proxy.port(), 0);
  TransferOptions o = Options(ftp, proxy, 4);
  o.proxyOptions.tlsCertificate.clear();
  o.proxyOptions.logPath = data_.file("ProxyFtp.log");
  TransferSession s({"SFVhsNw.zip"}, "SFVhsNw.zip", o);
  const Outcome r = Run(s);
  EXPECT_EQ(r.result, 1) << r.messages.join('|').toStdString();
  EXPECT_EQ(ReadAll(data_.file("sfvhsnw.zip")), package_);
  EXPECT_FALSE(r.encrypted);
  EXPECT_EQ(r.encryptionReports, 1);
  EXPECT_EQ(proxy.loginLines(), (QStringList{"USER skipper@sfdemo@" + ftp.host(), "PASS <Q>@<P>"}));
  const QString log = QString::fromUtf8(ReadAll(data_.file("ProxyFtp.log")));
  EXPECT_TRUE(log.contains("> USER skipper@sfdemo@" + ftp.host())) << log.toStdString();
  EXPECT_TRUE(log.contains("> PASS ****")) << log.toStdString();
  EXPECT_TRUE(log.contains("< 226")) << log.toStdString();
  EXPECT_FALSE(log.contains(ftp.password()));
  EXPECT_FALSE(log.contains(proxy.password()));
}

}  // namespace
