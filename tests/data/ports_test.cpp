/*
 * Reads the ports file into a TStadtList, each line holding latitude and longitude as
 * degrees.minutes and then a name that keeps its surrounding blanks; a port counts as capital when
 * its name has no lower-case letter, and empty lines are skipped. ReadPorts returns false on
 * success and true on a missing file or a bad line.
 */
#include <gtest/gtest.h>

#include "base/app_state.h"
#include "base/codepage.h"
#include "data/geography.h"
#include "data/ports.h"
#include "support/test_env.h"

namespace {

TEST(Ports, ReadsDegreesMinutesNamesAndCapitals) {
  TempDir dir;
  const QString file = dir.write("Haefen.txt", StringToCp1252(QString::fromUtf8(
                                                   "53.33 8.10  WILHELMSHAVEN\r\n"
                                                   "\r\n"
                                                   " 57.42  11.56  Göteborg\r\n"
                                                   "55.41 12.36\tKØBENHAVN \r\n"
                                                   "43.31  -1.30 Bayonne\n"
                                                   "50.07 -5.04  ST. MAWES 2\n")));
  TStadtList ports;
  ports.push_back({"old", 1, 2, false});
  EXPECT_FALSE(ReadPorts(ports, file));
  ASSERT_EQ(ports.size(), 5u);
  EXPECT_EQ(ports[0].Name, "  WILHELMSHAVEN");
  // Degrees.minutes: 53.33 gives 53 + 33/60 = 53.55, 8.10 about 8.1667, -1.30 gives -1.5.
  EXPECT_NEAR(ports[0].Lat, 53.55, 1e-9);
  EXPECT_NEAR(ports[0].Lon, 8.1667, 5e-5);
  EXPECT_TRUE(ports[0].Capital);
  EXPECT_EQ(ports[1].Name, QString::fromUtf8("  Göteborg"));
  EXPECT_FALSE(ports[1].Capital);
  EXPECT_NEAR(ports[1].Lat, 57.7, 1e-9);
  EXPECT_EQ(ports[2].Name, QString::fromUtf8("\tKØBENHAVN "));
  EXPECT_TRUE(ports[2].Capital);
  EXPECT_NEAR(ports[3].Lon, -1.5, 1e-9);
  EXPECT_FALSE(ports[3].Capital);
  EXPECT_TRUE(ports[4].Capital);  // digits and blanks are no lower-case letters
}

TEST(Ports, MissingFileAndUnreadableLines) {
  TempDir dir;
  TStadtList ports;
  ports.push_back({"kept", 1, 2, true});
  EXPECT_TRUE(ReadPorts(ports, dir.file("Haefen.txt")));
  ASSERT_EQ(ports.size(), 1u);  // left as it was
  EXPECT_EQ(ports[0].Name, "kept");

  // A letter for the longitude, no longitude or decimal commas stop the reading at that line, so
  // Rostock is never read.
  for (const char* bad : {"54.10 x  KIEL\n", "54.10\n", "54,10 8,20 KIEL\n"}) {
    const QString file = dir.write("bad.txt", QByteArray("53.33 8.10  WILHELMSHAVEN\n") + bad + "54.19 12.05  ROSTOCK\n");
    EXPECT_TRUE(ReadPorts(ports, file)) << bad;
    ASSERT_EQ(ports.size(), 1u) << bad;  // the ports before the line stay
    EXPECT_EQ(ports[0].Name, "  WILHELMSHAVEN");
  }
}

TEST(Ports, FileNameAndGlobalList) {
  TempDir dir;
  ResetAppState();
  ResetGeography();
  App().ProgramDir = dir.path();
  EXPECT_EQ(PortFileName(), dir.path() + "Haefen.txt");
  dir.write("HAEFEN.TXT", "54.19 12.05  ROSTOCK\n");
  // An existing HAEFEN.TXT replaces the default name.
  EXPECT_EQ(PortFileName(), dir.path() + "HAEFEN.TXT");
  // StationList() is Geography().StationList, which ResetGeography empties.
  EXPECT_FALSE(ReadPorts(StationList(), PortFileName()));
  EXPECT_EQ(Geography().StationList.size(), 1u);
  ResetGeography();
  EXPECT_TRUE(StationList().empty());
}

}  // namespace
