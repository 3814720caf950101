// The proxy session's pieces without a connection: the login lines of the six forms, the reply
// code in an error text and its message, the passive replies, the size from a listing and the
// log's view of a command.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "access/proxy_reply.h"
#include "access/proxy_session.h"
#include "base/translation.h"
#include "support/test_env.h"

namespace {

TEST(ProxyReply, EachLoginFormGivesItsLines) {
  struct Case {
    int form;
    QString user, pass, connectUser, connectPass;
    QString proxyUser = "pu", proxyPass = "pq";
  } cases[] = {
      {1, "sfkunde@ftp.marvek.de", "ftppw", "", ""},
      {2, "pu@ftp.marvek.de", "ftppw", "", ""},
      {3, "sfkunde@ftp.marvek.de pu", "ftppw", "", ""},
      // The proxy user first, then the FTP login; the proxy password first, then the FTP one.
      {4, "pu@sfkunde@ftp.marvek.de", "pq@ftppw", "", ""},
      // The FTP login first, then the proxy user; the FTP password first, then the proxy's.
      {5, "sfkunde@pu@ftp.marvek.de", "ftppw@pq", "", ""},
      {6, "sfkunde@ftp.marvek.de", "ftppw", "pu", "pq"},
      // A value of one character is not passed with the connection.
      {6, "sfkunde@ftp.marvek.de", "ftppw", "", "pq", "u", "pq"},
      {6, "sfkunde@ftp.marvek.de", "ftppw", "pu", "", "pu", "q"},
  };
  for (const Case& c : cases) {
    ProxyLoginInput in;
    in.form = c.form;
    in.ftpName = "kunde";
    in.ftpPassword = "ftppw";
    in.host = "ftp.marvek.de";
    in.proxyUser = c.proxyUser;
    in.proxyPassword = c.proxyPass;
    ProxyLogin l;
    ASSERT_TRUE(ProxyLoginFor(in, &l)) << c.form;
    EXPECT_EQ(l.user, c.user) << c.form;
    EXPECT_EQ(l.password, c.pass) << c.form;
    EXPECT_EQ(l.connectUser, c.connectUser) << c.form;
    EXPECT_EQ(l.connectPassword, c.connectPass) << c.form;
  }
  ProxyLogin l;
  for (int form : {0, 7, -1}) {
    ProxyLoginInput in;
    in.form = form;
    EXPECT_FALSE(ProxyLoginFor(in, &l)) << form;
  }
}

TEST(ProxyReply, TheFirstCodeWordOfAnErrorTextChoosesTheMessage) {
  SetActiveLanguage(Language::English);
  const QString notFound = "Requested data not found; check choice in <select data region> ";
  struct Case {
    const char* text;
    int code;
    QString message;
  } cases[] = {
      {"550 No such file or directory.", 550, notFound},
      {"Error: 550 sfvhsnw.zip: No such file", 550, notFound},
      {"450 busy", 450, notFound},
      {"505 ?", 505, notFound},
      {"421 Connection closed by the proxy.", 421, "Proxy Service not available"},
      {"425 Data connection failed", 425, "Proxy connection failed, check user data."},
      {"426 Connection lost, transfer aborted.", 426, "Peoxy Connection closed, transfer aborted"},
      {"522 unknown protocol", 522, "Download failure!"},
      {"530 Login incorrect.", 530, "Error in user login. Check your PROXY login data and the used protocol."},
      {"550-first line", 550, notFound},
      {"Reply: 530: not logged in", 530,
       "Error in user login. Check your PROXY login data and the used protocol."},
      // Words beginning with 4 or 5 that are no reply code are passed over.
      {"waited 5s then 4.0 then 404b 530 Login incorrect.", 530,
       "Error in user login. Check your PROXY login data and the used protocol."},
      {"4xx 5 55 5555", 0, "Proxy FTP Problem: 4xx 5 55 5555"},
      {"331 then 200 then 599", 599, "Proxy FTP Problem: 331 then 200 then 599"},
      {"Connection refused", 0, "Proxy FTP Problem: Connection refused"},
      {"", 0, "Unknown Proxy FTP Error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProxyReplyCode(c.text), c.code) << c.text;
    EXPECT_EQ(ProxyErrorMessage(c.text), c.message) << c.text;
  }
}

TEST(ProxyReply, PassiveRepliesGiveThePortOnly) {
  struct Case {
    const char* text;
    int port;
  } pasv[] = {
      {"Entering Passive Mode (127,0,0,1,195,80).", 195 * 256 + 80},
      {"Entering Passive Mode 10,0,0,7,4,1", 1025},
      {"=127,0,0,1,0,21", 21},
      {"(127,0,0,1,256,1)", -1},
      {"(127,0,0,1,0,0)", -1},
      {"(127,0,0,1,1)", -1},
      {"(127,0,0,1,0001,1)", -1},
      {"", -1},
  }, epsv[] = {
      {"Entering Extended Passive Mode (|||50123|).", 50123},
      {"(!!!21!)", 21},
      {"(|||0|)", -1},
      {"(|||65536|)", -1},
      {"(|||123456|)", -1},
      {"(||||)", -1},
      {"(|||12|", -1},
      {"(|1|2|3|)", -1},
      {"(", -1},
  };
  for (const Case& c : pasv) EXPECT_EQ(ParsePassiveReply(c.text), c.port) << c.text;
  for (const Case& c : epsv) EXPECT_EQ(ParseExtendedPassiveReply(c.text), c.port) << c.text;
}

TEST(ProxyReply, TheSizeOfAListingIsItsFifthWordReadLikeTheStatSize) {
  struct Case {
    const char* listing;
    qint64 size;
  } cases[] = {
      {"-rw-r--r--   1 owner    group      300000 Dec 16 10:00 sfvhsnw.zip\r\n", 300000},
      // Grouping marks are dropped, as for the size of a STAT reply.
      {"-rw-r--r-- 1 owner group 2,048 Dec 16 10:00 sfvhsnw.zip", 2048},
      {"-rw-r--r-- 1 owner group 2.048.576 Dec 16 10:00 x", 2048576},
      {"-rw-r--r-- 1 owner group 2k Dec 16 10:00 x", -1},
      {"12-16-26  10:00AM  300000 sfvhsnw.zip", -1},
      {"a b c d", -1},
      {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseListingSize(c.listing), c.size) << c.listing;
}

TEST(ProxyReply, TheLogNeverShowsAPassword) {
  EXPECT_EQ(LoggedCommand("PASS pq@ftppw"), "PASS ****");
  EXPECT_EQ(LoggedCommand("pass geheim"), "PASS ****");
  EXPECT_EQ(LoggedCommand("PASS"), "PASS ****");
  EXPECT_EQ(LoggedCommand("USER sfkunde@ftp.marvek.de"), "USER sfkunde@ftp.marvek.de");
  EXPECT_EQ(LoggedCommand("PASV"), "PASV");
}

TEST(ProxyLog, IsPackedIntoItsCabinetAndKeptWhenThatFails) {
  TempDir dir, unpacked;
  const QByteArray log = "2026-12-17 10:00:00 > USER sfkunde@ftp.marvek.de\n2026-12-17 10:00:00 > PASS ****\n";
  EXPECT_FALSE(PackProxyLog(dir.path()));  // no log: nothing to do
  EXPECT_FALSE(QFile::exists(dir.file("Proxylog.log")));
  dir.write("ProxyFtp.log", log);
  ASSERT_TRUE(PackProxyLog(dir.path()));
  EXPECT_FALSE(QFile::exists(dir.file("ProxyFtp.log")));
  QProcess gcab;
  gcab.start("gcab", {"-x", "-C", unpacked.path(), dir.file("Proxylog.log")});
  ASSERT_TRUE(gcab.waitForFinished(30000));
  ASSERT_EQ(gcab.exitCode(), 0) << gcab.readAllStandardError().constData();
  QFile back(unpacked.file("ProxyFtp.log"));
  ASSERT_TRUE(back.open(QIODevice::ReadOnly));
  EXPECT_EQ(back.readAll(), log);
  // The cabinet cannot be written (a folder stands in its place): the log stays for the next time.
  QFile::remove(dir.file("Proxylog.log"));
  ASSERT_TRUE(QDir().mkdir(dir.file("Proxylog.log")));
  dir.write("ProxyFtp.log", log);
  EXPECT_FALSE(PackProxyLog(dir.path()));
  EXPECT_TRUE(QFile::exists(dir.file("ProxyFtp.log")));
}

}  // namespace
