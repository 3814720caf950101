#pragma once
// The coastline files: base + ".blk" (18-byte points: longitude, latitude and meridional parts
// as six-byte reals) and base + ".anz" (one line "count lat lon" per segment), the choice of
// the file by edition, region and setting, and the drawing of the coastline.
#include <QByteArray>
#include <QMutex>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "data/geography.h"

class QPainter;

struct CoastIndexLine {
  int Count = 0;
  int Lat = 0;  // latitude cell, whole degrees
  int Lon = 0;  // longitude cell
  qint64 First = 0;  // number of the segment's first point in the point file
};

struct CoastRecord {
  double Lon = 0;
  double Lat = 0;
  double Meridional = 0;  // meridional parts of Lat, minutes of arc
};

// Cells a segment can lie in: latitude -90..90, longitude -180..180 (whole degrees).
bool CoastCellPossible(int lat, int lon);

// The segments of a coastline index, as far as it makes sense.
struct CoastIndex {
  std::vector<CoastIndexLine> Lines;
  bool Damaged = false;  // some line was left out, or the index ended early
};

// Parses the text of an index (blank lines are skipped). `pointCount` is the number of points
// in the point file, or -1 when not known. A line whose count is outside 1..220 or whose cell
// is impossible is left out, and the segments after it are still found, since its count says
// where they start. A line that is not three numbers, a negative count or a segment beyond
// the end of the point file ends the index there.
CoastIndex ParseCoastIndex(const QByteArray& text, qint64 pointCount);

// The extent of an index's segments (south and north from the latitude cells, west and east
// from the longitude cells); none when it has no segment.
std::optional<MapFileExtent> CoastIndexExtent(const QByteArray& text);

// One coastline file held in memory, read once: the map draws it on every repaint.
class CoastlineData {
 public:
  CoastlineData();
  ~CoastlineData();

  // Reads both files. Returns nullptr (with `problem` set) when either cannot be opened.
  // The index is parsed by ParseCoastIndex: the segments it keeps are drawn, and Damaged()
  // tells that it left something out.
  static std::shared_ptr<const CoastlineData> Load(const QString& base, QString* problem = nullptr);
  // The same from the contents of both files (`blk` the points, `anz` the index); never nullptr.
  static std::shared_ptr<const CoastlineData> FromBytes(const QString& base, const QByteArray& blk,
                                                        const QByteArray& anz, QString* problem = nullptr);

  const QString& Base() const { return base_; }
  const std::vector<CoastIndexLine>& Index() const { return index_; }
  const CoastRecord* PointsOf(const CoastIndexLine& line) const { return points_.data() + line.First; }
  qint64 PointCount() const { return qint64(points_.size()); }
  bool Damaged() const { return damaged_; }
  // Index sorted by latitude: drawing may stop at the first cell north of the view. Maps
  // whose name contains "mean" or "nord" are not sorted.
  bool SortedByLatitude() const { return sorted_; }

 private:
  friend void DrawCoastlineData(const CoastlineData& data, QPainter& canvas, double offsetX, double offsetY);
  struct PixelRuns;

  QString base_;
  std::vector<CoastIndexLine> index_;
  std::vector<CoastRecord> points_;
  bool damaged_ = false;
  bool sorted_ = true;
  // The last drawing's runs in pixels: the map is drawn again far more often than it is moved
  // (every picture of a sequence, every repaint of the window at the same view).
  mutable QMutex pixelRunsMutex_;
  mutable std::shared_ptr<const PixelRuns> pixelRuns_;
};

// The data of `base`, read on first use and kept; read again when a file changed on disk.
// nullptr when either file cannot be opened.
std::shared_ptr<const CoastlineData> CachedCoastline(const QString& base);
void ClearCoastlineCache();

// base + ".blk"/".anz" resolved against the files on disk, ignoring letter case (empty when
// there is no such file).
QString CoastlineFile(const QString& base, const QString& extension);

// The coastline base (full path without extension) for the edition, region and setting.
// Edition Kamber also sets the region letter to "n".
QString ChooseCoastlineBase();

// Reads the index of `base` into the map file extent (Geography().MapExtent). When the index
// cannot be opened, tells the user and keeps the former extent; returns false then.
bool ReadCoastlineExtent(const QString& base);

// Draws the coastline of `data` inside the projection's view (Projection()), with the pen set
// by the caller: x = LonToUnits(lon) + offsetX, y = offsetY - MeridionalToUnits(m). The pixel
// runs are kept with the data and drawn again while view and offsets stay the same. A point
// whose meridional parts lie beyond those of the poles (a damaged point file), or whose pixel
// would lie beyond what a coordinate can hold, is left out and cuts its run.
void DrawCoastlineData(const CoastlineData& data, QPainter& canvas, double offsetX, double offsetY);
// The same for a base name; draws nothing when a file is missing.
void DrawCoastline(const QString& base, QPainter& canvas, double offsetX, double offsetY);
