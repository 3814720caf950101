#pragma once
// A paint device that draws nothing and records every primitive a QPainter hands to it, with the
// coordinates as the painter was given them (before its transform) and the pen, brush, font and
// transform in effect. Tests assert the geometry of what a drawing routine produced:
//
//   RecordingPaintDevice dev;
//   { QPainter p(&dev); DrawSomething(p); }
//   ASSERT_EQ(dev.Ops(RecordedOp::Line).size(), 3);
//
// QPainter turns pies, chords and arcs into paths; the recorder recognises such paths again and
// reports the ellipse's rectangle and the angles (degrees, counter-clockwise as seen on the
// screen, 0 at 3 o'clock).
#include <QBrush>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <memory>

struct RecordedOp {
  enum Kind { Line, Polyline, Polygon, Rect, Ellipse, Pie, Chord, Arc, Path, Points, Text, Image };

  Kind kind = Line;
  QPolygonF points;   // Line: its two ends; Polyline, Polygon, Points: the vertices
  QRectF rect;        // Rect, Ellipse, Image: as drawn; Pie, Chord, Arc: the ellipse's rectangle
  double startAngle = 0;  // Pie, Chord, Arc: degrees
  double spanAngle = 0;   // Pie, Chord, Arc: degrees, positive counter-clockwise
  QPainterPath path;      // Pie, Chord, Arc, Path: the path itself
  Qt::FillRule fillRule = Qt::OddEvenFill;  // Polygon
  QString text;       // Text
  QPointF baseline;   // Text: left end of the baseline
  double ascent = 0;  // Text: so that the top-left corner is baseline - (0, ascent)
  QFont font;

  QPen pen;
  QBrush brush;
  QTransform transform;
  QPainter::CompositionMode compositionMode = QPainter::CompositionMode_SourceOver;
  bool antialiased = false;

  // Conveniences for lines and texts.
  QPointF P1() const { return points.value(0); }
  QPointF P2() const { return points.value(points.size() - 1); }
  QPointF TopLeft() const { return baseline - QPointF(0, ascent); }
  QColor PenColor() const { return pen.color(); }
  QColor BrushColor() const { return brush.color(); }
  bool Filled() const { return brush.style() != Qt::NoBrush; }
  QString ToString() const;
};

const char* KindName(RecordedOp::Kind kind);

class RecordingPaintDevice : public QPaintDevice {
 public:
  explicit RecordingPaintDevice(QSize size = QSize(2000, 2000), int dpi = 96);
  ~RecordingPaintDevice() override;

  const QList<RecordedOp>& Ops() const;
  QList<RecordedOp> Ops(RecordedOp::Kind kind) const;
  // Line segments in drawing order: lines, and the edges of polylines.
  QList<QLineF> Segments() const;
  QStringList Texts() const;
  void Clear();
  // One line per operation, for failure messages.
  QString Dump() const;

  QPaintEngine* paintEngine() const override;

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  QSize size_;
  int dpi_;
  std::unique_ptr<QPaintEngine> engine_;
};

// Recognises a path made of one elliptic arc (as QPainter builds for drawPie, drawChord and
// drawArc). Fills kind, rect and the angles; false when the path is something else.
bool RecogniseArcPath(const QPainterPath& path, RecordedOp& op);

// A white image of the given size with a painter-ready format, for pixel checks.
QImage WhiteImage(int width, int height);
