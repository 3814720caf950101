#include <gtest/gtest.h>

#include "access/ftp_reply.h"
#include "access/transfer_session.h"
#include "base/translation.h"

TEST(FtpReply, StatSizeFromTheListingLine) {
  const std::pair<const char*, qint64> cases[] = {
      // pyftpdlib's answer, codes taken off: the size is the fifth word after the first line.
      {"Status of \"/sfvhsnw.zip\":\n-rw-r--r--   1 owner group  300000 Dec 16 10:00 sfvhsnw.zip\nEnd of status.", 300000},
      // Without a line feed the whole reply is the listing line.
      {"-rw-r--r-- 1 owner group 1234 Dec 16 10:00 x.zip", 1234},
      // Grouping marks give the plain number, not 10234.
      {"head\n-rw-r--r-- 1 owner group 1,234 Dec 16 10:00 x.zip", 1234},
      {"head\n-rw-r--r-- 1 owner group 1.234.567 Dec 16 x.zip", 1234567},
      {"head\n-rw-r--r-- 1 owner group 12k4 Dec 16 x.zip", -1},
      {"head\n-rw-r--r-- 1 owner group -5 Dec 16 x.zip", -1},
      {"head\n  \t-rw-r--r--\t1  owner   group    77   Dec", 77},  // runs of blanks
      {"head\n-rw-r--r-- 1 owner group", -1},                      // no fifth word
      {"head\n", -1},                                                // nothing after the line feed
      {"", -1},
      {"head\n-rw-r--r-- 1 owner group 99999999999999999999999 Dec", -1},  // beyond any file
      {"head\r\n-rw-r--r-- 1 owner group 5\r\nEnd", 5},
  };
  for (auto [text, want] : cases) EXPECT_EQ(ParseStatSize(QString::fromLatin1(text)), want) << text;
}

TEST(FtpReply, TimeOfLastChangeFromMdtm) {
  const std::pair<const char*, const char*> cases[] = {
      {"20261216100005", "20261216100005"},
      {" 20261216100005\r", "20261216100005"},
      {"20261216100005.250", "20261216100005"},  // fractions of a second
      {"20261231235960", "20261231235960"},      // a leap second
      {"2026121610000", ""},                     // a digit short
      {"202612161000051", ""},
      {"20261316100005", ""},                    // month 13
      {"20261200100005", ""},                    // day 0
      {"20261216240005", ""},
      {"2026121610a005", ""},
      {"20261216100005.2x", ""},
      {"Could not get file modification time.", ""},
      {"", ""},
  };
  for (auto [text, want] : cases) EXPECT_EQ(ParseMdtmTime(text), want) << text;
}

TEST(FtpReply, ReaderJoinsLinesAndMultiLineReplies) {
  FtpReplyReader r;
  // A line in pieces, a bare LF, a multi-line reply with a line that looks like another reply.
  EXPECT_TRUE(r.Feed("22").isEmpty());
  EXPECT_TRUE(r.Pending());
  QList<FtpReply> got = r.Feed("0 ready\r\n331 Password\n213-Status of x:\r\n");
  ASSERT_EQ(got.size(), 2);
  EXPECT_EQ(got[0].code, 220);
  EXPECT_EQ(got[0].Text(), "ready");
  EXPECT_EQ(got[1].code, 331);
  got = r.Feed(" -rw-r--r-- 1 o g 12 Dec 1 x\r\n550 inside\r\n213 End of status.\r\n");
  ASSERT_EQ(got.size(), 1);
  EXPECT_EQ(got[0].code, 213);
  EXPECT_EQ(got[0].lines.size(), 4);
  EXPECT_EQ(ParseStatSize(got[0].Text()), 12);
  EXPECT_FALSE(r.Pending());
  // Lines that are no replies are passed over; a reply code needs three digits 100..599.
  got = r.Feed("hello\r\n99 x\r\n650 x\r\n2a0 x\r\n226\r\n");
  ASSERT_EQ(got.size(), 1);
  EXPECT_EQ(got[0].code, 226);
  EXPECT_EQ(got[0].Text(), "");
}

TEST(FtpReply, ErrorMessagesByReplyCode) {
  SetActiveLanguage(Language::English);
  const std::pair<int, const char*> cases[] = {
      {421, "Service not available"},
      {425, "Connection failed, check user data."},
      {426, "Connection closed, transfer aborted"},
      {450, "Requested data not found; check choice in <select data region> "},
      {505, "Requested data not found; check choice in <select data region> "},
      {550, "Requested data not found; check choice in <select data region> "},
      {522, "Download failure!"},
      {530, "Error in user login. Check your login data."},
      {451, "FTP Problem: Local error. Errorcode: 451"},
      {0, "Unknown FTP Error"},
  };
  for (auto [code, want] : cases)
    EXPECT_EQ(FtpErrorMessage(code, code ? "Local error." : ""), want) << code;
  SetActiveLanguage(Language::German);
  EXPECT_EQ(FtpErrorMessage(530, ""), "Fehlerhafte Logindaten! Prüfen Sie Ihre Zugangsdaten.");
}
