// The recording paint device itself: what later drawing tests rely on.
#include <gtest/gtest.h>

#include <QPainter>

#include "support/recording_paint_device.h"

// State set before a draw call travels with its recorded op, but setting state alone records
// nothing, so the seven draw calls give exactly seven ops.
TEST(RecordingPaintDevice, RecordsPrimitivesWithTheirPenBrushAndTransform) {
  RecordingPaintDevice dev;
  {
    // The painter lives in its own block so that its destructor ends painting before the ops are
    // read.
    QPainter p(&dev);
    p.setPen(QPen(QColor("#112233"), 3));
    p.setBrush(QColor("#445566"));
    p.drawLine(1, 2, 30, 40);
    const QPoint poly[] = {{0, 0}, {10, 0}, {10, 10}};
    p.drawPolyline(poly, 3);
    p.drawPolygon(poly, 3, Qt::WindingFill);
    p.drawRect(QRect(5, 6, 7, 8));
    // With the brush cleared the ellipse counts as unfilled, while the rect drawn with the earlier
    // brush counts as filled.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRect(20, 20, 10, 12));
    p.setPen(QColor("#ff0000"));
    p.drawText(QPoint(50, 60), "1.5");
    p.translate(100, 0);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawLine(0, 0, 5, 5);
  }
  const QList<RecordedOp>& ops = dev.Ops();
  // Dump is printed on a failed count so that the whole recording can be seen.
  ASSERT_EQ(ops.size(), 7) << dev.Dump().toStdString();

  EXPECT_EQ(ops[0].kind, RecordedOp::Line);
  EXPECT_EQ(ops[0].P1(), QPointF(1, 2));
  EXPECT_EQ(ops[0].P2(), QPointF(30, 40));
  EXPECT_EQ(ops[0].PenColor(), QColor("#112233"));
  EXPECT_EQ(ops[0].pen.widthF(), 3);

  EXPECT_EQ(ops[1].kind, RecordedOp::Polyline);
  EXPECT_EQ(ops[1].points, QPolygonF(QList<QPointF>{{0, 0}, {10, 0}, {10, 10}}));
  EXPECT_EQ(ops[2].kind, RecordedOp::Polygon);
  EXPECT_EQ(ops[2].fillRule, Qt::WindingFill);
  EXPECT_EQ(ops[2].BrushColor(), QColor("#445566"));

  EXPECT_EQ(ops[3].kind, RecordedOp::Rect);
  EXPECT_EQ(ops[3].rect, QRectF(5, 6, 7, 8));
  EXPECT_TRUE(ops[3].Filled());

  EXPECT_EQ(ops[4].kind, RecordedOp::Ellipse);
  EXPECT_EQ(ops[4].rect, QRectF(20, 20, 10, 12));
  EXPECT_FALSE(ops[4].Filled());

  EXPECT_EQ(ops[5].kind, RecordedOp::Text);
  EXPECT_EQ(ops[5].text, "1.5");
  EXPECT_EQ(ops[5].baseline, QPointF(50, 60));
  // A positive ascent shows that font metrics are stored with the text, not only its baseline.
  EXPECT_GT(ops[5].ascent, 0);
  EXPECT_EQ(ops[5].PenColor(), QColor("#ff0000"));

  // Coordinates stay as given; the transform comes along.
  EXPECT_EQ(ops[6].P1(), QPointF(0, 0));
  EXPECT_EQ(ops[6].transform, QTransform::fromTranslate(100, 0));

  // The count 1 + 2 + 1 stands for the two lines and the polyline's two segments.
  EXPECT_EQ(dev.Segments().size(), 1 + 2 + 1);
  EXPECT_EQ(dev.Texts(), QStringList{"1.5"});
  // Clear empties the recording so that the device can be reused.
  dev.Clear();
  EXPECT_TRUE(dev.Ops().isEmpty());
}

// Pies, chords and arcs reach the engine as paths; the recorder must give back the ellipse and
// the angles the painter was called with, whatever the quadrant and turning sense.
TEST(RecordingPaintDevice, RecognisesPiesChordsAndArcs) {
  struct Case {
    RecordedOp::Kind kind;
    QRectF rect;
    int start16, span16;
  };
  // Angles are in sixteenths of a degree, as QPainter takes them. The cases cover starts in each
  // quadrant, negative spans, a full turn and ellipses that are not circles.
  const Case cases[] = {
      {RecordedOp::Pie, QRectF(90, 90, 19, 19), 0, 90 * 16},
      {RecordedOp::Pie, QRectF(90, 90, 19, 19), 270 * 16, 180 * 16},
      {RecordedOp::Pie, QRectF(90, 90, 19, 19), 180 * 16, 270 * 16},
      {RecordedOp::Pie, QRectF(0, 0, 40, 20), 30 * 16, 100 * 16},
      {RecordedOp::Pie, QRectF(-5, 7, 33, 33), 45 * 16, -60 * 16},
      {RecordedOp::Pie, QRectF(10, 10, 50, 50), 0, 360 * 16},
      {RecordedOp::Chord, QRectF(10, 20, 60, 30), 10 * 16, 200 * 16},
      {RecordedOp::Arc, QRectF(100, 50, 25, 25), 300 * 16, 120 * 16},
      {RecordedOp::Arc, QRectF(0, 0, 80, 40), 90 * 16, -45 * 16},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh device, and the black brush makes pies and chords filled.
    RecordingPaintDevice dev;
    {
      QPainter p(&dev);
      p.setBrush(Qt::black);
      if (c.kind == RecordedOp::Pie) p.drawPie(c.rect, c.start16, c.span16);
      if (c.kind == RecordedOp::Chord) p.drawChord(c.rect, c.start16, c.span16);
      if (c.kind == RecordedOp::Arc) p.drawArc(c.rect, c.start16, c.span16);
    }
    ASSERT_EQ(dev.Ops().size(), 1);
    const RecordedOp& op = dev.Ops()[0];
    SCOPED_TRACE(op.ToString().toStdString());
    EXPECT_EQ(op.kind, c.kind);
    EXPECT_NEAR(op.rect.left(), c.rect.left(), 0.005);
    EXPECT_NEAR(op.rect.top(), c.rect.top(), 0.005);
    EXPECT_NEAR(op.rect.width(), c.rect.width(), 0.005);
    EXPECT_NEAR(op.rect.height(), c.rect.height(), 0.005);
    // The start is compared modulo 360 because 270 and −90 name the same point. The span keeps its
    // sign and size, so −60 and 360 must come back as given.
    const double start = std::fmod(c.start16 / 16.0 + 360, 360);
    EXPECT_NEAR(std::fmod(op.startAngle + 360, 360), start, 0.05);  // the arc ends lie on the Bezier, not exactly on the ellipse
    EXPECT_NEAR(op.spanAngle, c.span16 / 16.0, 0.05);
  }
}

// A path that is no ellipse arc, and a rounded rect, come back as plain paths; the rounded rect's
// path still bounds its rect exactly.
TEST(RecordingPaintDevice, KeepsOtherPathsAsPaths) {
  RecordingPaintDevice dev;
  {
    QPainter p(&dev);
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(10, 0);
    path.cubicTo(20, 0, 20, 40, 0, 10);
    path.closeSubpath();
    p.drawPath(path);
    p.drawRoundedRect(QRectF(0, 0, 50, 30), 5, 5);
  }
  ASSERT_EQ(dev.Ops().size(), 2);
  EXPECT_EQ(dev.Ops()[0].kind, RecordedOp::Path);
  EXPECT_EQ(dev.Ops()[1].kind, RecordedOp::Path);
  EXPECT_EQ(dev.Ops()[1].path.boundingRect(), QRectF(0, 0, 50, 30));
}
