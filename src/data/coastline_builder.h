#pragma once
// Turns shoreline polylines (longitude/latitude points) into the program's coastline files:
// segments that each lie in one 1°x1° cell with at most 220 points, written as 18-byte points
// (.blk) and a text index (.anz). The shorelines come from GSHHG through `gmt coast`; the
// cutting and writing need no GMT and are tested on their own.
#include <QByteArray>
#include <QString>
#include <vector>

constexpr int kMaxCoastSegmentPoints = 220;

struct CoastPoint {
  double Lon = 0;
  double Lat = 0;
  bool operator==(const CoastPoint& o) const { return Lon == o.Lon && Lat == o.Lat; }
};
using CoastPolyline = std::vector<CoastPoint>;

struct CoastSegment {
  int LatCell = 0;  // the segment lies in LatCell..LatCell+1
  int LonCell = 0;  // and in LonCell..LonCell+1 (west of 0 the cells are negative: -1 is 1°W..0°)
  CoastPolyline Points;
};

// Cuts a polyline at every whole degree of latitude and longitude, inserting the crossing
// point into both neighbouring pieces so that the drawn line stays closed. A run longer than
// `maxPoints` continues in a new segment that starts with the run's last point. Repeated
// points are dropped; a polyline of fewer than two distinct points gives nothing.
std::vector<CoastSegment> CutIntoCells(const CoastPolyline& line, int maxPoints = kMaxCoastSegmentPoints);

// Keeps the segments whose cell lies inside south..north and west..east (whole degrees). A
// shoreline clipped to a region may run along the region's north or east edge; those pieces
// would otherwise get a cell of their own outside the region.
void KeepCellsInside(std::vector<CoastSegment>& segments, double south, double north, double west, double east);

// The polylines of `gmt coast -M` text output: "> ..." starts a polyline, other lines are
// "lon lat". Longitudes above 180 are brought to the west.
std::vector<CoastPolyline> ParseGmtSegments(const QByteArray& text);

enum class CoastIndexOrder {
  ByLatitude,  // index lines sorted by ascending latitude cell (drawing may stop early)
  AsTraced,    // shoreline order; the drawing reads the whole index ("mean"/"nord" maps)
};

// Writes base + ".blk" and base + ".anz" (replacing them as a whole).
bool WriteCoastlineFiles(const QString& base, std::vector<CoastSegment> segments, CoastIndexOrder order,
                         QString* error = nullptr);

struct CoastlineFileSpec {
  QString Name;       // base name in the program directory
  char Resolution;    // GSHHG level: 'c', 'l', 'i', 'h' or 'f'
  double South, North, West, East;
  CoastIndexOrder Order;
};

// The coastline files the program ships: "seemap"/"mapono" (north, intermediate and high
// resolution), "seemed"/"mapmed" (south), "seeall"/"mapnord"/"mapmean" (edition Kamber).
const std::vector<CoastlineFileSpec>& StandardCoastlineFiles();

struct CoastBuildResult {
  QString Name;
  int Segments = 0;
  qint64 Points = 0;
  double Seconds = 0;
};

// Runs `gmt coast` for one file and writes it into `dir`. `gmt` is the program to run
// ("gmt" searches the PATH).
bool BuildCoastlineFile(const CoastlineFileSpec& target, const QString& dir, const QString& gmt,
                        CoastBuildResult* result = nullptr, QString* error = nullptr);
