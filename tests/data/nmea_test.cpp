#include <QFile>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "base/datetime.h"
#include "data/nmea.h"
#include "support/process.h"
#include "support/test_env.h"

namespace {
// A fix that a sentence may overwrite, so that what it leaves alone shows.
TGPRMC Earlier() {
  TGPRMC f;
  f.Time = EncodeDateTime(2030, 1, 1, 1, 1, 1);
  f.Status = "A";
  f.Lat = 1.5;
  f.Lon = 2.5;
  f.Speed = 3.5;
  f.Course = 4.5;
  return f;
}
}  // namespace

TEST(Nmea, ParseRmcFieldRules) {
  struct Case {
    const char* sentence;
    const char* time;  // "" keeps the earlier time
    const char* status;
    double lat, lon, speed, course;
  };
  const Case cases[] = {
      // The classic example: years are always 20yy, the W of field 12 is the variation.
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A", "2094-03-23 12:35:19", "A", 48.1173,
       11.516667, 22.4, 84.4},
      {"$GPRMC,010203.45,A,5412.3456,S,00930.5000,W,0.0,359.9,311299", "2099-12-31 01:02:03", "A", -54.205760,
       -9.508333, 0.0, 359.9},
      // Any talker; minute decimals beyond the fourth are dropped.
      {"$GNRMC,000000,A,5412.34569,N,00930.50009,E,6,20,010100", "2000-01-01 00:00:00", "A", 54.205760, 9.508333, 6,
       20},
      // "V" sets only the status.
      {"$GPRMC,120000,V,,,,,,,010109,,,N", "", "V", 1.5, 2.5, 3.5, 4.5},
      // Status and time, then the blank latitude ends the parse.
      {"$GPRMC,120000,A,,,,,,,010109,,,N", "2009-01-01 12:00:00", "A", 1.5, 2.5, 3.5, 4.5},
      // A bad date ends the parse before the time is set; so does a letter in the position.
      {"$GPRMC,120000,A,5400.000,N,01000.000,E,1,2,320109", "", "A", 1.5, 2.5, 3.5, 4.5},
      {"$GPRMC,120000,A,5400.000,N,0100x.000,E,1,2,010109", "2009-01-01 12:00:00", "A", 54.0, 2.5, 3.5, 4.5},
      // A blank course keeps the earlier one, the speed before it is taken.
      {"$GPRMC,120000,A,5400.000,N,01000.000,E,7.5,,010109", "2009-01-01 12:00:00", "A", 54.0, 10.0, 7.5, 4.5},
      // A sentence that ends early: its missing fields count as blanks.
      {"$GPRMC,120000,A", "", "A", 1.5, 2.5, 3.5, 4.5},
      // The checksum is not read, also where it follows the course directly.
      {"$GPRMC,120000,A,5400.000,N,01000.000,E,7.5,12.5*00", "", "A", 1.5, 2.5, 3.5, 4.5},
  };
  for (const Case& c : cases) {
    TGPRMC fix = Earlier();
    ParseRMC(c.sentence, fix);
    const QString want = *c.time ? QString(c.time) : FormatDateTime("yyyy-mm-dd hh:nn:ss", Earlier().Time);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", fix.Time), want) << c.sentence;
    EXPECT_EQ(fix.Status, c.status) << c.sentence;
    EXPECT_NEAR(fix.Lat, c.lat, 5e-7) << c.sentence;
    EXPECT_NEAR(fix.Lon, c.lon, 5e-7) << c.sentence;
    EXPECT_DOUBLE_EQ(fix.Speed, c.speed) << c.sentence;
    EXPECT_DOUBLE_EQ(fix.Course, c.course) << c.sentence;
  }
}

TEST(Nmea, SentencesEndAtCrOrLfAndCrLfCountsOnce) {
  struct Case {
    QByteArray stream;
    QStringList sentences;
    QString left;
  };
  const Case cases[] = {
      {"$A\r$B\r", {"$A", "$B"}, ""},
      {"$A\n$B\n", {"$A", "$B"}, ""},
      {"$A\r\n$B\r\n", {"$A", "$B"}, ""},
      {"$A\r\r\n", {"$A", ""}, ""},          // a second CR ends an empty sentence
      {"$A\n\n$B", {"$A", ""}, "$B"},
      {"  $A,1 \t\r\n\x01$B", {"$A,1"}, "\x01$B"},  // blanks and control characters trimmed
  };
  for (const Case& c : cases) {
    NmeaSentenceSplitter s;
    EXPECT_EQ(s.Feed(c.stream), c.sentences) << c.stream.toStdString();
    EXPECT_EQ(s.Buffer(), c.left) << c.stream.toStdString();
  }
  // CR and LF arriving in separate reads still count once.
  NmeaSentenceSplitter s;
  EXPECT_EQ(s.Feed("$A\r"), QStringList{"$A"});
  EXPECT_EQ(s.Feed("\n$B\r"), QStringList{"$B"});
  // A stream without line ends cannot fill memory.
  EXPECT_TRUE(s.Feed(QByteArray(10 * kMaxNmeaBuffer + 7, 'x')).isEmpty());
  EXPECT_LE(s.Buffer().size(), kMaxNmeaBuffer);
}

TEST(Nmea, ToolPrintsTheFixAfterEachRmcSentence) {
  const QString log = QStringLiteral(OSMARA_FIXTURES_DIR) + "/kiel_passage.nmea";
  const ProcessResult r = RunBuiltProgram("osmara-tool", {"nmea", "--file", log});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QList<QByteArray> lines = r.out.trimmed().split('\n');
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(lines.size(), f.readAll().count("RMC"));
  // Members in the order of the record, one object per line.
  EXPECT_TRUE(lines[0].startsWith(R"({"Time": "2026-12-17 08:00:00", "Status": "A", "Lat": 54.323)")) << lines[0].toStdString();
  const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
  EXPECT_EQ(first.keys().size(), 6);
  EXPECT_NEAR(first["Lon"].toDouble(), 10.146, 1e-9);
  EXPECT_EQ(first["Speed"].toDouble(), 0);
  // The stretch of "V" fixes keeps the position of the last valid one.
  int invalid = 0;
  for (int i = 1; i < lines.size(); ++i) {
    const QJsonObject now = QJsonDocument::fromJson(lines[i]).object(), before = QJsonDocument::fromJson(lines[i - 1]).object();
    if (now["Status"] != "V") continue;
    ++invalid;
    EXPECT_EQ(now["Lat"], before["Lat"]);
    EXPECT_EQ(now["Time"], before["Time"]);
  }
  EXPECT_EQ(invalid, 6);

  // Line feeds alone, CR alone and a last line without a line end read alike.
  TempDir dir;
  const QByteArray one = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
  for (const QByteArray& sep : {QByteArray("\n"), QByteArray("\r")}) {
    const QString path = dir.write("log.txt", one + sep + "$GPGGA,1" + sep + one);
    const ProcessResult lf = RunBuiltProgram("osmara-tool", {"nmea", "--file", path});
    const QList<QByteArray> fixes = lf.out.trimmed().split('\n');
    ASSERT_EQ(fixes.size(), 2) << lf.out.toStdString();
    for (const QByteArray& line : fixes) {
      const QJsonObject o = QJsonDocument::fromJson(line).object();
      EXPECT_NEAR(o["Lat"].toDouble(), 48.1173, 1e-9);
      EXPECT_NEAR(o["Lon"].toDouble(), 11.516667, 1e-6);
      EXPECT_EQ(o["Speed"].toDouble(), 22.4);
    }
  }
  const ProcessResult missing = RunBuiltProgram("osmara-tool", {"nmea", "--file", dir.file("none.txt")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.err.contains("cannot read"));
}
