// osmara-tool dump, newest and load on files written by the station-file writer.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QtEndian>

#include "data/station_fixtures.h"
#include "support/process.h"
#include "support/test_env.h"

using namespace fixtures;

// Two stations of three 6-hour slots are written with DataKind 3 and dumped. MakeFile gives
// station i the seed i, latitude 50 + i and longitude 5 + i, so station 1 is checked at 51N 6E
// against a record rebuilt by MakeRecord with seed 1.
TEST(StationTool, DumpListsEveryFilledSlotWithEveryValue) {
  TempDir dir;
  const TDateTime run = EncodeDateTime(2010, 2, 14, 0);
  // The name carries the run in the yymmddhh form that FileStamp produces, here the run's 00 UTC.
  const QString file = dir.write("10021400.vhn", MakeFile(3, 2, 3, run));
  ProcessResult r = RunBuiltProgram("osmara-tool", {"dump", file});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  QJsonObject o = r.json().object();
  EXPECT_EQ(o["count"].toInt(), 2);
  EXPECT_EQ(o["TimeStepHours"].toInt(), 6);
  EXPECT_EQ(o["SlotCount"].toInt(), 3);
  EXPECT_TRUE(o["messages"].toArray().isEmpty());
  const QJsonArray stations = o["stations"].toArray();
  ASSERT_EQ(stations.size(), 2);
  const QJsonObject s1 = stations[1].toObject();
  EXPECT_EQ(s1["Id"].toString(), "S1");
  EXPECT_EQ(s1["Name"].toString(), "Point 1");
  EXPECT_EQ(s1["Lat"].toDouble(), 51);
  EXPECT_EQ(s1["Lon"].toDouble(), 6);
  const QJsonArray slots = s1["slots"].toArray();
  ASSERT_EQ(slots.size(), 3);
  const QJsonObject last = slots[2].toObject();
  EXPECT_EQ(last["slot"].toInt(), 3);
  // Slot 3 lies two steps after the run: 00:00 + 2 × 6 h = 12:00.
  EXPECT_EQ(last["Time"].toString(), "2010-02-14T12:00:00Z");
  // Only values are compared, so the name may differ. The seed must match MakeFile's seed + i for
  // i = 1.
  const TobsRecord expected = MakeRecord("S1", "", 51, 6, run, 6, 3, 1);
  for (const ObsValueField& f : ObsValueFields()) {
    const QString name = QLatin1String(f.name);
    ASSERT_TRUE(last.contains(name)) << f.name;
    // DataKind 3 carries no weather block.
    const bool weather = name == "Visibility" || name == "PresentWeather" || name == "WeatherExtra" ||
                         name.startsWith("Cloud") || name == "AirTemp" || name == "DewPoint" ||
                         name == "WaterTemp" || name == "Precipitation" || name == "WeatherExtra2" ||
                         name == "ElementX";
    // Fields of the absent block read back as -99. All other fields equal the value written into
    // slot 3 exactly, because MakeRecord uses only quarter fractions.
    EXPECT_EQ(last[name].toDouble(), weather ? -99 : f.Value(expected, 3)) << f.name;
  }
  // Besides one key per value field, a slot holds only "slot" and "Time".
  EXPECT_EQ(last.size(), 2 + kObsValueFieldCount);

  // Observation mode puts the time record into slot 48; a cut file reports where it broke off.
  const QString cut = dir.write("10021418.aon", MakeObservationFile(2, 2, run + 0.75).left(44 + 156 + 50));
  r = RunBuiltProgram("osmara-tool", {"dump", cut, "--observation"});
  ASSERT_EQ(r.exitCode, 0);
  o = r.json().object();
  EXPECT_EQ(o["count"].toInt(), 2);
  EXPECT_EQ(o["SlotCount"].toInt(), 1);
  // The message text, including its double space, is compared exactly. 244 is where reading
  // stopped within the 250 bytes.
  EXPECT_EQ(o["messages"].toArray(), QJsonArray{"Error reading " + cut + " at position: 244 of  250"});
  // Station 0 keeps its single time record, listed as slot 48. Station 1 is still counted but has
  // no slot.
  EXPECT_EQ(o["stations"].toArray()[0].toObject()["slots"].toArray()[0].toObject()["slot"].toInt(), 48);
  EXPECT_TRUE(o["stations"].toArray()[1].toObject()["slots"].toArray().isEmpty());

  // A missing observation file does not cause an error exit. It is reported as a message and the
  // tool exits 0.
  r = RunBuiltProgram("osmara-tool", {"dump", dir.file("none.aon"), "--observation"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.json().object()["messages"].toArray(), QJsonArray{"No actuals found/Keine Aktuellen Daten gefunden"});
  // Without a file argument the tool exits 2.
  EXPECT_EQ(RunBuiltProgram("osmara-tool", {"dump"}).exitCode, 2);
}

// A time record with an impossible date is still a time record: its slot is listed with no time.
// A zero-filled file is damaged and lists nothing.
TEST(StationTool, DumpListsSlotsOfImpossibleDatesAndRefusesZeroFilledFiles) {
  TempDir dir;
  QByteArray bytes = MakeFile(2, 1, 3, EncodeDateTime(2010, 2, 14, 0));
  // Only the day of slot 2's time is overwritten, so the values of slot 2 stay intact.
  qToLittleEndian<qint32>(33, bytes.data() + 44 + 156 + 8);  // slot 2: day 33
  ProcessResult r = RunBuiltProgram("osmara-tool", {"dump", dir.write("10021400.vhn", bytes)});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QJsonArray slots = r.json().object()["stations"].toArray()[0].toObject()["slots"].toArray();
  ASSERT_EQ(slots.size(), 3);
  EXPECT_EQ(slots[1].toObject()["slot"].toInt(), 2);
  EXPECT_TRUE(slots[1].toObject()["Time"].isNull());
  // MakeRecord's values depend only on seed, slot and element, not on time. A record built from
  // time 0 therefore gives the Gust expected in slot 2.
  EXPECT_EQ(slots[1].toObject()["Gust"].toDouble(), MakeRecord("", "", 0, 0, 0, 6, 3, 0).Gust[2]);
  // Slot 3 keeps its time, so the damage stays within slot 2.
  EXPECT_EQ(slots[2].toObject()["Time"].toString(), "2010-02-14T12:00:00Z");

  r = RunBuiltProgram("osmara-tool", {"dump", dir.write("10021406.vhn", QByteArray(4096, '\0'))});
  const QJsonObject o = r.json().object();
  EXPECT_EQ(o["messages"].toArray(), QJsonArray{"Error with file /Datei defekt"});
  EXPECT_TRUE(o["stations"].toArray().isEmpty());
  // The time step is still reported as 6 although no station was read.
  EXPECT_EQ(o["TimeStepHours"].toInt(), 6);
}

// Two observation files and one forecast file of 48 six-hour slots sit in Daten/ under the program
// directory. newest picks a file by pattern, and load opens the current file of each kind.
TEST(StationTool, NewestAndLoad) {
  TempDir dir;
  const QString data = dir.path() + "Daten/";
  const TDateTime t = EncodeDateTime(2010, 2, 14, 18);
  dir.write("Daten/09123118.aon", MakeObservationFile(2, 2, EncodeDateTime(2009, 12, 31, 18)));
  dir.write("Daten/10021418.aon", MakeObservationFile(2, 3, t));
  dir.write("Daten/10021400.vhn", MakeFile(2, 4, 48, EncodeDateTime(2010, 2, 14, 0)));

  // The uppercase pattern still matches the lowercase .aon names. The expected answer is
  // 09123118.aon although 10021418.aon is later by calendar, so the choice does not go by the
  // two-digit year first.
  ProcessResult r = RunBuiltProgram("osmara-tool", {"newest", data, "????????.AON"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "09123118.aon\n");
  // When nothing matches, the tool prints an empty line.
  EXPECT_EQ(RunBuiltProgram("osmara-tool", {"newest", data, "????????.aos"}).out, "\n");
  // newest without a pattern exits 2.
  EXPECT_EQ(RunBuiltProgram("osmara-tool", {"newest", data}).exitCode, 2);

  // Without a mode flag, load opens observations and takes the same file that newest chose.
  r = RunBuiltProgram("osmara-tool", {"load", "--program-dir", dir.path(), "--exe-name", "osmara"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  QJsonObject o = r.json().object();
  EXPECT_TRUE(o["ok"].toBool());
  EXPECT_EQ(o["file"].toString(), "09123118.aon");
  EXPECT_EQ(o["ObsTime"].toString(), "2009-12-31T18:00:00Z");
  // The title shows ObsTime as dd/mm/yy hh UTC.
  EXPECT_EQ(o["title"].toString(), "Marvek  O S M A R A  Aktuelle Meldungen: 31/12/09 18 UTC");
  EXPECT_EQ(o["count"].toInt(), 2);
  EXPECT_EQ(o["SlotCount"].toInt(), 48);
  // Observation files fill only slot 48 of the 48 slots.
  EXPECT_EQ(o["SlotPresent"].toArray(), QJsonArray{48});
  EXPECT_TRUE(o["messages"].toArray().isEmpty());

  r = RunBuiltProgram("osmara-tool", {"load", "--program-dir", dir.path(), "--exe-name", "osmara", "--forecast"});
  o = r.json().object();
  EXPECT_TRUE(o["ok"].toBool());
  EXPECT_EQ(o["file"].toString(), "10021400.vhn");
  EXPECT_EQ(o["count"].toInt(), 4);
  EXPECT_EQ(o["FirstForecastTime"].toString(), "2010-02-14T00:00:00Z");
  EXPECT_EQ(o["title"].toString(), "Marvek  O S M A R A  Vorhersage vom: 14/02/10 00 UTC");
  // Points at 50..53N, 5..8E, widened by 15 % of each span.
  const QJsonArray area = o["DataArea"].toArray();
  ASSERT_EQ(area.size(), 4);
  // Latitude 50..53 spans 3 and 15 % of that is 0.45, giving 49.55..53.45. Longitude 5..8 gives
  // 4.55..8.45 the same way.
  const double expectedArea[4] = {49.55, 53.45, 4.55, 8.45};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(area[i].toDouble(), expectedArea[i], 1e-9) << i;
  EXPECT_EQ(o["SlotCount"].toInt(), 48);
  EXPECT_EQ(o["TimeStepHours"].toInt(), 6);

  // No outlook file exists, so load fails with an empty file name and a single message.
  r = RunBuiltProgram("osmara-tool", {"load", "--program-dir", dir.path(), "--exe-name", "osmara", "--outlook"});
  o = r.json().object();
  EXPECT_FALSE(o["ok"].toBool());
  EXPECT_EQ(o["file"].toString(), "");
  EXPECT_EQ(o["messages"].toArray().size(), 1);
  EXPECT_TRUE(o["messages"].toArray()[0].toString().startsWith("Vorhersagen  nicht gefunden!"));

  // Two mode flags together are refused with exit 2.
  EXPECT_EQ(RunBuiltProgram("osmara-tool", {"load", "--program-dir", dir.path(), "--exe-name", "osmara", "--forecast",
                                            "--outlook"})
                .exitCode,
            2);
}
