/*
 * Builds the program's coastline files from `gmt coast` output. ParseGmtSegments splits GMT's text
 * into polylines, CutIntoCells cuts each one at whole-degree grid lines into runs that each stay
 * in one cell, KeepCellsInside drops runs whose cell lies outside the target region, and
 * WriteCoastlineFiles stores the runs as 18-byte point records with a text index.
 * BuildCoastlineFile runs this chain for one CoastlineFileSpec, and StandardCoastlineFiles lists
 * those specs. Inside CutIntoCells a RunCollector holds the open run between AddPiece calls, so it
 * must be flushed once at the end.
 */
#include "data/coastline_builder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cmath>

#include "data/projection.h"
#include "data/real48.h"

namespace {

// One grid-line crossing of an edge: t is its position along the edge, from 0 at the start to 1 at
// the end, so crossings of both coordinates can be sorted together.
struct Crossing {
  double t;
  CoastPoint point;
};

// Appends the whole-degree crossings strictly inside (a, b) along one coordinate.
template <typename Make>
void AddCrossings(double from, double to, Make make, std::vector<Crossing>& out) {
  if (from == to) return;
  const double lo = std::min(from, to), hi = std::max(from, to);
  // The endpoints are never crossings themselves. For from 3.2 and to 5.0, only k = 4 is produced,
  // with t = 0.8 / 1.8 ≈ 0.444; 5 fails k < hi.
  for (double k = std::floor(lo) + 1; k < hi; k += 1) {
    if (k <= lo) continue;
    // t is measured from `from` rather than from lo, so it still follows the direction of travel
    // when the coordinate decreases.
    const double t = (k - from) / (to - from);
    out.push_back({t, make(k, t)});
  }
}

// Joins pieces that lie in the same cell and meet end to start into one CoastSegment, and appends
// each finished run to the caller's vector.
class RunCollector {
 public:
  explicit RunCollector(int maxPoints, std::vector<CoastSegment>& out) : max_(maxPoints), out_(out) {}

  void AddPiece(const CoastPoint& p, const CoastPoint& q) {
    if (p == q) return;
    // The cell is taken from the piece's midpoint because its endpoints may sit on grid lines. For
    // example, (4.0, 54.3) to (4.6, 54.0) has its midpoint at lat 54.15 and lon 4.3, which gives
    // cell 54/4.
    const int latCell = static_cast<int>(std::floor((p.Lat + q.Lat) / 2));
    const int lonCell = static_cast<int>(std::floor((p.Lon + q.Lon) / 2));
    // A piece extends the open run only if it is in the same cell and starts exactly where the run
    // ended. Otherwise a new run begins.
    if (!run_.Points.empty() && run_.LatCell == latCell && run_.LonCell == lonCell && run_.Points.back() == p) {
      // A full run is closed, and the next run starts again at p, the old run's last point, so the
      // drawn line has no gap. A run never holds more than max_ points.
      if (int(run_.Points.size()) >= max_) {
        Flush();
        Start(latCell, lonCell, p);
      }
      run_.Points.push_back(q);
      return;
    }
    Flush();
    Start(latCell, lonCell, p);
    run_.Points.push_back(q);
  }

  void Flush() {
    // A run that has had nothing added since the last flush has fewer than two points and is not
    // written. Resetting run_ makes a repeated Flush do nothing.
    if (run_.Points.size() >= 2) out_.push_back(std::move(run_));
    run_ = CoastSegment();
  }

 private:
  void Start(int latCell, int lonCell, const CoastPoint& p) {
    run_.LatCell = latCell;
    run_.LonCell = lonCell;
    run_.Points.assign(1, p);
  }

  int max_;
  // This is the caller's output vector, so the collector must not outlive it.
  std::vector<CoastSegment>& out_;
  CoastSegment run_;
};

}  // namespace

std::vector<CoastSegment> CutIntoCells(const CoastPolyline& line, int maxPoints) {
  std::vector<CoastSegment> out;
  // A run needs at least two points, so smaller limits are raised to 2. A run that is full at two
  // points still moves forward, because each new run is seeded with one point.
  if (maxPoints < 2) maxPoints = 2;
  RunCollector runs(maxPoints, out);
  std::vector<Crossing> crossings;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const CoastPoint a = line[i], b = line[i + 1];
    // Zero-length edges give no piece and would have no midpoint cell.
    if (a == b) continue;
    crossings.clear();
    // Longitude crossings keep the exact whole-degree longitude k and interpolate the latitude.
    // The next call does the same the other way round for latitude crossings.
    AddCrossings(
        a.Lon, b.Lon, [&](double k, double t) { return CoastPoint{k, a.Lat + (b.Lat - a.Lat) * t}; }, crossings);
    AddCrossings(
        a.Lat, b.Lat, [&](double k, double t) { return CoastPoint{a.Lon + (b.Lon - a.Lon) * t, k}; }, crossings);
    // Sorting by t merges both lists into the order the edge passes through them. For example,
    // (3.5, 53.5) to (4.5, 54.5) crosses lon 4 and lat 54, both at t = 0.5.
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& x, const Crossing& y) { return x.t < y.t; });
    CoastPoint from = a;
    for (size_t c = 0; c < crossings.size(); ++c) {
      CoastPoint at = crossings[c].point;
      // A corner crossing shows up once per grid line with (almost) the same t: merge it into
      // the exact corner so that no sliver piece gets a cell of its own.
      while (c + 1 < crossings.size() && crossings[c + 1].t - crossings[c].t < 1e-9) {
        const CoastPoint& other = crossings[c + 1].point;
        // The coordinate that the other crossing holds exactly on its grid line is copied, so that
        // the example above meets at the exact corner (4, 54).
        if (other.Lon == std::round(other.Lon)) at.Lon = other.Lon;
        if (other.Lat == std::round(other.Lat)) at.Lat = other.Lat;
        ++c;
      }
      runs.AddPiece(from, at);
      from = at;
    }
    // The last piece runs from the final crossing, or from a when there is none, to b.
    runs.AddPiece(from, b);
  }
  // Closes the run that is still open after the last edge.
  runs.Flush();
  return out;
}

void KeepCellsInside(std::vector<CoastSegment>& segments, double south, double north, double west, double east) {
  // Cells are whole degrees from floor(south) up to but not including ceil(north). With south 46
  // and north 66, lat cells 46..65 are kept, and a piece running along lat 66 has its midpoint
  // there, so its cell is 66 and it is dropped.
  const double s = std::floor(south), n = std::ceil(north), w = std::floor(west), e = std::ceil(east);
  std::erase_if(segments, [&](const CoastSegment& seg) {
    return seg.LatCell < s || seg.LatCell >= n || seg.LonCell < w || seg.LonCell >= e;
  });
}

std::vector<CoastPolyline> ParseGmtSegments(const QByteArray& text) {
  std::vector<CoastPolyline> lines;
  CoastPolyline current;
  auto finish = [&] {
    // A polyline of fewer than two distinct points is dropped.
    if (current.size() >= 2) lines.push_back(std::move(current));
    current.clear();
  };
  for (const QByteArray& raw : text.split('\n')) {
    // Trimming also removes the '\r' of CRLF text.
    const QByteArray l = raw.trimmed();
    if (l.isEmpty()) continue;
    if (l.startsWith('>')) {
      finish();
      continue;
    }
    // simplified() collapses tabs and repeated spaces, so fields split on single spaces.
    const QList<QByteArray> f = l.simplified().split(' ');
    if (f.size() < 2) continue;
    bool okLon = false, okLat = false;
    double lon = f[0].toDouble(&okLon);
    const double lat = f[1].toDouble(&okLat);
    // Lines whose first two fields are not numbers, such as header text, are skipped.
    if (!okLon || !okLat) continue;
    // For example, 350 becomes -10, so segments west of Greenwich get negative cells.
    if (lon > 180) lon -= 360;
    const CoastPoint p{lon, lat};
    // Consecutive equal points are dropped. The same point later in the line is kept.
    if (current.empty() || !(current.back() == p)) current.push_back(p);
  }
  finish();
  return lines;
}

bool WriteCoastlineFiles(const QString& base, std::vector<CoastSegment> segments, CoastIndexOrder order,
                         QString* error) {
  // A stable sort keeps the traced order of runs inside each latitude cell.
  if (order == CoastIndexOrder::ByLatitude)
    std::stable_sort(segments.begin(), segments.end(),
                     [](const CoastSegment& x, const CoastSegment& y) { return x.LatCell < y.LatCell; });
  QByteArray points;
  QByteArray index;
  qsizetype total = 0;
  for (const CoastSegment& s : segments) total += qsizetype(s.Points.size());
  // Each point is three DoubleToReal48 values of 6 bytes each: longitude, latitude, then
  // MeridionalParts of the latitude.
  points.reserve(total * 18);
  for (const CoastSegment& s : segments) {
    for (const CoastPoint& p : s.Points) {
      unsigned char rec[18];
      DoubleToReal48(p.Lon, rec);
      DoubleToReal48(p.Lat, rec + 6);
      DoubleToReal48(MeridionalParts(p.Lat), rec + 12);
      points.append(reinterpret_cast<const char*>(rec), 18);
    }
    // Each index line gives point count, lat cell and lon cell, in the same order as the runs of
    // records in .blk, so a reader finds a run's records by summing the earlier counts.
    index += QByteArray::number(qulonglong(s.Points.size())) + ' ' + QByteArray::number(s.LatCell) + ' ' +
             QByteArray::number(s.LonCell) + "\r\n";
  }
  for (const auto& [suffix, bytes] : {std::pair{".blk", &points}, std::pair{".anz", &index}}) {
    QSaveFile f(base + suffix);
    // A short write counts as a failure. A QSaveFile that is not committed leaves any existing
    // file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(*bytes) != bytes->size() || !f.commit()) {
      if (error) *error = f.fileName() + ": " + f.errorString();
      return false;
    }
  }
  return true;
}

const std::vector<CoastlineFileSpec>& StandardCoastlineFiles() {
  // North: the region's map bounds (47.5-65 N, 15 W-30.5 E) with a margin of whole cells, so
  // that the index extent contains the data area. South: Biscay, the Mediterranean and the
  // Black Sea. Kamber: all European seas at intermediate resolution, and the northern waters
  // and the Mediterranean at high resolution.
  static const std::vector<CoastlineFileSpec> files = {
      {"seemap", 'i', 46, 66, -16, 32, CoastIndexOrder::ByLatitude},
      {"mapono", 'h', 46, 66, -16, 32, CoastIndexOrder::ByLatitude},
      {"seemed", 'i', 30, 50, -12, 42, CoastIndexOrder::ByLatitude},
      {"mapmed", 'h', 30, 50, -12, 42, CoastIndexOrder::ByLatitude},
      {"seeall", 'i', 30, 72, -30, 45, CoastIndexOrder::ByLatitude},
      {"mapnord", 'h', 46, 72, -30, 35, CoastIndexOrder::AsTraced},
      {"mapmean", 'h', 30, 48, -10, 42, CoastIndexOrder::AsTraced},
  };
  return files;
}

// Runs GMT for one spec, then parses, cuts, clips and writes the result, and returns false with a
// message on the first failure.
bool BuildCoastlineFile(const CoastlineFileSpec& target, const QString& dir, const QString& gmt,
                        CoastBuildResult* result, QString* error) {
  QElapsedTimer timer;
  timer.start();
  auto fail = [&](const QString& message) {
    if (error) *error = target.Name + ": " + message;
    return false;
  };
  // GMT may leave session files in its working directory; give it a scratch one.
  QTemporaryDir scratch;
  if (!scratch.isValid()) return fail(QStringLiteral("no temporary directory"));
  QProcess gmtProcess;
  gmtProcess.setWorkingDirectory(scratch.path());
  // GMT's -R order is west/east/south/north, with up to 10 significant digits for each bound.
  const QString region = QStringLiteral("-R%1/%2/%3/%4")
                             .arg(target.West, 0, 'g', 10)
                             .arg(target.East, 0, 'g', 10)
                             .arg(target.South, 0, 'g', 10)
                             .arg(target.North, 0, 'g', 10);
  gmtProcess.start(gmt, {QStringLiteral("coast"), region, QStringLiteral("-D") + QChar(target.Resolution),
                         QStringLiteral("-W1/thin"), QStringLiteral("-M"), QStringLiteral("--GMT_HISTORY=false")});
  if (!gmtProcess.waitForStarted(30000)) return fail(QStringLiteral("cannot start %1").arg(gmt));
  QByteArray text;
  // Output is drained while GMT runs, so that a full pipe cannot stall it.
  while (gmtProcess.state() != QProcess::NotRunning) {
    gmtProcess.waitForReadyRead(1000);
    text += gmtProcess.readAllStandardOutput();
  }
  // Picks up whatever arrived between the last read and the exit.
  text += gmtProcess.readAllStandardOutput();
  if (gmtProcess.exitStatus() != QProcess::NormalExit || gmtProcess.exitCode() != 0)
    return fail(QStringLiteral("gmt coast failed: ") + QString::fromLocal8Bit(gmtProcess.readAllStandardError()));

  std::vector<CoastSegment> segments;
  for (const CoastPolyline& line : ParseGmtSegments(text)) {
    std::vector<CoastSegment> cut = CutIntoCells(line);
    segments.insert(segments.end(), std::make_move_iterator(cut.begin()), std::make_move_iterator(cut.end()));
  }
  // GMT clips to the same region, but pieces along the north or east edge would otherwise get
  // cells outside it.
  KeepCellsInside(segments, target.South, target.North, target.West, target.East);
  if (segments.empty()) return fail(QStringLiteral("gmt coast gave no shoreline"));
  QString writeError;
  if (!WriteCoastlineFiles(QDir(dir).filePath(target.Name), segments, target.Order, &writeError)) return fail(writeError);
  if (result) {
    result->Name = target.Name;
    result->Segments = int(segments.size());
    result->Points = 0;
    for (const CoastSegment& s : segments) result->Points += qint64(s.Points.size());
    // The time covers the whole build, from before GMT starts until after both files are written.
    result->Seconds = timer.elapsed() / 1000.0;
  }
  return true;
}
