/*
 * Draws demonstration weather charts as Qt images and PDF: surface pressure charts,
 * satellite-style cloud pictures, a Baltic ice chart and wind charts, all on one polar
 * stereographic projection. ChartProjection maps latitude and longitude to pixels and back, and
 * every chart starts from LandSeaImage, which rasterises the land mask through Inverse and caches
 * the result. Pressure is sampled on a coarse grid, traced into isolines by marching squares and
 * smoothed before it is drawn. Fronts, graticule and title box are drawn with a QPainter over that
 * background. The chart functions read their fields from DemoWeather at a forecast hour, and
 * EncodeImage turns a finished image into file bytes.
 */
#include "demo/demo_charts.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "base/datetime.h"
#include "base/formatting.h"
#include "base/rounding.h"
#include "demo/demo_landmask.h"

namespace demo {

namespace {

// Sphere radius in kilometres. Rho and Inverse both use it, so pixel distances come out in the
// same kilometres as the kmPerPixel scale.
constexpr double kEarthKm = 6371.0;
// Scale factor of the stereographic projection: (1 + sin 60°) / 2 makes the scale true at 60°N
// rather than at the pole.
const double kK0 = (1.0 + std::sin(Rad(60.0))) / 2.0;

// Distance in km from the north pole on the projection plane. It shrinks to 0 at 90°N and grows
// towards the south, so Project puts south at the bottom of the image.
double Rho(double lat) { return 2.0 * kEarthKm * kK0 * std::tan(Rad(45.0 - lat / 2.0)); }

// Linear blend per channel from a (t = 0) to b (t = 1). t is clamped first, so callers may pass
// cover or alpha values that stray outside 0..1, and alpha is dropped.
QColor Mix(QRgb a, QRgb b, double t) {
  t = Clamp(t, 0, 1);
  return QColor(int(qRed(a) + (qRed(b) - qRed(a)) * t), int(qGreen(a) + (qGreen(b) - qGreen(a)) * t),
                int(qBlue(a) + (qBlue(b) - qBlue(a)) * t));
}

// ---- isolines by marching squares ----

struct Grid {
  // Node counts along x and y, row-major in v.
  int nx = 0, ny = 0;
  // Pixel distance between neighbouring nodes; Isolines multiplies by it to turn node coordinates
  // back into pixels.
  double step = 1;
  std::vector<double> v;
  double at(int i, int j) const { return v[size_t(j) * nx + i]; }
};

// Samples f at every node, node (i, j) lying at pixel (i*step, j*step). Two extra nodes on each
// axis carry the grid past the right and bottom edges, e.g. width 1000 and step 7 give ceil(142.9)
// + 2 = 145 columns, the last at pixel 1008, so isolines reach the chart border.
Grid SampleGrid(const ChartProjection& proj, double step, const std::function<double(double, double)>& f) {
  Grid g;
  g.step = step;
  g.nx = int(std::ceil(proj.Width() / step)) + 2;
  g.ny = int(std::ceil(proj.Height() / step)) + 2;
  g.v.resize(size_t(g.nx) * g.ny);
  for (int j = 0; j < g.ny; ++j)
    for (int i = 0; i < g.nx; ++i) {
      const GeoPoint p = proj.Inverse(i * step, j * step);
      g.v[size_t(j) * g.nx + i] = f(p.lat, p.lon);
    }
  return g;
}

// Chains of points of the isoline `level`.
std::vector<QPolygonF> Isolines(const Grid& g, double level) {
  // Edge ids: horizontal edge right of node (i,j) = 2*(j*nx+i), vertical edge below it = +1.
  auto hEdge = [&](int i, int j) { return 2LL * (j * g.nx + i); };
  // Neighbouring cells share an edge and therefore its id, so a crossing point is computed once
  // and the chains join across cells.
  auto vEdge = [&](int i, int j) { return 2LL * (j * g.nx + i) + 1; };
  // Crossing point on each edge, keyed by edge id.
  std::unordered_map<long long, QPointF> points;
  // Adjacency between crossing points, stored both ways. An id has one link where a line leaves
  // the grid and two inside it.
  std::unordered_multimap<long long, long long> links;
  // Interpolates the crossing linearly between the edge's two nodes. It is only called for edges
  // whose ends lie on opposite sides of the level, so b - a is never zero. Example: a = 1002, b =
  // 1006, level 1004 give t = 0.5, the middle of the edge.
  auto cross = [&](long long id, int i0, int j0, int i1, int j1) {
    if (points.count(id)) return;
    const double a = g.at(i0, j0), b = g.at(i1, j1);
    const double t = Clamp((level - a) / (b - a), 0, 1);
    points[id] = QPointF((i0 + t * (i1 - i0)) * g.step, (j0 + t * (j1 - j0)) * g.step);
  };
  for (int j = 0; j + 1 < g.ny; ++j) {
    for (int i = 0; i + 1 < g.nx; ++i) {
      const bool a = g.at(i, j) >= level, b = g.at(i + 1, j) >= level, c = g.at(i + 1, j + 1) >= level,
                 d = g.at(i, j + 1) >= level;
      // Corner bits: 1 top-left, 2 top-right, 4 bottom-right, 8 bottom-left, set when the node is
      // at or above the level.
      const int code = (a ? 1 : 0) | (b ? 2 : 0) | (c ? 4 : 0) | (d ? 8 : 0);
      // All corners on one side: the isoline does not pass through this cell.
      if (code == 0 || code == 15) continue;
      const long long top = hEdge(i, j), bottom = hEdge(i, j + 1), left = vEdge(i, j), right = vEdge(i + 1, j);
      std::vector<std::pair<long long, long long>> segs;
      // Mean of the four corners, used only to settle the two saddle cases.
      const double centre = 0.25 * (g.at(i, j) + g.at(i + 1, j) + g.at(i + 1, j + 1) + g.at(i, j + 1));
      switch (code) {
        // Complementary codes share a segment, since swapping high and low leaves the dividing
        // line where it is.
        case 1: case 14: segs = {{top, left}}; break;
        case 2: case 13: segs = {{top, right}}; break;
        case 3: case 12: segs = {{left, right}}; break;
        case 4: case 11: segs = {{right, bottom}}; break;
        case 6: case 9: segs = {{top, bottom}}; break;
        case 7: case 8: segs = {{left, bottom}}; break;
        // Saddle with the top-left and bottom-right corners high. If the centre is high those
        // corners join through the middle, and the line cuts off the low top-right and bottom-left
        // corners separately.
        case 5:
          if (centre >= level) segs = {{top, right}, {left, bottom}};
          else segs = {{top, left}, {right, bottom}};
          break;
        // The mirrored saddle, with the top-right and bottom-left corners high, resolved the same
        // way.
        case 10:
          if (centre >= level) segs = {{top, left}, {right, bottom}};
          else segs = {{top, right}, {left, bottom}};
          break;
      }
      for (const auto& s : segs) {
        // Maps each edge id back to the two nodes that end it, to place the point.
        for (long long id : {s.first, s.second}) {
          if (id == top) cross(id, i, j, i + 1, j);
          else if (id == bottom) cross(id, i, j + 1, i + 1, j + 1);
          else if (id == left) cross(id, i, j, i, j + 1);
          else cross(id, i + 1, j, i + 1, j + 1);
        }
        links.emplace(s.first, s.second);
        links.emplace(s.second, s.first);
      }
    }
  }
  // Walk the chains, starting from open ends first so that open lines come out whole.
  std::unordered_map<long long, int> used;
  std::vector<QPolygonF> out;
  auto walk = [&](long long start) {
    QPolygonF chain;
    long long cur = start, prev = -1;
    chain << points[cur];
    while (true) {
      long long next = -1;
      auto range = links.equal_range(cur);
      for (auto it = range.first; it != range.second; ++it) {
        const long long cand = it->second;
        // Key for the undirected segment cur–cand, identical from both ends, so no segment is
        // walked twice.
        const long long key = std::min(cur, cand) * 4000000007LL + std::max(cur, cand);
        if (used[key] > 0) continue;
        // Does not step straight back to the point it came from once the chain has more than two
        // points.
        if (cand == prev && chain.size() > 2) continue;
        used[key] = 1;
        next = cand;
        break;
      }
      if (next < 0) break;
      prev = cur;
      cur = next;
      chain << points[cur];
      // Back at the start: the chain is a closed ring, with its first point repeated at the end.
      if (cur == start) break;
    }
    if (chain.size() > 1) out.push_back(chain);
  };
  // First pass: ids with a single link are ends of open lines, so each open line is walked from
  // one end to the other in one piece.
  for (const auto& [id, p] : points)
    if (links.count(id) == 1) walk(id);
  // Second pass: only closed rings are left, and each is started from any point that still has an
  // unused segment.
  for (const auto& [id, p] : points) {
    auto range = links.equal_range(id);
    for (auto it = range.first; it != range.second; ++it) {
      const long long key = std::min(id, it->second) * 4000000007LL + std::max(id, it->second);
      if (!used[key]) {
        walk(id);
        break;
      }
    }
  }
  return out;
}

// Chaikin corner cutting: each round replaces every segment by points at 1/4 and 3/4 of its
// length. An open line keeps its two end points, so n points become 2n. A closed ring, recognised
// by ends under half a pixel apart, is closed again with its new first point.
QPolygonF Smooth(const QPolygonF& in, int rounds) {
  QPolygonF p = in;
  const bool closed = p.size() > 3 && QLineF(p.first(), p.last()).length() < 0.5;
  for (int r = 0; r < rounds; ++r) {
    QPolygonF q;
    if (!closed) q << p.first();
    for (int i = 0; i + 1 < p.size(); ++i) {
      q << p[i] * 0.75 + p[i + 1] * 0.25 << p[i] * 0.25 + p[i + 1] * 0.75;
    }
    if (!closed) q << p.last();
    else q << q.first();
    p = q;
  }
  return p;
}

// Total length in pixels of the polyline.
double PolyLength(const QPolygonF& p) {
  double l = 0;
  for (int i = 1; i < p.size(); ++i) l += QLineF(p[i - 1], p[i]).length();
  return l;
}

// ---- fronts ----

QPolygonF ProjectLine(const ChartProjection& proj, const std::vector<GeoPoint>& pts) {
  QPolygonF out;
  for (const GeoPoint& p : pts) out << proj.Project(p.lat, p.lon);
  // Two rounds of Smooth turn the sparse front points into a rounded curve.
  return Smooth(out, 2);
}

// Point and unit direction at arc length s along a polyline.
bool PointAt(const QPolygonF& p, double s, QPointF* at, QPointF* dir) {
  // Arc length of the segments already passed.
  double acc = 0;
  for (int i = 1; i < p.size(); ++i) {
    const double l = QLineF(p[i - 1], p[i]).length();
    // Repeated points give zero-length segments, which would divide by zero below.
    if (l <= 0) continue;
    if (acc + l >= s) {
      const double t = (s - acc) / l;
      *at = p[i - 1] + (p[i] - p[i - 1]) * t;
      *dir = (p[i] - p[i - 1]) / l;
      return true;
    }
    acc += l;
  }
  // s lies beyond the end of the line.
  return false;
}

// Front line in its kind's colour: blue for cold, red for warm, purple for any other kind. Symbols
// every 42*scale pixels, the first at 0.6 of that spacing and none within one symbol size of the
// end.
void DrawFront(QPainter& painter, const QPolygonF& line, FrontKind kind, double scale) {
  const QColor colour = kind == FrontKind::Cold ? QColor(0, 70, 220) : kind == FrontKind::Warm ? QColor(215, 25, 30)
                                                                                              : QColor(140, 30, 160);
  painter.setPen(QPen(colour, 3.0 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPolyline(line);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  const double len = PolyLength(line);
  const double spacing = 42 * scale, size = 9 * scale;
  int n = 0;
  for (double s = spacing * 0.6; s < len - size; s += spacing, ++n) {
    QPointF at, dir;
    if (!PointAt(line, s, &at, &dir)) break;
    // With screen y pointing down, this normal is to the left of the direction in which the points
    // run, so the order of a front's points decides which side its symbols face.
    const QPointF normal(dir.y(), -dir.x());  // the side the front moves to
    // Cold fronts get only triangles, occluded fronts alternate starting with a triangle, and warm
    // fronts get only half discs.
    const bool triangle = kind == FrontKind::Cold || (kind == FrontKind::Occluded && n % 2 == 0);
    if (triangle) {
      QPolygonF tri;
      tri << at - dir * size << at + dir * size << at + normal * size * 1.5;
      painter.drawPolygon(tri);
    } else {
      QPainterPath half;
      // Qt's arc angles run counterclockwise with y up, hence the negated y. The 180° arc starts
      // along dir and sweeps over the normal side, matching the triangles.
      const double angle = std::atan2(-dir.y(), dir.x()) * 180.0 / kPi;
      const QRectF box(at.x() - size, at.y() - size, 2 * size, 2 * size);
      half.moveTo(at + dir * size);
      half.arcTo(box, angle, 180);
      half.closeSubpath();
      painter.drawPath(half);
    }
  }
}

// Dashed parallels from 20° to 80°N and meridians from west to east, sampled every degree so they
// curve with the projection. Labels are optional.
void DrawGraticule(QPainter& painter, const ChartProjection& proj, double step, QColor colour, bool labels, double scale) {
  painter.setPen(QPen(colour, 0.8 * scale, Qt::DashLine));
  painter.setBrush(Qt::NoBrush);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(int(11 * scale));
  painter.setFont(f);
  // Longitudes within 60 degrees of the chart's central meridian: the chart shows no more.
  const double west = std::floor((proj.CentreLon() - 60) / step) * step, east = proj.CentreLon() + 60;
  // step should divide 60: with step 10 the parallels are 20, 30, … 80.
  for (double lat = 20; lat <= 80; lat += step) {
    QPolygonF line;
    for (double lon = west; lon <= east; lon += 1) line << proj.Project(lat, lon);
    painter.drawPolyline(line);
  }
  for (double lon = west; lon <= east; lon += step) {
    QPolygonF line;
    for (double lat = 20; lat <= 85; lat += 1) line << proj.Project(lat, lon);
    painter.drawPolyline(line);
  }
  if (!labels) return;
  painter.setPen(colour.darker(160));
  const QFontMetricsF fm(f);
  // Rectangles of labels already drawn; a new label that comes within 6 px sideways or 4 px
  // vertically of one is dropped.
  std::vector<QRectF> placed;
  auto place = [&](const QPointF& at, const QString& text) {
    const QRectF r(at.x(), at.y() - fm.ascent(), fm.horizontalAdvance(text), fm.height());
    // Labels that would stick out of the left or right edge are skipped.
    if (r.left() < 2 || r.right() > proj.Width() - 2) return;
    for (const QRectF& q : placed)
      if (q.adjusted(-6, -4, 6, 4).intersects(r)) return;
    placed.push_back(r);
    painter.drawText(at, text);
  };
  for (double lat = 20; lat <= 80; lat += step) {
    // Only parallels that come in through the left edge.
    if (proj.Project(lat, west).x() > 0) continue;
    // Walks east in quarter degrees to the first point more than 2 px inside the left edge. The
    // label goes there only if that point lies within 40 px of the edge and at least 30 px away
    // from the top and bottom.
    for (double lon = west; lon <= east; lon += 0.25) {
      const QPointF p = proj.Project(lat, lon);
      if (p.x() > 2) {
        if (p.x() > 40 || p.y() < 30 || p.y() > proj.Height() - 30) break;
        place(QPointF(4, p.y() - 3), QString::number(lat) + "N");
        break;
      }
    }
  }
  for (double lon = west; lon <= east; lon += step) {
    // Labelled where the meridian comes in through the bottom edge.
    if (proj.Project(20, lon).y() < proj.Height()) continue;
    // The same search for meridians, northwards from the bottom edge. A meridian that has already
    // risen more than 40 px above the bottom when it enters, or that enters near a side, gets no
    // label.
    for (double lat = 20; lat <= 85; lat += 0.25) {
      const QPointF p = proj.Project(lat, lon);
      if (p.y() < proj.Height() - 4) {
        if (p.y() < proj.Height() - 40 || p.x() < 30 || p.x() > proj.Width() - 30) break;
        // Longitude 0 gets no hemisphere letter.
        const QString t = QString::number(std::fabs(lon)) + (lon < 0 ? "W" : (lon > 0 ? "E" : ""));
        place(QPointF(p.x() + 3, proj.Height() - 5), t);
        break;
      }
    }
  }
}

// First line bold at 14 px in dark red, the rest at 12 px in black. The box width fits the widest
// line and it sits 8*scale from the top-left corner.
void DrawTitleBox(QPainter& painter, const QStringList& lines, double scale) {
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(int(14 * scale));
  f.setBold(true);
  QFont small = f;
  small.setBold(false);
  small.setPixelSize(int(12 * scale));
  const QFontMetricsF fm(f), sm(small);
  double w = 0;
  // Each line is measured with the font it will be drawn in.
  for (int i = 0; i < lines.size(); ++i) w = std::max(w, (i == 0 ? fm : sm).horizontalAdvance(lines[i]));
  const double h = fm.height() + (lines.size() - 1) * sm.height() + 10 * scale;
  const QRectF box(8 * scale, 8 * scale, w + 16 * scale, h);
  painter.setPen(QPen(Qt::black, 1.2 * scale));
  painter.setBrush(QColor(255, 255, 255, 235));
  painter.drawRect(box);
  double y = box.top() + 4 * scale + fm.ascent();
  for (int i = 0; i < lines.size(); ++i) {
    painter.setFont(i == 0 ? f : small);
    painter.setPen(i == 0 ? QColor(120, 0, 0) : Qt::black);
    painter.drawText(QPointF(box.left() + 8 * scale, y), lines[i]);
    // The first line advances by the small line height plus 2*scale, each later line by the small
    // line height.
    y += i == 0 ? sm.height() + 2 * scale : sm.height();
  }
}

}  // namespace

// The centre point projects to the image middle: cx_ = 0 and cy_ = Rho(centre.lat) are the plane
// coordinates that Project subtracts.
ChartProjection::ChartProjection(GeoPoint centre, double kmPerPixel, int width, int height)
    : lon0_(centre.lon), scale_(kmPerPixel), width_(width), height_(height) {
  cx_ = 0;
  cy_ = Rho(centre.lat);
}

// Plane coordinates are x = r·sin Δlon and y = r·cos Δlon, shifted by the centre and divided by km
// per pixel. Example: Project(centre.lat, centre.lon) gives r = cy_ and Δlon = 0, so the result is
// (width/2, height/2).
QPointF ChartProjection::Project(double lat, double lon) const {
  const double r = Rho(lat);
  const double a = Rad(lon - lon0_);
  const double x = r * std::sin(a), y = r * std::cos(a);
  return QPointF(width_ / 2.0 + (x - cx_) / scale_, height_ / 2.0 + (y - cy_) / scale_);
}

// Reverses Project: the angle about the pole gives the longitude, and the radius r is put through
// the inverse of Rho to give the latitude.
GeoPoint ChartProjection::Inverse(double px, double py) const {
  const double x = (px - width_ / 2.0) * scale_ + cx_, y = (py - height_ / 2.0) * scale_ + cy_;
  const double r = std::hypot(x, y);
  GeoPoint g;
  g.lon = lon0_ + Deg(std::atan2(x, y));
  g.lat = 90.0 - 2.0 * Deg(std::atan(r / (2.0 * kEarthKm * kK0)));
  return g;
}

ChartProjection NorthChartProjection(int width, int height) {
  // 5000 km across the full width, so a width of 1000 px gives 5 km per pixel.
  return ChartProjection({54.5, 6.0}, 5000.0 / width, width, height);
}
ChartProjection SouthChartProjection(int width, int height) {
  return ChartProjection({40.5, 12.0}, 4200.0 / width, width, height);
}
ChartProjection SatelliteProjection(bool south, int width, int height) {
  return south ? ChartProjection({40.0, 14.0}, 4000.0 / width, width, height)
               : ChartProjection({55.0, 6.0}, 4200.0 / width, width, height);
}

// Sea, land and coast colours per pixel, from the land fraction at each pixel centre. The same
// projection and colours give back the cached image.
QImage LandSeaImage(const ChartProjection& proj, QRgb sea, QRgb land, QRgb coast) {
  // Every chart of a set has the same background: keep the last few.
  struct Key {
    // Two projected reference points; they differ when the projection's centre or scale differs,
    // so they stand in for comparing the projections themselves.
    QPointF corner, far;
    int w, h;
    QRgb sea, land, coast;
  };
  // Shared by every call. Once it has 9 entries the oldest is dropped before a new one is added,
  // so it holds at most 9 images.
  static std::vector<std::pair<Key, QImage>> cache;
  const Key key{proj.Project(50, 0), proj.Project(60, 20), proj.Width(), proj.Height(), sea, land, coast};
  for (const auto& [k, img] : cache)
    if (k.corner == key.corner && k.far == key.far && k.w == key.w && k.h == key.h && k.sea == key.sea &&
        k.land == key.land && k.coast == key.coast)
      return img;
  const LandMaskRaster& mask = EuropeLandMask();
  const int w = proj.Width(), h = proj.Height();
  std::vector<float> frac(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const GeoPoint g = proj.Inverse(x + 0.5, y + 0.5);
      frac[size_t(y) * w + x] = float(mask.LandFraction(g.lat, g.lon));
    }
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const double f = frac[size_t(y) * w + x];
      // Blend from sea to land while the land fraction goes from 0.3 to 0.7.
      const double a = Smoothstep(0.3, 0.7, f);
      // A coastline where the fraction crosses one half, about a pixel wide.
      const double gx = x + 1 < w ? frac[size_t(y) * w + x + 1] - f : 0;
      const double gy = y + 1 < h ? frac[size_t(y + 1) * w + x] - f : 0;
      const double grad = std::hypot(gx, gy);
      // Coast strength is 1 where the fraction is exactly 0.5 and falls off with distance from it,
      // scaled by the local gradient (at least 0.18). Example: f = 0.6 with a small gradient gives
      // 1 - 0.1/0.18 ≈ 0.44. Where the fraction is flat the strength is 0.
      const double c = grad > 1e-6 ? Clamp(1.0 - std::fabs(f - 0.5) / std::max(0.18, grad * 1.1), 0, 1) : 0;
      const QColor base = Mix(sea, land, a);
      line[x] = Mix(base.rgb(), coast, c * 0.9).rgb();
    }
  }
  // Oldest entry first: the loop above finds the first match, and new images go to the back.
  if (cache.size() > 8) cache.erase(cache.begin());
  cache.emplace_back(key, img);
  return img;
}

// Background, graticule, isobars, their labels, fronts, pressure centres, title box and frame, in
// that drawing order. save/restore keep the clip and render hints from reaching the caller's
// painter.
void DrawSurfaceChart(QPainter& painter, const DemoWeather& weather, const ChartProjection& proj, double hours,
                      const QString& title) {
  // Sizes below are meant for a 1000-px-wide chart and scale with the width.
  const double scale = proj.Width() / 1000.0;
  painter.save();
  // Nothing outside the chart: a PDF page has room around it.
  painter.setClipRect(QRectF(0, 0, proj.Width(), proj.Height()));
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.drawImage(QRectF(0, 0, proj.Width(), proj.Height()),
                    LandSeaImage(proj, qRgb(236, 243, 250), qRgb(246, 241, 222), qRgb(70, 95, 120)));
  DrawGraticule(painter, proj, 10, QColor(150, 160, 175), true, scale);

  // Isobars every 4 hPa, the 1000 and 1020 hPa lines heavier.
  const Grid g = SampleGrid(proj, 7.0 * scale, [&](double lat, double lon) { return weather.Pressure(lat, lon, hours); });
  double pmin = 1e9, pmax = -1e9;
  // The pressure range of the grid limits which 4-hPa levels are traced at all.
  for (double v : g.v) {
    pmin = std::min(pmin, v);
    pmax = std::max(pmax, v);
  }
  QFont labelFont(QStringLiteral("Arial"));
  labelFont.setPixelSize(int(11 * scale));
  labelFont.setBold(true);
  std::vector<QPointF> labels;
  for (int level = int(std::ceil(pmin / 4.0)) * 4; level <= pmax; level += 4) {
    // Every multiple of 20 hPa is drawn heavier, e.g. 980 as well as 1000 and 1020.
    const bool heavy = level % 20 == 0;
    painter.setPen(QPen(QColor(20, 20, 20), (heavy ? 2.0 : 1.1) * scale));
    painter.setBrush(Qt::NoBrush);
    for (const QPolygonF& raw : Isolines(g, level)) {
      const QPolygonF line = Smooth(raw, 2);
      painter.drawPolyline(line);
      const double len = PolyLength(line);
      // Lines shorter than 120*scale get no label.
      if (len < 120 * scale) continue;
      // Candidate label points start at 30% of the line length and follow every 420*scale. A point
      // is dropped if it fails Inside with a margin of -30*scale or lies within 70*scale of an
      // earlier label.
      for (double s = len * 0.3; s < len; s += 420 * scale) {
        QPointF at, dir;
        if (!PointAt(line, s, &at, &dir)) break;
        if (!proj.Inside(at, -30 * scale)) continue;
        bool crowded = false;
        for (const QPointF& q : labels) crowded |= QLineF(q, at).length() < 70 * scale;
        if (crowded) continue;
        labels.push_back(at);
      }
    }
  }
  // Labels after all lines so no line crosses them: pressure at the label point, rounded to 4.
  painter.setFont(labelFont);
  const QFontMetricsF fm(labelFont);
  for (const QPointF& at : labels) {
    const GeoPoint p = proj.Inverse(at.x(), at.y());
    // The smoothed line may drift off its level, so the value is read again at the point and
    // rounded to the nearest multiple of 4, e.g. 1011.3 → 252.8 → 253 → 1012.
    const int level = int(Nearest(weather.Pressure(p.lat, p.lon, hours) / 4.0)) * 4;
    const QString text = QString::number(level);
    const QRectF box(at.x() - fm.horizontalAdvance(text) / 2 - 2, at.y() - fm.height() / 2, fm.horizontalAdvance(text) + 4,
                     fm.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRect(box);
    painter.setPen(QColor(20, 20, 20));
    painter.drawText(box, Qt::AlignCenter, text);
  }

  for (const FrontLine& f : weather.Fronts(hours)) DrawFront(painter, ProjectLine(proj, f.points), f.kind, scale);

  // Highs and lows: H blue, T (Tief) red, with their pressure.
  QFont big(QStringLiteral("Arial"));
  big.setPixelSize(int(34 * scale));
  big.setBold(true);
  QFont value(QStringLiteral("Arial"));
  value.setPixelSize(int(13 * scale));
  value.setBold(true);
  for (const PressureCentre& c : weather.Centres(hours)) {
    const QPointF p = proj.Project(c.position.lat, c.position.lon);
    // Centres that fail Inside with a margin of -15*scale are not drawn.
    if (!proj.Inside(p, -15 * scale)) continue;
    const QColor col = c.low ? QColor(200, 0, 0) : QColor(0, 40, 200);
    painter.setPen(QPen(col, 2 * scale));
    // A small cross marks the centre, the letter sits in a box above it and the rounded pressure
    // below it.
    painter.drawLine(p + QPointF(-5, 0) * scale, p + QPointF(5, 0) * scale);
    painter.drawLine(p + QPointF(0, -5) * scale, p + QPointF(0, 5) * scale);
    painter.setFont(big);
    painter.drawText(QRectF(p.x() - 30 * scale, p.y() - 48 * scale, 60 * scale, 40 * scale), Qt::AlignCenter,
                     c.low ? QStringLiteral("T") : QStringLiteral("H"));
    painter.setFont(value);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(p.x() - 30 * scale, p.y() + 4 * scale, 60 * scale, 18 * scale), Qt::AlignCenter,
                     QString::number(int(Nearest(c.pressure))));
  }

  const TDateTime valid = weather.TimeOf(hours);
  QStringList lines;
  lines << QStringLiteral("Marvek Seewetterdienst - DEMO") << title
        << QStringLiteral("g\u00fcltig: ") + FormatDateTime(QStringLiteral("ddd dd.mm.yyyy hh"), valid, true) + " UTC"
        << QStringLiteral("Basis: ") + FormatDateTime(QStringLiteral("dd.mm.yyyy hh"), weather.BaseTime()) +
               " UTC  Isobaren 4 hPa";
  DrawTitleBox(painter, lines, scale);
  painter.setPen(QPen(Qt::black, 1.5 * scale));
  painter.setBrush(Qt::NoBrush);
  // Frame inset by half a pixel so its stroke stays inside the clip rectangle.
  painter.drawRect(QRectF(0.75, 0.75, proj.Width() - 1.5, proj.Height() - 1.5));
  painter.restore();
}

// Raster chart on a white image of the projection's size.
QImage SurfaceChartImage(const DemoWeather& weather, const ChartProjection& proj, double hours, const QString& title) {
  QImage img(proj.Width(), proj.Height(), QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  DrawSurfaceChart(p, weather, proj, hours, title);
  p.end();
  return img;
}

// The chart as an A4 landscape PDF page at 150 dpi with 8 mm margins.
QByteArray SurfaceChartPdf(const DemoWeather& weather, const ChartProjection& proj, double hours, const QString& title) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter pdf(&buffer);
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("Marvek Seewetterdienst (Demo)"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setPageMargins(QMarginsF(8, 8, 8, 8), QPageLayout::Millimeter);
    pdf.setResolution(150);
    QPainter p(&pdf);
    const QRect page = p.viewport();
    // One scale factor for both axes keeps the chart's proportions. It is the smaller of the width
    // and height ratios, and the translate below centres the chart in the other direction.
    const double s = std::min(page.width() / double(proj.Width()), page.height() / double(proj.Height()));
    p.translate((page.width() - proj.Width() * s) / 2, (page.height() - proj.Height() * s) / 2);
    p.scale(s, s);
    DrawSurfaceChart(p, weather, proj, hours, title);
    p.end();
  }
  return bytes;
}

QImage SatelliteImage(const DemoWeather& weather, const ChartProjection& proj, double hours) {
  const int w = proj.Width(), h = proj.Height();
  // Cloud fields are evaluated only every 4 px and interpolated, because CloudBrightness is called
  // once per grid node.
  const int step = 4;
  const int gx = w / step + 2, gy = h / step + 2;
  std::vector<double> cloud(size_t(gx) * gy), cells(size_t(gx) * gy);
  for (int j = 0; j < gy; ++j)
    for (int i = 0; i < gx; ++i) {
      const GeoPoint g = proj.Inverse(i * step, j * step);
      // CloudBrightness also fills the matching entry of cells with the node's convective value.
      cloud[size_t(j) * gx + i] = weather.CloudBrightness(g.lat, g.lon, hours, &cells[size_t(j) * gx + i]);
    }
  auto bilinear = [&](const std::vector<double>& v, double fx, double fy) {
    // Indices are capped at gx - 2 and gy - 2 so that i + 1 and j + 1 stay on the grid at the
    // right and bottom edges.
    const int i = std::min(gx - 2, int(fx)), j = std::min(gy - 2, int(fy));
    const double tx = fx - i, ty = fy - j;
    return (1 - ty) * ((1 - tx) * v[size_t(j) * gx + i] + tx * v[size_t(j) * gx + i + 1]) +
           ty * ((1 - tx) * v[size_t(j + 1) * gx + i] + tx * v[size_t(j + 1) * gx + i + 1]);
  };
  // A dark background, with the coast drawn in the land colour so no outline shows.
  const QImage ground = LandSeaImage(proj, qRgb(18, 22, 30), qRgb(48, 52, 46), qRgb(48, 52, 46));
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    const QRgb* bg = reinterpret_cast<const QRgb*>(ground.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const double c = bilinear(cloud, double(x) / step, double(y) / step);
      const double cell = bilinear(cells, double(x) / step, double(y) / step);
      const GeoPoint g = proj.Inverse(x, y);
      // Layer cloud: soft texture; convective cloud: separate cells of a few tens of kilometres.
      const double soft = DriftingNoise(g.lat, g.lon, hours, 60.0, 11);
      const double grain = DriftingNoise(g.lat, g.lon, hours, 30.0, 23);
      const double layerCover = Clamp((c - 0.05) * 1.6 + (soft - 0.5) * 0.5, 0, 1);
      const double cellCover = Smoothstep(0.38, 0.78, grain + 0.2 * cell) * Smoothstep(0.05, 0.35, cell);
      // Share of the brightness that is convective, from 0 to 1. It blends the layer cover towards
      // the cell cover.
      const double share = cell > 0 ? Clamp(cell / std::max(c, 1e-6), 0, 1) : 0;
      const double cover = (1 - share) * layerCover + share * cellCover;
      const double bright = Clamp((0.3 + 0.7 * c) * (1 - 0.35 * share) + (soft - 0.5) * 0.3 + (grain - 0.5) * 0.2 * share, 0, 1);
      // Cloud grey runs from 70 to 255, with the blue channel raised by up to 5.
      const int v = int(70 + 185 * bright);
      const QColor cl(v, v, std::min(255, v + 5));
      line[x] = Mix(bg[x], cl.rgb(), cover).rgb();
    }
  }
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  // Thin yellow coastlines over everything, as on the service's composites.
  const QImage coast = LandSeaImage(proj, qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(255, 255, 255));
  for (int y = 0; y < h; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    const QRgb* cl = reinterpret_cast<const QRgb*>(coast.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const double a = qRed(cl[x]) / 255.0 * 0.75;
      // Up to 75% yellow where the mask shows a coast, and nothing below a strength of 0.02.
      if (a > 0.02) line[x] = Mix(line[x], qRgb(235, 205, 40), a).rgb();
    }
  }
  DrawGraticule(p, proj, 10, QColor(200, 180, 60, 120), false, proj.Width() / 1000.0);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(13);
  f.setBold(true);
  p.setFont(f);
  const QString stamp = QStringLiteral("MARVEK SAT IR  ") +
                        FormatDateTime(QStringLiteral("dd.mm.yyyy  hh:nn"), weather.TimeOf(hours)) + " UTC   DEMO";
  // Drawn twice, first in black one pixel lower right as a shadow, then in yellow.
  p.setPen(Qt::black);
  p.drawText(QPointF(11, h - 9), stamp);
  p.setPen(QColor(255, 230, 80));
  p.drawText(QPointF(10, h - 10), stamp);
  p.end();
  return img;
}

QImage IceChartImage(const DemoWeather& weather) {
  // A fixed 800 x 800 view at 2 km per pixel, independent of the other charts.
  const ChartProjection proj({59.5, 20.0}, 2.0, 800, 800);
  QImage img = LandSeaImage(proj, qRgb(190, 220, 245), qRgb(232, 228, 214), qRgb(60, 70, 80));
  bool anyIce = false;
  // Ice where the sea is at its freezing point: thicker and closer towards the north and the
  // coasts of the Bothnian Bay and the Gulf of Finland.
  for (int y = 0; y < img.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const GeoPoint g = proj.Inverse(x, y);
      if (!IsSea(g.lat, g.lon)) continue;
      // The Baltic only: east of the Kattegat, not the Norwegian coast.
      const bool baltic = g.lon > 10.0 && g.lat > 53.5 && !(g.lon < 11.5 && g.lat > 57.2) && !(g.lat > 62.0 && g.lon < 16.5);
      if (!baltic) continue;
      const double sst = weather.SeaSurfaceTemp(g.lat, g.lon);
      const double ragged = (DriftingNoise(g.lat, g.lon, 0, 45.0, 5) - 0.5) * 1.2;
      // Positive coldness means ice. It rises as the water gets colder, towards the north and
      // east, near land and with the noise. Example: sst -1.5 at 60°N 20°E, far from land and with
      // neutral noise: -0.8 + 1.5 = 0.7, close pack.
      const double coldness = -0.8 - sst + 0.25 * (g.lat - 60) + 0.06 * (g.lon - 20) +
                              0.5 * (1 - Smoothstep(0, 40, DistanceToLandKm(g.lat, g.lon, 40))) + ragged;
      if (coldness < 0) continue;
      anyIce = true;
      QRgb c;
      // The thresholds rise from new ice at 0 to fast ice above 2.0, in the same order as the
      // legend entries below.
      if (coldness > 2.0) c = qRgb(150, 150, 150);       // fast ice
      else if (coldness > 1.2) c = qRgb(255, 100, 50);   // very close pack
      else if (coldness > 0.6) c = qRgb(255, 200, 60);   // close pack
      else if (coldness > 0.2) c = qRgb(140, 255, 150);  // open ice
      else c = qRgb(240, 100, 240);                      // new ice
      line[x] = Mix(line[x], c, 0.85).rgb();
    }
  }
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  DrawGraticule(p, proj, 5, QColor(120, 130, 150), true, 0.8);
  QStringList lines;
  lines << QStringLiteral("Eiskarte Ostsee / Ice chart Baltic - DEMO")
        << FormatDateTime(QStringLiteral("dd.mm.yyyy"), weather.BaseTime())
        << (anyIce ? QStringLiteral("Eisgrenzen nach Wassertemperatur") : QStringLiteral("Die Ostsee ist eisfrei / The Baltic is free of ice"));
  // The third line shows whether any pixel was classed as ice.
  DrawTitleBox(p, lines, 0.9);
  // Legend of the ice classes.
  const struct {
    QRgb colour;
    const char* text;
  } legend[] = {{qRgb(240, 100, 240), "Neueis / new ice"},
                {qRgb(140, 255, 150), "Offenes Eis / open ice"},
                {qRgb(255, 200, 60), "Dichtes Treibeis / close ice"},
                {qRgb(255, 100, 50), "Sehr dichtes Treibeis / very close ice"},
                {qRgb(150, 150, 150), "Festeis / fast ice"}};
  QFont lf(QStringLiteral("Arial"));
  lf.setPixelSize(12);
  p.setFont(lf);
  const QRectF box(img.width() - 260, img.height() - 120, 250, 110);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(255, 255, 255, 235));
  p.drawRect(box);
  for (int i = 0; i < 5; ++i) {
    const QRectF swatch(box.left() + 8, box.top() + 8 + i * 20, 22, 14);
    p.setBrush(QColor(legend[i].colour));
    p.drawRect(swatch);
    p.drawText(QPointF(swatch.right() + 8, swatch.bottom() - 2), QString::fromUtf8(legend[i].text));
  }
  p.end();
  return img;
}

// Sea shaded by Beaufort force, 2-hPa isobars and wind arrows on a 900 x 700 chart with the given
// centre and scale.
QImage WindChartImage(const DemoWeather& weather, GeoPoint centre, double kmPerPixel, double hours, const QString& title) {
  const ChartProjection proj(centre, kmPerPixel, 900, 700);
  QImage img = LandSeaImage(proj, qRgb(255, 255, 255), qRgb(225, 222, 210), qRgb(60, 70, 80));
  // Wind speed shading over the sea by Beaufort.
  static const QRgb bft[] = {qRgb(245, 250, 255), qRgb(225, 240, 255), qRgb(200, 230, 255), qRgb(170, 215, 250),
                             qRgb(140, 225, 190), qRgb(200, 240, 120), qRgb(255, 235, 90), qRgb(255, 190, 60),
                             qRgb(255, 130, 50),  qRgb(235, 60, 40),   qRgb(190, 20, 60),  qRgb(150, 0, 120),
                             qRgb(100, 0, 140)};
  const int step = 3;
  const LandMaskRaster& mask = EuropeLandMask();
  for (int y = 0; y < img.height(); y += step)
    for (int x = 0; x < img.width(); x += step) {
      const GeoPoint g = proj.Inverse(x + step / 2.0, y + step / 2.0);
      // Wind is read once per 3 x 3 block at its centre, so the shading is blocky by 3 px.
      const int b = std::clamp(int(KtToBft(weather.WindAt(g.lat, g.lon, hours).speedKt)), 0, 12);
      for (int yy = y; yy < std::min(img.height(), y + step); ++yy) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(yy));
        for (int xx = x; xx < std::min(img.width(), x + step); ++xx) {
          const GeoPoint q = proj.Inverse(xx + 0.5, yy + 0.5);
          // The land mask is still read for every pixel, so the colour fades out along the coast
          // at full resolution.
          const double water = 1.0 - Smoothstep(0.3, 0.7, mask.LandFraction(q.lat, q.lon));
          if (water > 0.01) line[xx] = Mix(line[xx], bft[b], water * 0.9).rgb();
        }
      }
    }
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  DrawGraticule(p, proj, 2, QColor(150, 160, 175), true, 0.9);
  // A fixed 8-px grid: this chart does not scale with its width.
  const Grid g = SampleGrid(proj, 8.0, [&](double lat, double lon) { return weather.Pressure(lat, lon, hours); });
  double pmin = 1e9, pmax = -1e9;
  for (double v : g.v) {
    pmin = std::min(pmin, v);
    pmax = std::max(pmax, v);
  }
  p.setPen(QPen(QColor(60, 60, 60), 1.0));
  for (int level = int(std::ceil(pmin / 2.0)) * 2; level <= pmax; level += 2)
    for (const QPolygonF& raw : Isolines(g, level)) p.drawPolyline(Smooth(raw, 2));
  // Wind arrows every 45 pixels over the sea, length by speed, the arrowhead downwind.
  p.setPen(QPen(Qt::black, 1.3));
  for (int y = 30; y < img.height() - 10; y += 45)
    for (int x = 30; x < img.width() - 10; x += 45) {
      const GeoPoint gp = proj.Inverse(x, y);
      if (!IsSea(gp.lat, gp.lon)) continue;
      const Wind w = weather.WindAt(gp.lat, gp.lon, hours);
      // Screen direction of the flow: project a short step downwind.
      const GeoPoint to = Travel(gp, w.dir + 180, 20);
      QPointF d = proj.Project(to.lat, to.lon) - QPointF(x, y);
      const double dl = std::hypot(d.x(), d.y());
      if (dl <= 0) continue;
      d /= dl;
      // Length 8 px plus half the speed in knots, at most 34 px: 20 kt gives 18 px.
      const double len = 8 + std::min(26.0, w.speedKt * 0.5);
      const QPointF a = QPointF(x, y) - d * len / 2, b = QPointF(x, y) + d * len / 2;
      p.drawLine(a, b);
      const QPointF n(-d.y(), d.x());
      // Arrowhead: two strokes 6 px back and 3.5 px to each side of the tip.
      p.drawLine(b, b - d * 6 + n * 3.5);
      p.drawLine(b, b - d * 6 - n * 3.5);
    }
  QStringList lines;
  lines << QStringLiteral("Marvek Seewetterdienst - DEMO") << title
        << QStringLiteral("g\u00fcltig: ") + FormatDateTime(QStringLiteral("ddd dd.mm.yyyy hh"), weather.TimeOf(hours), true) +
               " UTC  Wind 10 m (Bft), Isobaren 2 hPa";
  DrawTitleBox(p, lines, 0.9);
  p.end();
  return img;
}

// Image bytes in the requested format: "bmp" as 24-bit BMP, "jpg" at quality 88, and PNG for any
// other format string.
QByteArray EncodeImage(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const QByteArray f(format);
  if (f == "bmp") image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
  else if (f == "jpg") image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", 88);
  else image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace demo
