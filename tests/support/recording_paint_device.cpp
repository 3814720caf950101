/*
 * Provides a paint device that draws nothing and instead records each drawing call of a QPainter
 * as a RecordedOp. Every op carries the pen, brush, font, transform, composition mode and
 * antialiasing that were in force when it was drawn. Paths drawn as elliptic arcs, pies or chords
 * are recognised by fitting an axis-aligned ellipse to their Bezier pieces, so tests can compare
 * rectangles and angles. Tests read the ops back whole, by kind, as line segments or texts, or as
 * a text dump.
 */
#include "support/recording_paint_device.h"

#include <QLineF>
#include <QPaintEngine>
#include <QStringList>
#include <QTextItem>
#include <cmath>
#include <optional>

namespace {

class RecordingEngine : public QPaintEngine {
 public:
  RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }

  // Only the parts of the state that are flagged dirty change. Make copies the cached values into
  // each op, so every op records the state current at its own draw.
  void updateState(const QPaintEngineState& s) override {
    const DirtyFlags f = s.state();
    if (f & DirtyPen) pen_ = s.pen();
    if (f & DirtyBrush) brush_ = s.brush();
    if (f & DirtyFont) font_ = s.font();
    if (f & DirtyTransform) transform_ = s.transform();
    if (f & DirtyCompositionMode) mode_ = s.compositionMode();
    if (f & DirtyHints) antialiased_ = s.renderHints().testFlag(QPainter::Antialiasing);
  }

  void drawLines(const QLineF* lines, int count) override {
    for (int i = 0; i < count; ++i) {
      RecordedOp op = Make(RecordedOp::Line);
      op.points << lines[i].p1() << lines[i].p2();
      ops.append(op);
    }
  }
  // Integer overloads convert to floating point and forward, so each shape has one recorded form.
  void drawLines(const QLine* lines, int count) override {
    for (int i = 0; i < count; ++i) {
      const QLineF l(lines[i]);
      drawLines(&l, 1);
    }
  }
  void drawRects(const QRectF* rects, int count) override {
    for (int i = 0; i < count; ++i) {
      RecordedOp op = Make(RecordedOp::Rect);
      op.rect = rects[i];
      ops.append(op);
    }
  }
  void drawRects(const QRect* rects, int count) override {
    for (int i = 0; i < count; ++i) {
      const QRectF r(rects[i]);
      drawRects(&r, 1);
    }
  }
  void drawEllipse(const QRectF& r) override {
    RecordedOp op = Make(RecordedOp::Ellipse);
    op.rect = r;
    ops.append(op);
  }
  void drawEllipse(const QRect& r) override { drawEllipse(QRectF(r)); }
  // All points of one call go into a single op, whereas lines become one op per line.
  void drawPoints(const QPointF* points, int count) override {
    RecordedOp op = Make(RecordedOp::Points);
    for (int i = 0; i < count; ++i) op.points << points[i];
    ops.append(op);
  }
  void drawPoints(const QPoint* points, int count) override {
    RecordedOp op = Make(RecordedOp::Points);
    for (int i = 0; i < count; ++i) op.points << QPointF(points[i]);
    ops.append(op);
  }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    // WindingMode records a winding fill; every other mode, polyline included, records odd-even.
    RecordedOp op = Make(mode == PolylineMode ? RecordedOp::Polyline : RecordedOp::Polygon);
    for (int i = 0; i < count; ++i) op.points << points[i];
    op.fillRule = mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill;
    ops.append(op);
  }
  void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
    QPolygonF poly;
    for (int i = 0; i < count; ++i) poly << QPointF(points[i]);
    drawPolygon(poly.constData(), int(poly.size()), mode);
  }
  void drawPath(const QPainterPath& path) override {
    RecordedOp op = Make(RecordedOp::Path);
    op.path = path;
    // When the path is recognised, its kind becomes Pie, Chord or Arc and its rectangle and angles
    // are set; otherwise it stays a Path with the full path kept.
    if (!RecogniseArcPath(path, op)) op.kind = RecordedOp::Path;
    ops.append(op);
  }
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    RecordedOp op = Make(RecordedOp::Text);
    op.text = item.text();
    // The baseline point and ascent are kept so that the text's top-left corner can be derived
    // later.
    op.baseline = p;
    op.ascent = item.ascent();
    op.font = item.font();
    ops.append(op);
  }
  // Images record only their target rectangle; pixel content is dropped.
  void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override {
    RecordedOp op = Make(RecordedOp::Image);
    op.rect = r;
    ops.append(op);
  }
  void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    RecordedOp op = Make(RecordedOp::Image);
    op.rect = r;
    ops.append(op);
  }
  void drawTiledPixmap(const QRectF& r, const QPixmap&, const QPointF&) override {
    RecordedOp op = Make(RecordedOp::Image);
    op.rect = r;
    ops.append(op);
  }

  QList<RecordedOp> ops;

 private:
  RecordedOp Make(RecordedOp::Kind kind) const {
    RecordedOp op;
    op.kind = kind;
    op.pen = pen_;
    op.brush = brush_;
    op.font = font_;
    op.transform = transform_;
    op.compositionMode = mode_;
    op.antialiased = antialiased_;
    return op;
  }

  QPen pen_;
  QBrush brush_;
  QFont font_;
  QTransform transform_;
  QPainter::CompositionMode mode_ = QPainter::CompositionMode_SourceOver;
  bool antialiased_ = false;
};

struct Piece {
  bool curve = false;
  QPointF from, c1, c2, to;
};

// This is the cubic Bezier in Bernstein form: t = 0 gives from and t = 1 gives to.
QPointF Bezier(const Piece& p, double t) {
  const double u = 1 - t;
  return u * u * u * p.from + 3 * u * u * t * p.c1 + 3 * u * t * t * p.c2 + t * t * t * p.to;
}

struct EllipseFit {
  QPointF centre;
  double rx = 0, ry = 0;
};

// Parameter u (on the curve's own cubic, extended beyond 0..1) where the derivative of one
// coordinate vanishes, nearest to the drawn part 0..1.
std::optional<double> NearestFlatPoint(double p0, double c1, double c2, double p3) {
  // The derivative of the cubic, divided by 3, is a·u² + b·u + c with these coefficients. When a ≈
  // 0 the equation is linear, and a constant derivative or a negative discriminant has no flat
  // point.
  const double d0 = c1 - p0, d1 = c2 - c1, d2 = p3 - c2;
  const double a = d0 - 2 * d1 + d2, b = 2 * (d1 - d0), c = d0;
  QList<double> roots;
  if (std::abs(a) < 1e-12) {
    if (std::abs(b) < 1e-12) return std::nullopt;
    roots << -c / b;
  } else {
    const double disc = b * b - 4 * a * c;
    if (disc < 0) return std::nullopt;
    roots << (-b - std::sqrt(disc)) / (2 * a) << (-b + std::sqrt(disc)) / (2 * a);
  }
  // Roots within 0..1 score zero. Ties keep the earlier root.
  auto distance = [](double u) { return u < 0 ? -u : (u > 1 ? u - 1 : 0.0); };
  double best = roots[0];
  for (double r : roots)
    if (distance(r) < distance(best)) best = r;
  return best;
}

// QPainterPath builds elliptic arcs from parts of the four quarter-ellipse Beziers. Extending one
// part to where its tangent turns horizontal and vertical gives the ends of its quarter, which
// lie on the ellipse's axes: centre and radii follow exactly.
std::optional<EllipseFit> EllipseOfCurve(const Piece& p) {
  const auto ux = NearestFlatPoint(p.from.x(), p.c1.x(), p.c2.x(), p.to.x());
  const auto uy = NearestFlatPoint(p.from.y(), p.c1.y(), p.c2.y(), p.to.y());
  if (!ux || !uy) return std::nullopt;
  const QPointF onXAxis = Bezier(p, *ux), onYAxis = Bezier(p, *uy);
  // A vertical tangent on an axis-aligned ellipse lies on the horizontal axis, and a horizontal
  // tangent lies on the vertical axis. For the quarter from (10,0) through (10,−5.52),(5.52,−10)
  // to (0,−10), u = 0 and u = 1 give the centre (0,0) and radii of 10.
  EllipseFit e{QPointF(onYAxis.x(), onXAxis.y()), std::abs(onXAxis.x() - onYAxis.x()),
               std::abs(onYAxis.y() - onXAxis.y())};
  // Written with a negation so that NaN radii are rejected too.
  if (!(e.rx > 1e-9 && e.ry > 1e-9)) return std::nullopt;
  return e;
}

bool Fits(const EllipseFit& e, const QList<QPointF>& pts) {
  for (const QPointF& p : pts) {
    const double dx = (p.x() - e.centre.x()) / e.rx, dy = (p.y() - e.centre.y()) / e.ry;
    if (std::abs(std::hypot(dx, dy) - 1) > 1e-3) return false;  // Beziers stay within 0.03 %
  }
  return true;
}

double ParamAngle(const EllipseFit& e, QPointF p) {
  // Y is negated so that angles count anticlockwise on a y-down screen, with 0° at three o'clock,
  // in degrees within (−180,180].
  return std::atan2(-(p.y() - e.centre.y()) / e.ry, (p.x() - e.centre.x()) / e.rx) * 180.0 / M_PI;
}

QString PointText(QPointF p) { return QString("(%1,%2)").arg(p.x()).arg(p.y()); }

QString RectText(QRectF r) {
  return QString("[%1,%2 %3x%4]").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

bool RecogniseArcPath(const QPainterPath& path, RecordedOp& op) {
  const int n = path.elementCount();
  // Four elements are the least for a move followed by one curve, which takes three elements.
  if (n < 4 || path.elementAt(0).type != QPainterPath::MoveToElement) return false;
  const QPointF start = path.elementAt(0);
  QList<Piece> pieces;
  QPointF at = start;
  for (int i = 1; i < n; ++i) {
    const QPainterPath::Element el = path.elementAt(i);
    if (el.type == QPainterPath::MoveToElement) return false;  // one figure only
    if (el.type == QPainterPath::LineToElement) {
      // Zero-length lines are dropped, so they do not break the allowed shape.
      if (QLineF(at, el).length() > 1e-9) pieces.append({false, at, {}, {}, el});
      at = el;
    } else if (el.type == QPainterPath::CurveToElement) {
      // A curve needs its second control point and its end point after it; a truncated curve is
      // rejected.
      if (i + 2 >= n) return false;
      const QPointF c2 = path.elementAt(i + 1), to = path.elementAt(i + 2);
      pieces.append({true, at, el, c2, to});
      at = to;
      i += 2;
    }
  }
  // Shape: [line] curve... [line]
  int first = 0, last = int(pieces.size()) - 1;
  const bool leadLine = !pieces.isEmpty() && !pieces.first().curve;
  // At least two pieces are needed, so a single line counts as the leading line and never as the
  // trailing one.
  const bool tailLine = pieces.size() > 1 && !pieces.last().curve;
  if (leadLine) ++first;
  if (tailLine) --last;
  // This is true when no curve is left between the lines.
  if (first > last) return false;
  QList<QPointF> samples;
  for (int i = first; i <= last; ++i) {
    if (!pieces[i].curve) return false;
    for (double t : {0.0, 0.25, 0.5, 0.75}) samples.append(Bezier(pieces[i], t));
  }
  samples.append(pieces[last].to);
  const QPointF arcStart = pieces[first].from;

  // The ellipse is taken from the first curve alone. Samples of every curve, plus the final end
  // point, must then lie on it.
  const std::optional<EllipseFit> fit = EllipseOfCurve(pieces[first]);
  if (!fit || !Fits(*fit, samples)) return false;
  const auto near = [](QPointF a, QPointF b) { return QLineF(a, b).length() < 1e-6; };
  const bool closed = tailLine && near(pieces.last().to, start);
  // A pie goes from the centre round the arc and back. A chord closes without a leading line, and
  // an arc has no lines at all. A leading line that does not close leaves a plain Path.
  if (leadLine && closed && QLineF(start, fit->centre).length() < 1e-4) op.kind = RecordedOp::Pie;  // centre, round, back
  else if (!leadLine && closed) op.kind = RecordedOp::Chord;
  else if (!leadLine && !tailLine) op.kind = RecordedOp::Arc;
  else return false;
  op.rect = QRectF(fit->centre.x() - fit->rx, fit->centre.y() - fit->ry, 2 * fit->rx, 2 * fit->ry);
  double a0 = ParamAngle(*fit, arcStart);
  // The start angle is normalised to 0..360.
  if (a0 < 0) a0 += 360;
  double span = 0;
  for (int i = first; i <= last; ++i) {
    // Each piece covers at most a quarter, so wrapping its difference into (−180,180] is
    // unambiguous. A piece from 170° to −170° gives +20°, not −340°, and the sign of the sum gives
    // the direction.
    double d = ParamAngle(*fit, pieces[i].to) - ParamAngle(*fit, pieces[i].from);
    while (d > 180) d -= 360;
    while (d <= -180) d += 360;
    span += d;
  }
  op.startAngle = a0;
  op.spanAngle = span;
  return true;
}

const char* KindName(RecordedOp::Kind kind) {
  // The names are indexed by kind, so their order must follow RecordedOp::Kind.
  static const char* const names[] = {"Line",  "Polyline", "Polygon", "Rect",   "Ellipse", "Pie",
                                      "Chord", "Arc",      "Path",    "Points", "Text",    "Image"};
  return names[kind];
}

QString RecordedOp::ToString() const {
  QString s = KindName(kind);
  switch (kind) {
    case Line: case Polyline: case Polygon: case Points: {
      QStringList pts;
      for (const QPointF& p : points) pts << PointText(p);
      // Points are separated by spaces and connected shapes by dashes.
      s += " " + pts.join(kind == Points ? " " : "-");
      break;
    }
    case Rect: case Ellipse: case Image: s += " " + RectText(rect); break;
    case Pie: case Chord: case Arc:
      s += QString(" %1 from %2 span %3").arg(RectText(rect)).arg(startAngle, 0, 'f', 2).arg(spanAngle, 0, 'f', 2);
      break;
    case Path: s += QString(" %1 elements, bounds %2").arg(path.elementCount()).arg(RectText(path.boundingRect())); break;
    // Text is placed by its top-left corner, not by its baseline.
    case Text: s += QString(" \"%1\" at %2").arg(text, PointText(TopLeft())); break;
  }
  s += QString("  pen %1/%2").arg(pen.color().name()).arg(pen.widthF());
  if (pen.style() == Qt::NoPen) s += "(none)";
  s += QString(" brush %1").arg(brush.style() == Qt::NoBrush ? QString("none") : brush.color().name());
  if (!transform.isIdentity()) s += " transformed";
  return s;
}

RecordingPaintDevice::RecordingPaintDevice(QSize size, int dpi)
    : size_(size), dpi_(dpi), engine_(std::make_unique<RecordingEngine>()) {}

RecordingPaintDevice::~RecordingPaintDevice() = default;

QPaintEngine* RecordingPaintDevice::paintEngine() const { return engine_.get(); }

const QList<RecordedOp>& RecordingPaintDevice::Ops() const {
  // The cast holds because the constructor always creates a RecordingEngine.
  return static_cast<RecordingEngine*>(engine_.get())->ops;
}

QList<RecordedOp> RecordingPaintDevice::Ops(RecordedOp::Kind kind) const {
  QList<RecordedOp> out;
  for (const RecordedOp& op : Ops())
    if (op.kind == kind) out.append(op);
  return out;
}

QList<QLineF> RecordingPaintDevice::Segments() const {
  QList<QLineF> out;
  for (const RecordedOp& op : Ops()) {
    // Polygons and paths are not split into segments.
    if (op.kind == RecordedOp::Line) out.append(QLineF(op.P1(), op.P2()));
    if (op.kind == RecordedOp::Polyline)
      for (int i = 1; i < op.points.size(); ++i) out.append(QLineF(op.points[i - 1], op.points[i]));
  }
  return out;
}

QStringList RecordingPaintDevice::Texts() const {
  QStringList out;
  for (const RecordedOp& op : Ops())
    if (op.kind == RecordedOp::Text) out << op.text;
  return out;
}

// Only the ops are dropped; the cached pen and other state stay as they are.
void RecordingPaintDevice::Clear() { static_cast<RecordingEngine*>(engine_.get())->ops.clear(); }

QString RecordingPaintDevice::Dump() const {
  QStringList lines;
  for (const RecordedOp& op : Ops()) lines << op.ToString();
  return lines.join('\n');
}

int RecordingPaintDevice::metric(PaintDeviceMetric m) const {
  switch (m) {
    case PdmWidth: return size_.width();
    case PdmHeight: return size_.height();
    // Millimetres follow from pixels and dpi, truncated: 800 px at 96 dpi is 211.67 mm, which
    // becomes 211.
    case PdmWidthMM: return int(size_.width() * 25.4 / dpi_);
    case PdmHeightMM: return int(size_.height() * 25.4 / dpi_);
    case PdmNumColors: return 1 << 24;
    case PdmDepth: return 32;
    case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return dpi_;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
  }
  // Metrics not listed above report 0.
  return 0;
}

QImage WhiteImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}
