/*
 * Tests GPX route handling: bytes from WriteGpxRoute read back through ReadGpxRoute, files written
 * by other programs, cleanup of names, the twelve-point cap, the classification of unusable input,
 * and SaveGpxRoute on disk. ReadGpxRoute returns a GpxReadResult whose Error is None when a route
 * was read; in the error cases here Route.Points stays empty.
 */
#include <gtest/gtest.h>

#include "chart/route_gpx.h"
#include "support/test_env.h"

namespace {

TEST(RouteGpxTest, ExportReadBackGivesTheSameWaypoints) {
  GpxRoute route;
  // Markup characters, quotes and non-ASCII letters in the name test escaping and UTF-8 both ways.
  route.Name = QString::fromUtf8("Kiel–Ålesund <\"&'>");
  const double points[][2] = {{54.3333, 10.1449}, {57.123456, -3.5}, {62.47, 6.15}};
  for (const auto& p : points) route.Points << GpxPoint{p[0], p[1], QString::fromUtf8("Förde & Co"), "16/Dec 03:00"};
  const QByteArray bytes = WriteGpxRoute(route);
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  EXPECT_TRUE(bytes.contains("<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\""));
  EXPECT_TRUE(bytes.contains(QString::fromUtf8("Förde").toUtf8()));  // names in UTF-8
  const GpxReadResult back = ReadGpxRoute(bytes);
  ASSERT_EQ(back.Error, GpxReadError::None);
  EXPECT_EQ(back.Route.Name, route.Name);
  ASSERT_EQ(back.Route.Points.size(), 3);
  for (int i = 0; i < 3; ++i) {
    // Coordinates must survive to 1e-6 degrees, so six decimals such as 57.123456 come back.
    EXPECT_NEAR(back.Route.Points[i].Lat, points[i][0], 1e-6);
    EXPECT_NEAR(back.Route.Points[i].Lon, points[i][1], 1e-6);
    EXPECT_EQ(back.Route.Points[i].Name, route.Points[i].Name);
  }
}

TEST(RouteGpxTest, RouteOfAnotherProgramAmongWaypointsAndTracks) {
  // As a chart plotter writes it: metadata, loose waypoints, a track, an empty route, then the
  // route with extensions of its own, and a second route that is not taken.
  const QByteArray file = R"(<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<gpx xmlns="http://www.topografix.com/GPX/1/1" xmlns:px="http://example.com/plotter" creator="Plotter 9"
     version="1.1">
  <metadata><name>Trip</name><time>2026-12-16T08:00:00Z</time></metadata>
  <wpt lat="54.0" lon="8.0"><name>Buoy</name></wpt>
  <trk><name>Track</name><trkseg><trkpt lat="54.1" lon="8.1"/><trkpt lat="54.2" lon="8.2"/></trkseg></trk>
  <rte><name>Empty</name></rte>
  <rte>
    <name>  Helgoland run </name>
    <extensions><px:colour>red</px:colour></extensions>
    <rtept lat=" 54.18 " lon="7.88"><ele>0</ele><name>Helgoland</name><extensions><px:x>1</px:x></extensions></rtept>
    <rtept lat="54.5" lon="6.5"/>
    <rtept lat="53.95" lon="4.7"><name><![CDATA[IJmuiden & more]]></name></rtept>
  </rte>
  <rte><name>Other</name><rtept lat="1" lon="1"/><rtept lat="2" lon="2"/></rte>
  <wpt lat="55.0" lon="9.0"/>
</gpx>
)";
  // The reader takes the first route that has points: the empty route is skipped and the later one
  // is ignored. Whitespace around the name and inside the lat attribute is trimmed, ele and
  // extensions are passed over, a CDATA name is read as text, and a point without a name gets an
  // empty one.
  const GpxReadResult r = ReadGpxRoute(file);
  ASSERT_EQ(r.Error, GpxReadError::None);
  EXPECT_EQ(r.Route.Name, "Helgoland run");
  ASSERT_EQ(r.Route.Points.size(), 3);
  EXPECT_DOUBLE_EQ(r.Route.Points[0].Lat, 54.18);
  EXPECT_EQ(r.Route.Points[0].Name, "Helgoland");
  EXPECT_EQ(r.Route.Points[1].Name, "");
  EXPECT_EQ(r.Route.Points[2].Name, "IJmuiden & more");
  EXPECT_DOUBLE_EQ(r.Route.Points[2].Lon, 4.7);
}

TEST(RouteGpxTest, NamesComeOnOneLineAndOnlyGpxElementsCount) {
  // Line breaks in a name would end up in the settings file as lines of their own.
  const QByteArray file = R"(<gpx xmlns="http://www.topografix.com/GPX/1/0" xmlns:x="urn:example:x">
  <rte>
    <name>R&#10;[Server]&#13;&#10;X=1&#9;</name>
    <x:rtept lat="10" lon="10"/>
    <rtept lat="54" lon="8"><name> Kiel&#10;Holtenau </name><x:name>Not this</x:name></rtept>
    <rtept lat="55" lon="9"><desc>a&#9;b</desc></rtept>
  </rte>
</gpx>)";
  // The GPX 1.0 namespace is accepted as well as 1.1, and rtept or name elements from another
  // namespace are passed over.
  const GpxReadResult r = ReadGpxRoute(file);
  ASSERT_EQ(r.Error, GpxReadError::None);
  // Line breaks and tabs become spaces and the ends are trimmed: the CR LF pair gives a single
  // space and the trailing tab disappears.
  EXPECT_EQ(r.Route.Name, "R [Server] X=1");
  ASSERT_EQ(r.Route.Points.size(), 2);  // the point of the other namespace is none of the route's
  EXPECT_EQ(r.Route.Points[0].Name, "Kiel Holtenau");
  EXPECT_EQ(r.Route.Points[1].Desc, "a b");
}

TEST(RouteGpxTest, MoreThanTwelvePointsKeepTheFirstTwelve) {
  GpxRoute route;
  for (int i = 0; i < 15; ++i) route.Points << GpxPoint{50.0 + i * 0.1, 2.0, {}, {}};
  const GpxReadResult r = ReadGpxRoute(WriteGpxRoute(route));
  ASSERT_EQ(r.Error, GpxReadError::None);
  // PointsInFile counts all 15 points, while only the first twelve are kept; the twelfth has lat
  // 50.0 + 11 × 0.1 = 51.1.
  EXPECT_EQ(r.PointsInFile, 15);
  ASSERT_EQ(r.Route.Points.size(), 12);
  EXPECT_DOUBLE_EQ(r.Route.Points[11].Lat, 51.1);
}

TEST(RouteGpxTest, FilesThatAreNoGpxRoute) {
  // Empty, binary, non-XML, truncated or ill-formed input gives NotXml. A root that is not gpx in
  // the GPX 1.0 or 1.1 namespace, or in none, gives NotGpx. A file with no rte gives NoRoute. A
  // latitude of 94, a NaN or a missing coordinate gives BadPoint.
  const std::pair<QByteArray, GpxReadError> cases[] = {
      {"", GpxReadError::NotXml},
      {QByteArray(300, '\0'), GpxReadError::NotXml},
      {"lat,lon\n54,8\n", GpxReadError::NotXml},
      {"<html><body>54,8</body></html>", GpxReadError::NotGpx},
      // Another format that happens to call its root "gpx".
      {"<gpx xmlns=\"urn:example:other\"><rte><rtept lat=\"54\" lon=\"8\"/></rte></gpx>", GpxReadError::NotGpx},
      {"<o:gpx xmlns:o=\"http://www.topografix.com/GPX/2/0\"><o:rte><o:rtept lat=\"54\" lon=\"8\"/></o:rte></o:gpx>",
       GpxReadError::NotGpx},
      {"<gpx version=\"1.1\"><wpt lat=\"54\" lon=\"8\"/><trk/></gpx>", GpxReadError::NoRoute},
      {"<gpx><rte><rtept lat=\"54\" lon=\"8\"/><rtept lat=\"55\"", GpxReadError::NotXml},
      {"<gpx><rte><rtept lat=\"54\" lon=\"8\"/></rte><bad></gpx>", GpxReadError::NotXml},
      {"<gpx><rte><rtept lat=\"94\" lon=\"8\"/></rte></gpx>", GpxReadError::BadPoint},
      {"<gpx><rte><rtept lat=\"54\" lon=\"nan\"/></rte></gpx>", GpxReadError::BadPoint},
      {"<gpx><rte><rtept lat=\"54\"/></rte></gpx>", GpxReadError::BadPoint},
      // An entity that puts "<" into an attribute makes the document ill-formed.
      {"<!DOCTYPE gpx [<!ENTITY x \"&#60;\">]><gpx><rte><rtept lat=\"&x;\" lon=\"1\"/></rte></gpx>",
       GpxReadError::NotXml},
  };
  for (const auto& [bytes, error] : cases) {
    const GpxReadResult r = ReadGpxRoute(bytes);
    // The values are compared as ints so that a failure prints numbers, and the first 60 bytes of
    // input identify the case.
    EXPECT_EQ(int(r.Error), int(error)) << bytes.left(60).toStdString();
    EXPECT_TRUE(r.Route.Points.isEmpty());
  }
}

// SaveGpxRoute replaces existing content, and it returns false when the parent path is a regular
// file.
TEST(RouteGpxTest, SaveReplacesTheFileOrFails) {
  TempDir dir;
  GpxRoute route;
  route.Points << GpxPoint{54, 8, {}, {}} << GpxPoint{55, 8, {}, {}};
  const QString path = dir.write("r.gpx", "old");
  ASSERT_TRUE(SaveGpxRoute(path, route));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(ReadGpxRoute(f.readAll()).Route.Points.size(), 2);
  // A regular file where the directory should be: nothing can be written there.
  dir.write("notadir", "x");
  EXPECT_FALSE(SaveGpxRoute(dir.file("notadir/r.gpx"), route));
}

}  // namespace
