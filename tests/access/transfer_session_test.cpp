// The transfer against the fault-injecting FTP service: what each fault ends with (message,
// result, the package already there, the log-out), and the fetches that go well.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "access/ftp_fixture.h"
#include "access/transfer_session.h"
#include "base/translation.h"
#include "platform/dialogs.h"
#include "support/test_env.h"
#include "support/wait_for.h"

namespace {

// Seeded generator, so the same seed always gives the same bytes. The package uses 7 and the stale
// part 99, so the two never match by chance.
QByteArray Bytes(int size, quint32 seed) {
  QByteArray b(size, Qt::Uninitialized);
  QRandomGenerator g(seed);
  for (char& c : b) c = char(g.bounded(256));
  return b;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  // A missing file reads as a marker that no real package equals, so a comparison with it fails
  // rather than passing on empty data.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Runs the events until `done` holds or 20 s have passed; whether it holds.
struct Outcome {
  int result = 0;  // 0: the dialog did not end
  QStringList messages;
  QString status;
};

// gtest builds a new fixture for each test, so server_ and data_ are fresh directories every time,
// while the two certificates are shared by the whole suite.
class TransferTest : public ::testing::Test {
 protected:
  // The server's certificate, and another one that is not the server's.
  static void SetUpTestSuite() {
    // Both certificates are made once for the suite and freed in TearDownTestSuite.
    cert_ = new TestCertificate;
    other_ = new TestCertificate;
  }
  static void TearDownTestSuite() {
    delete cert_;
    delete other_;
  }
  void SetUp() override {
    SetActiveLanguage(Language::English);
    package_ = Bytes(300000, 7);
    // The server directory holds the package under its mixed-case name; the session stores it in
    // lower case.
    server_.write("SFVhsNw.zip", package_);
  }

  TransferOptions Options(const FaultFtpServer& ftp) const {
    TransferOptions o;
    // Kind 2 is the LAN/DSL connection, which starts without asking a question.
    o.connectionKind = 2;
    o.automatic = true;
    o.ftpName = FaultFtpServer::kFtpName;
    o.ftpPassword = ftp.password();
    o.paketname = "Vorhersagen/N";
    o.partLetter = "w";
    o.dataDir = data_.path();
    o.host = ftp.host();
    // A 3 s stall limit keeps the stall cases short.
    o.stallSeconds = 3;
    o.closeDelayMs = 50;
    return o;
  }

  // Runs the session as the dialog would, answering questions from `answers`; `during` is called
  // on the first change of the session (e.g. to cancel).
  Outcome RunSession(TransferSession& s, std::deque<platform::MsgButton> answers = {}, int timeoutMs = 30000) {
    platform::RecordingDialogs dialogs;
    // The recorder hands out these answers in order to any question the session asks.
    dialogs.answers = std::move(answers);
    platform::ScopedDialogs scoped(&dialogs);
    Outcome run;
    QEventLoop loop;
    // Quits the loop with the session's result. On timeout, result keeps its 0.
    QObject::connect(&s, &TransferSession::finished, &loop, [&](int result) {
      run.result = result;
      loop.quit();
    });
    // Bounds the wait, so a session that never finishes ends the run with result 0 instead of
    // hanging.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    s.Activate();
    // Activate can emit finished before returning. In that case the quit already happened and
    // exec() would then wait for the timeout, so the loop is skipped.
    if (!s.finishedEmitted) loop.exec();
    // Messages are read before the recorder goes out of scope.
    run.messages = dialogs.texts();
    run.status = s.status;
    return run;
  }

  TempDir server_, data_;
  QByteArray package_;
  static TestCertificate* cert_;
  static TestCertificate* other_;
};
// Out-of-class definitions of the suite's static certificate pointers.
TestCertificate* TransferTest::cert_ = nullptr;
TestCertificate* TransferTest::other_ = nullptr;

TEST_F(TransferTest, FetchesTheOneNameOfTheRequestAndClosesWithOk) {
  FaultFtpServer ftp(server_.path(), "none");
  ASSERT_GT(ftp.port(), 0);
  TransferSession s({"SFVhsNw.zip"}, "SFVhsNw.zip", Options(ftp));
  QList<int> meter;
  QObject::connect(&s, &TransferSession::changed, [&] { meter.append(s.meter); });
  const Outcome r = RunSession(s);
  // 1 is the success result.
  EXPECT_EQ(r.result, 1);
  EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join('|').toStdString();
  EXPECT_EQ(ReadAll(data_.file("sfvhsnw.zip")), package_);  // stored under the lower-case name
  EXPECT_FALSE(QFile::exists(data_.file("sfvhsnw.zip.part")));
  EXPECT_FALSE(QFile::exists(data_.file("sfvhsnw.zip.part.stat")));
  EXPECT_EQ(s.ExpectedSize, package_.size());
  EXPECT_EQ(s.meter, 100);
  EXPECT_EQ(s.bytes, package_.size());
  EXPECT_EQ(s.label1, "Connected with: LAN/DSL");
  EXPECT_EQ(s.label2, "Download of: Vorhersagen/N ( West part )");
  EXPECT_EQ(r.status, "logged out");
  // TLS asked for first; a server without it is used in the clear.
  EXPECT_TRUE(s.EncryptionKnown());
  EXPECT_FALSE(s.Encrypted());
  const QStringList cmds = ftp.commands();
  // Both TLS requests come before the user name. Only after both are refused does the login go on
  // in the clear.
  EXPECT_EQ(cmds.mid(0, 3), QStringList({"AUTH TLS", "AUTH SSL", "USER sfdemo"}));
  EXPECT_TRUE(cmds.contains("STAT sfvhsnw.zip")) << cmds.join('|').toStdString();
  EXPECT_TRUE(cmds.contains("TYPE I"));
  EXPECT_TRUE(cmds.contains("RETR sfvhsnw.zip"));
  // The session logs out with QUIT as its last command.
  EXPECT_EQ(cmds.value(cmds.size() - 1), "QUIT");
  // The size is asked for with STAT before the file is retrieved.
  EXPECT_LT(cmds.indexOf("STAT sfvhsnw.zip"), cmds.indexOf("RETR sfvhsnw.zip"));
}

TEST_F(TransferTest, EachFaultEndsWithItsMessageAFailedResultAndThePackageKept) {
  struct Case {
    const char* fault;
    const char* request;
    bool wrongPassword;
    const char* message;
    // The status equals the message when no logout followed. After a logout it reads "logged out".
    bool quit;  // logged out: the session was still open after the message
  } cases[] = {
      {"none", "SFVhsNw.zip", true, "Error in user login. Check your login data.", false},
      {"login421", "SFVhsNw.zip", false, "Service not available", false},
      {"none", "SFVhsNe.zip", false, "Requested data not found; check choice in <select data region> ", true},
      // Listed, but refused when retrieved: logged out after the message.
      {"retr550", "SFVhsNw.zip", false, "Requested data not found; check choice in <select data region> ", true},
      // The control connection is still up after a refused data connection: logged out.
      {"pasv425", "SFVhsNw.zip", false, "Connection failed, check user data.", true},
      {"cut", "SFVhsNw.zip", false, "Connection closed, transfer aborted", false},
      // A transfer that ended in an error leaves the control connection in an unknown state; it
      // is dropped, so there is no session left to log out of.
      {"abort426", "SFVhsNw.zip", false, "Connection closed, transfer aborted", false},
      {"stall", "SFVhsNw.zip", false, "Server does not respond, transfer timeout!", false},
      {"stat-nolf", "SFVhsNw.zip", false, "Server does not respond, transfer timeout!", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fault) + " " + c.request);
    // Both names hold an earlier package, so each case can check that no fault replaces or deletes
    // it, whether or not it was the requested file.
    const QByteArray previous = "the package fetched yesterday";
    data_.write("sfvhsnw.zip", previous);
    data_.write("sfvhsne.zip", previous);
    FaultFtpServer ftp(server_.path(), c.fault);
    ASSERT_GT(ftp.port(), 0);
    TransferOptions o = Options(ftp);
    // One extra character makes the server refuse the login.
    if (c.wrongPassword) o.ftpPassword += "x";
    TransferSession s({c.request}, c.request, o);
    const Outcome r = RunSession(s);
    // Every fault ends with the failed result 2 and exactly one message.
    EXPECT_EQ(r.result, 2);
    EXPECT_EQ(r.messages, QStringList{c.message});
    EXPECT_EQ(r.status, c.quit ? "logged out" : c.message);
    EXPECT_EQ(ReadAll(data_.file("sfvhsnw.zip")), previous);
    EXPECT_EQ(ReadAll(data_.file("sfvhsne.zip")), previous);
    // QUIT appears exactly in the cases marked quit.
    EXPECT_EQ(ftp.commands().contains("QUIT"), c.quit) << ftp.commands().join('|').toStdString();
  }
}

TEST_F(TransferTest, ACutTransferIsContinuedWhereItStopped) {
  for (const bool tls : {false, true}) {
    SCOPED_TRACE(tls ? "over TLS" : "in the clear");
    // Each pass starts without a finished package, so the part left by the cut is the only data on
    // disk.
    QFile::remove(data_.file("sfvhsnw.zip"));
    const TestCertificate* offered = tls ? cert_ : nullptr;
    {
      // The inner scope ends this server, which cuts the stream halfway, before the second fetch
      // starts another.
      FaultFtpServer ftp(server_.path(), "cut", offered);
      ASSERT_GT(ftp.port(), 0);
      TransferOptions o = Options(ftp);
      // The pinned certificate is set in both passes. In the clear pass the server offers no TLS,
      // so it is not used.
      o.tlsCertificate = cert_->cert();
      TransferSession s({"SFVhsNw.zip"}, "SFVhsNw.zip", o);
      EXPECT_EQ(RunSession(s).result, 2);
      EXPECT_EQ(s.Encrypted(), tls);
    }
    const QByteArray part = ReadAll(data_.file("sfvhsnw.zip.part"));
    // The cut leaves exactly the first half, as the package's leading bytes.
    ASSERT_EQ(part.size(), package_.size() / 2);
    EXPECT_EQ(part, package_.left(part.size()));
    EXPECT_FALSE(QFile::exists(data_.file("sfvhsnw.zip")));
    FaultFtpServer ftp(server_.path(), "none", offered);
    TransferOptions o = Options(ftp);
    o.tlsCertificate = cert_->cert();
    TransferSession s({"SFVhsNw.zip"}, "SFVhsNw.zip", o);
    EXPECT_EQ(RunSession(s).result, 1);
    EXPECT_EQ(s.Encrypted(), tls);
    EXPECT_EQ(ReadAll(data_.file("sfvhsnw.zip")), package_);
    // The second fetch resumes at the part's size, for example REST 150000 for the 300000-byte
    // package.
    EXPECT_TRUE(ftp.commands().contains(QStringLiteral("REST %1").arg(part.size()))) << ftp.commands().join('|').toStdString();
    // PROT P is sent only when the connection is encrypted.
    EXPECT_EQ(ftp.commands().contains("PROT P"), tls);
    EXPECT_FALSE(QFile::exists(data_.file("sfvhsnw.zip.part")));
  }
}

TEST_F(TransferTest, TheLoginGoesEncryptedWhereTheServerOffersItAndNeverFallsBackToTheClear) {
  const QString previousPackage = "the package fetched yesterday";
  const QString certificateRefused =
      "The server's certificate was not accepted: no connection was made. Check <TLS certificate> in the settings.";
  struct Case {
    const char* what;
    bool serverTls;
    const char* pinned;  // "server", "other", "missing" or "" (the system's certificates)
    bool tlsOnly;
    int result;
    bool encrypted;
    QString message;  // the start of the one message shown; empty: none
    // Passive is the default. The active-mode cases pass false.
    bool passive = true;
  } cases[] = {
      {"pinned certificate", true, "server", false, 1, true, ""},
      {"pinned certificate, encrypted only", true, "server", true, 1, true, ""},
      {"a server without TLS", false, "server", false, 1, false, ""},
      {"a server without TLS, encrypted only", false, "", true, 2, false,
       "The server offers no encryption (TLS); with the setting <Encrypted only> no connection is made."},
      // A certificate that fails the check ends the login: never the same login in the clear.
      {"another certificate pinned", true, "other", false, 2, false, certificateRefused},
      {"self-signed, not in the system's store", true, "", false, 2, false, certificateRefused},
      {"pinned file missing", true, "missing", false, 2, false, "The certificate file cannot be read: "},
      // Active mode: the login and the commands go encrypted, the data connections in the clear.
      {"active mode", true, "server", false, 1, true, "", false},
      {"active mode, a server without TLS", false, "", false, 1, false, "", false},
      {"active mode, a server without TLS, encrypted only", false, "", true, 2, false,
       "The server offers no encryption (TLS); with the setting <Encrypted only> no connection is made.", false},
      {"active mode, another certificate pinned", true, "other", false, 2, false, certificateRefused, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data_.write("sfvhsnw.zip", previousPackage.toUtf8());
    FaultFtpServer ftp(server_.path(), "none", c.serverTls ? cert_ : nullptr);
    ASSERT_GT(ftp.port(), 0);
    TransferOptions o = Options(ftp);
    o.tlsOnly = c.tlsOnly;
    o.passive = c.passive;
    const QString pinned = c.pinned;
    // Maps the case's name to a certificate path: the server's own, an unrelated one, or a path
    // that does not exist. An empty string leaves the check to the system's store.
    o.tlsCertificate = pinned == "server" ? cert_->cert()
                       : pinned == "other" ? other_->cert()
                       : pinned == "missing" ? data_.file("no-such.pem")
                                             : QString();
    TransferSession s({"SFVhsNw.zip"}, "SFVhsNw.zip", o);
    QList<bool> known;
    // Records each encryptionKnown emission, to check that it fires once on success and never on
    // failure.
    QObject::connect(&s, &TransferSession::encryptionKnown, [&](bool e) { known << e; });
    const Outcome r = RunSession(s);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(s.Encrypted(), c.encrypted);
    const QStringList cmds = ftp.commands();
    if (c.result == 1) {
      EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join('|').toStdString();
      // Exactly one emission, carrying the final encryption state.
      EXPECT_EQ(known, QList<bool>{c.encrypted});
      EXPECT_EQ(ReadAll(data_.file("sfvhsnw.zip")), package_);
      // In active mode the data connections stay in the clear, so PROT P is absent even when the
      // login is encrypted.
      EXPECT_EQ(cmds.contains("PROT P"), c.encrypted && c.passive) << cmds.join('|').toStdString();
      // A single PASS: the session never logs in a second time.
      EXPECT_EQ(cmds.filter("PASS").size(), 1);
    } else {
      ASSERT_EQ(r.messages.size(), 1);
      // Only the start is compared, because the missing-file message goes on after the colon.
      EXPECT_TRUE(r.messages[0].startsWith(c.message)) << r.messages[0].toStdString();
      EXPECT_TRUE(known.isEmpty());
      // A failed login leaves the earlier package and creates no part.
      EXPECT_EQ(ReadAll(data_.file("sfvhsnw.zip")), previousPackage.toUtf8());
      EXPECT_FALSE(QFile::exists(data_.file("sfvhsnw.zip.part")));
      // The password never left: no login at all after the failed TLS step.
      EXPECT_TRUE(cmds.filter("USER").isEmpty()) << cmds.join('|').toStdString();
      EXPECT_TRUE(cmds.filter("PASS").isEmpty());
    }
    // Every case begins by asking for TLS, whatever the server offers.
    EXPECT_EQ(cmds.value(0), "AUTH TLS");
  }
}

TEST_F(TransferTest, APartOfAnotherVersionOfThePackageIsNotContinued) {
  // A part left by yesterday's package: the server lists another size and date now.
  data_.write("sfvhsnw.zip.part", Bytes(1000, 99));
  // The stat file records what the server listed when the part was written. Here it differs from
  // the current listing.
  data_.write("sfvhsnw.zip.part.stat", "2000 Dec 15 09:00");
  FaultFtpServer ftp(server_.path(), "none");
  TransferSession s({"SFVhsNw.zip"}, "SFVhsNw.zip", Options(ftp));
  EXPECT_EQ(RunSession(s).result, 1);
  EXPECT_EQ(ReadAll(data_.file("sfvhsnw.zip")), package_);
  // Without a matching stat, the part is discarded and the file is fetched whole, with no REST.
  EXPECT_FALSE(ftp.commands().join('|').contains("REST"));
}

TEST_F(TransferTest, APartThatCannotBeContinuedStartsOver) {
  struct Case {
    const char* what;
    const char* secondFault;  // nullptr: the server of the cut serves the second fetch as well
    bool replaced;            // the server's file is another version now (every byte inverted)
  } cases[] = {
      // Continuing would splice yesterday's first half to today's second half: the listing shows
      // the same size and minute, only MDTM tells the versions apart.
      {"changed within the minute", nullptr, true},
      // Without REST the part is useless: the file comes whole.
      {"REST refused", "rest502", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the data directory so the part of one case cannot carry over into the next.
    QDir(data_.path()).removeRecursively();
    QDir().mkpath(data_.path());
    server_.write("SFVhsNw.zip", package_);
    // With no second fault, the cut-replace server inverts its file after the cut and serves the
    // second fetch itself.
    auto first = std::make_unique<FaultFtpServer>(server_.path(), c.secondFault ? "cut" : "cut-replace");
    ASSERT_GT(first->port(), 0);
    {
      TransferSession s({"SFVhsNw.zip"}, "SFVhsNw.zip", Options(*first));
      EXPECT_EQ(RunSession(s).result, 2);
    }
    const qint64 partSize = QFileInfo(data_.file("sfvhsnw.zip.part")).size();
    ASSERT_EQ(partSize, package_.size() / 2);
    std::unique_ptr<FaultFtpServer> second;
    if (c.secondFault) second = std::make_unique<FaultFtpServer>(server_.path(), c.secondFault);
    // The server that answers the second fetch: the new one if there is a second fault, otherwise
    // the first.
    FaultFtpServer& ftp = second ? *second : *first;
    QByteArray expected = package_;
    if (c.replaced)
      for (char& b : expected) b = char(~b);
    // Confirms the server now holds the inverted file before the second fetch.
    ASSERT_EQ(ReadAll(server_.file("SFVhsNw.zip")), expected);
    TransferSession s({"SFVhsNw.zip"}, "SFVhsNw.zip", Options(ftp));
    const Outcome r = RunSession(s);
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join('|').toStdString();
    // The whole new file arrives, with no half of the old version kept.
    EXPECT_TRUE(ReadAll(data_.file("sfvhsnw.zip")) == expected);
    EXPECT_FALSE(QFile::exists(data_.file("sfvhsnw.zip.part")));
    EXPECT_FALSE(QFile::exists(data_.file("sfvhsnw.zip.part.stat")));
    // MDTM is asked for in both cases, which is how a change within the listing's minute is
    // noticed.
    EXPECT_TRUE(ftp.commands().contains("MDTM sfvhsnw.zip")) << ftp.commands().join('|').toStdString();
  }
}

TEST_F(TransferTest, ThePartNeverGrowsBeyondThePackageOrTheFreeSpace) {
  struct Case {
    const char* what;
    const char* fault;
    qint64 freeBytes;
    const char* message;
    bool retrieved;
  } cases[] = {
      // SIZE refused, and the stream goes on after the package: it stops at the size STAT gave.
      {"stream without end", "oversize", -1, "Download failure!", true},
      {"disk too small", "none", 100000, "Not enough free disk space for the package.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray previous = "the package fetched yesterday";
    data_.write("sfvhsnw.zip", previous);
    FaultFtpServer ftp(server_.path(), c.fault);
    ASSERT_GT(ftp.port(), 0);
    TransferOptions o = Options(ftp);
    // 100000 free bytes is less than the 300000-byte package.
    o.freeBytes = c.freeBytes;
    TransferSession s({"SFVhsNw.zip"}, "SFVhsNw.zip", o);
    const Outcome r = RunSession(s, {}, 20000);
    EXPECT_EQ(r.result, 2);
    EXPECT_EQ(r.messages, QStringList{c.message});
    EXPECT_EQ(ReadAll(data_.file("sfvhsnw.zip")), previous);
    EXPECT_FALSE(QFile::exists(data_.file("sfvhsnw.zip.part")));
    EXPECT_FALSE(QFile::exists(data_.file("sfvhsnw.zip.part.stat")));
    // Even with a stream that does not end, the byte count stays within the expected size.
    EXPECT_LE(s.bytes, package_.size());
    const QStringList cmds = ftp.commands();
    // A lack of free space is found before RETR, so nothing is retrieved.
    EXPECT_EQ(cmds.contains("RETR sfvhsnw.zip"), c.retrieved) << cmds.join('|').toStdString();
  }
}

TEST_F(TransferTest, ASecondDownloadWhileOneRunsIsRefused) {
  FaultFtpServer ftp(server_.path(), "slow");
  TransferOptions o = Options(ftp);
  o.automatic = false;
  TransferSession s({"SFVhsNw.zip"}, "SFVhsNw.zip", o);
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped(&dialogs);
  s.Activate();
  // Manual mode: the login waits for this call.
  s.FtpLogin();
  ASSERT_TRUE(WaitFor([&] { return s.status == "Ready to start download <FTP | download>"; })) << s.status.toStdString();
  EXPECT_FALSE(s.Busy());
  s.Download();
  // Busy is set at once by Download, before any bytes arrive.
  EXPECT_TRUE(s.Busy());
  // Some bytes are in the part: a second retrieve would continue it behind the first one's back.
  ASSERT_TRUE(WaitFor([&] { return s.bytes > 0; }));
  ASSERT_LT(s.bytes, package_.size());
  // Both calls come while the first transfer runs, and neither starts anything.
  s.Download();
  s.FtpLogin();
  ASSERT_TRUE(WaitFor([&] { return s.status == "Now click <FTP | Logout>"; })) << s.status.toStdString();
  EXPECT_FALSE(s.Busy());
  // Leaves time for a second RETR or USER to reach the server before the counts are checked.
  QTest::qWait(300);  // room for a second transfer to show itself
  EXPECT_TRUE(ReadAll(data_.file("sfvhsnw.zip")) == package_) << ReadAll(data_.file("sfvhsnw.zip")).size();
  // One RETR and one USER show that the extra Download and FtpLogin were refused.
  EXPECT_EQ(ftp.commands().filter("RETR").size(), 1) << ftp.commands().join('|').toStdString();
  EXPECT_EQ(ftp.commands().filter("USER").size(), 1);
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(TransferTest, ASingleLineStatReplyGivesTheSize) {
  // This fault answers STAT on a single line, and the size is still read from it.
  FaultFtpServer ftp(server_.path(), "stat-oneline");
  TransferSession s({"SFVhsNw.zip"}, "SFVhsNw.zip", Options(ftp));
  EXPECT_EQ(RunSession(s).result, 1);
  EXPECT_EQ(s.ExpectedSize, package_.size());
  EXPECT_EQ(ReadAll(data_.file("sfvhsnw.zip")), package_);
}

TEST_F(TransferTest, ManualModeWaitsForEachMenuCommand) {
  FaultFtpServer ftp(server_.path(), "none");
  TransferOptions o = Options(ftp);
  o.automatic = false;
  TransferSession s({"SFVhsNw.zip"}, "SFVhsNw.zip", o);
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped(&dialogs);
  s.Activate();
  // Activate in manual mode only sets the status and sends no command.
  EXPECT_EQ(s.status, "Connect manually");
  EXPECT_TRUE(ftp.commands().isEmpty());
  s.FtpLogin();  // menu FTP | Connect
  ASSERT_TRUE(WaitFor([&] { return s.status == "Ready to start download <FTP | download>"; })) << s.status.toStdString();
  // The login already learns the size, without retrieving the file.
  EXPECT_EQ(s.ExpectedSize, package_.size());
  EXPECT_FALSE(ftp.commands().contains("RETR sfvhsnw.zip"));
  s.Download();  // menu FTP | Download
  ASSERT_TRUE(WaitFor([&] { return s.status == "Now click <FTP | Logout>"; })) << s.status.toStdString();
  EXPECT_EQ(ReadAll(data_.file("sfvhsnw.zip")), package_);
  bool finished = false;
  int result = 0;
  // In manual mode the session finishes only after Logout.
  QObject::connect(&s, &TransferSession::finished, [&](int r) { finished = true; result = r; });
  s.Logout();  // menu FTP | Disconnect
  ASSERT_TRUE(WaitFor([&] { return finished; }));
  EXPECT_EQ(result, 1);
  // Logout ends the session with QUIT.
  EXPECT_EQ(ftp.commands().value(ftp.commands().size() - 1), "QUIT");
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(TransferTest, NoInternetConnectionClosesWithOkAndFetchesNothing) {
  FaultFtpServer ftp(server_.path(), "none");
  TransferOptions o = Options(ftp);
  // Kind 0 has no known connection, so the session first asks whether one exists.
  o.connectionKind = 0;
  TransferSession s({"SFVhsNw.zip"}, "SFVhsNw.zip", o);
  // No ends the session with result 1 and no command sent.
  const Outcome r = RunSession(s, {platform::mbNo});
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.messages, QStringList{"Are you connected with WWW (provider/net)?"});
  EXPECT_TRUE(ftp.commands().isEmpty());
  EXPECT_FALSE(QFile::exists(data_.file("sfvhsnw.zip")));
  // Yes goes on as on a LAN.
  TransferSession yes({"SFVhsNw.zip"}, "SFVhsNw.zip", o);
  // Yes continues as on a LAN, with the label naming the browser.
  EXPECT_EQ(RunSession(yes, {platform::mbYes}).result, 1);
  EXPECT_EQ(yes.label1, "Connected with: via browser");
  EXPECT_EQ(ReadAll(data_.file("sfvhsnw.zip")), package_);
}

TEST_F(TransferTest, CancelEndsAStalledTransferAtOnce) {
  FaultFtpServer ftp(server_.path(), "stall");
  TransferOptions o = Options(ftp);
  // 60 s is far longer than the run's timeout, so only Cancel can end this run in time.
  o.stallSeconds = 60;
  TransferSession s({"SFVhsNw.zip"}, "SFVhsNw.zip", o);
  bool cancelled = false;
  QObject::connect(&s, &TransferSession::changed, [&] {
    if (!cancelled && s.bytes > 0) {
      cancelled = true;
      // Deferred to the event loop, so Cancel runs after the changed handler returns rather than
      // inside it.
      QTimer::singleShot(0, &s, [&] { s.Cancel(); });
    }
  });
  const Outcome r = RunSession(s, {}, 20000);  // far less than the stall time-out
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(r.result, 2);
  // A cancel shows no message, but still ends with the failed result.
  EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join('|').toStdString();
  EXPECT_FALSE(QFile::exists(data_.file("sfvhsnw.zip")));
}

TEST_F(TransferTest, AFileTooSmallToBeAPackageCountsAsNotFound) {
  // The server holds only a 4-byte file under this name.
  server_.write("SFMapN.zip", "tiny");
  FaultFtpServer ftp(server_.path(), "none");
  TransferOptions o = Options(ftp);
  o.cancelWhenNotFound = true;  // the tool's way; in the window the user cancels
  TransferSession s({"SFMapN.zip"}, "SFMapN.zip", o);
  const Outcome r = RunSession(s);
  EXPECT_EQ(r.result, 2);
  EXPECT_EQ(r.messages, QStringList{"Requested data not found; check choice in <select data region> "});
  // A file found too small is treated as not found before any RETR.
  EXPECT_FALSE(ftp.commands().contains("RETR sfmapn.zip"));
  EXPECT_FALSE(QFile::exists(data_.file("sfmapn.zip")));
}

}  // namespace
