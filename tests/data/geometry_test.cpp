/*
 * Checks the geometry helpers: the projection held in the global ProjectionState, plane-sailing
 * distance and course, bearings, and wind conversion between polar form and components. It also
 * covers position texts, small numeric helpers, and screen-space line, segment and square tests.
 * The projection tests must call ResetProjection and then SetProjection before any conversion,
 * because every conversion reads that shared state. The label tests check the drawn result in two
 * ways: ink pixels on a QImage, and the transform of the text call captured by a
 * RecordingPaintDevice.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "data/geometry.h"
#include "data/projection.h"
#include "support/recording_paint_device.h"

namespace {

// The two meridional-parts constants and the shortened pi/4 keep the inverse close to, but
// not exactly at, the forward projection.
TEST(Projection, ForwardAndInverse) {
  ResetProjection();
  SetProjection((65 - 47.5) * 0.5, 10000, 65, 47.5, 30.5, -15);
  const ProjectionState& p = Projection();
  EXPECT_DOUBLE_EQ(p.UnitsPerDegree, p.UnitsPerArcMinute * 60);
  const double phi = 8.75 * 0.017453292519943295;
  // This is the radius of curvature from a major axis of 6378245 m and the constant 0.006739. The
  // factor 0.0002908882086657216 is one arc-minute in radians (pi/10800).
  const double n = 6378245 / std::sqrt(1 - 0.006739 * std::sin(phi) * std::sin(phi));
  EXPECT_DOUBLE_EQ(p.UnitsPerArcMinute, std::cos(phi) * n * 0.0002908882086657216 / 10000);
  EXPECT_DOUBLE_EQ(LonToUnits(-15), 0);
  EXPECT_NEAR(UnitsToLon(LonToUnits(7.25)), 7.25, 1e-12);
  // The south bound maps to (almost) 0: the two radii differ by about 2e-3 minutes.
  EXPECT_NEAR(LatToUnits(47.5), 0, 0.01 * p.UnitsPerArcMinute);
  for (double lat : {47.5, 50.0, 54.5, 60.0, 65.0}) {
    const double back = UnitsToLat(LatToUnits(lat));
    EXPECT_LT(std::fabs(back - lat), 0.01) << lat;
    // The round trip lands within 0.01 degree but never exactly on the input, as the comment above
    // the test describes.
    EXPECT_NE(back, lat) << lat;
  }
  // Stored meridional parts project like latitudes.
  EXPECT_DOUBLE_EQ(MeridionalToUnits(MeridionalParts(55)), LatToUnits(55));
  EXPECT_NEAR(MeridionalParts(60), 4527.4, 0.1);  // table value of the sphere
}

struct CourseCase {
  double lat1, lon1, lat2, lon2, distanceKm, course;
};

TEST(PlaneSailing, DistanceAndCourse) {
  // One degree of latitude is taken as 111.137 km. One degree of longitude at 54N is that length
  // times the cosine of 54 degrees.
  const double eastDegree = 111.137 * std::cos(54 * 0.0174533);
  const CourseCase cases[] = {
      {54, 8, 55, 8, 111.137, 0},      {54, 8, 54, 9, eastDegree, 90}, {55, 8, 54, 8, 111.137, 180},
      {54, 9, 54, 8, eastDegree, 270}, {54, 8, 54, 8, 0, 0},
  };
  for (const auto& c : cases) {
    const PlaneSailing r = PlaneDistanceCourse(c.lat1, c.lon1, c.lat2, c.lon2);
    EXPECT_NEAR(r.DistanceKm, c.distanceKm, 1e-9) << c.lat1 << " " << c.lon1 << " " << c.lat2 << " " << c.lon2;
    EXPECT_NEAR(r.Course, c.course, 1e-9) << c.lat1 << " " << c.lon1 << " " << c.lat2 << " " << c.lon2;
  }
  const PlaneSailing north = PlaneDistanceCourse(54, 8, 55, 8);
  EXPECT_NEAR(north.DistanceKm * kKmToNm, 59.97, 0.005);  // 60.0 nm to one decimal
  const PlaneSailing sw = PlaneDistanceCourse(54, 8, 53, 7);
  EXPECT_GT(sw.Course, 180);
  EXPECT_LT(sw.Course, 270);
  EXPECT_LT(sw.EastKm, 0);
  // One degree due south gives a north component of exactly -111.137 km.
  EXPECT_DOUBLE_EQ(sw.NorthKm, -111.137);
}

TEST(Bearing, QuadrantsAndAxes) {
  struct {
    double dn, de, deg;
  } cases[] = {{1, 0, 0}, {1, 1, 45}, {0, 1, 90}, {-1, 1, 135}, {-1, 0, 180},
               {-1, -1, 225}, {0, -1, 270}, {1, -1, 315}, {0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_NEAR(BearingFromComponents(c.dn, c.de), c.deg, 1e-9) << c.dn << "," << c.de;
    // The short-pi variant is allowed a looser tolerance. Zero components give a bearing of 0, and
    // every result lies in 0 to below 360 degrees.
    EXPECT_NEAR(BearingFromComponents(c.dn, c.de, BearingPi::Short), c.deg, 1e-6) << c.dn << "," << c.de;
    EXPECT_GE(BearingFromComponents(c.dn, c.de), 0);
    EXPECT_LT(BearingFromComponents(c.dn, c.de), 360);
  }
}

TEST(Wind, PolarComponentsRoundTrip) {
  for (int dir = 1; dir <= 359; ++dir) {
    double s = 17.5, d = dir;
    // Both calls overwrite their arguments in place. PolarToComponents turns speed and direction
    // into east and north components, and ComponentsToPolar turns them back.
    PolarToComponents(s, d);
    ComponentsToPolar(s, d);
    EXPECT_NEAR(s, 17.5, 1e-6) << dir;
    EXPECT_NEAR(d, dir, 1e-5) << dir;
  }
  // A west wind moves the air east.
  double s = 10, d = 270;
  PolarToComponents(s, d);
  EXPECT_NEAR(s, 10, 1e-6);
  // A 270-degree wind gives 10 east and 0 north.
  EXPECT_NEAR(d, 0, 1e-6);
  // Calm and a pure north wind.
  double u = 0, v = 0;
  ComponentsToPolar(u, v);
  // Calm does not give speed 0 but a floor of 0.1, with direction 270.
  EXPECT_DOUBLE_EQ(u, 0.1);
  EXPECT_NEAR(v, 270, 1e-9);
  u = 0, v = -8;
  ComponentsToPolar(u, v);
  // Air moving south (v = -8) is a wind from the north: speed 8, direction 0.
  EXPECT_DOUBLE_EQ(u, 8);
  EXPECT_DOUBLE_EQ(v, 0);
}

TEST(Positions, DegreesMinutesAndTexts) {
  // The fraction is read as minutes: 53.33 is 53 + 33/60 = 53.55, and 8.10 is 8 + 10/60.
  EXPECT_NEAR(DegMinToDegrees(53.33), 53.55, 1e-12);
  EXPECT_NEAR(DegMinToDegrees(54.30), 54.5, 1e-12);
  EXPECT_NEAR(DegMinToDegrees(-5.30), -5.5, 1e-12);
  EXPECT_NEAR(DegMinToDegrees(8.10), 8.1666666667, 1e-9);

  struct {
    int kind;
    double value;
    const char* decimal;
    const char* degMin;
  } cases[] = {
      {0, 54.5, "  54.50N", "54° 30'N"},      {1, 8.1, "   8.10E", "8° 06'E"},
      {0, 54.9999, "  55.00N", "55° 00'N"},   {1, -5.5, "   5.50W", "5° 30'W"},
      {1, -0.01, "   0.01W", "0° 01'W"},      {1, 0.0, "   0.00E", "0° 00'E"},
      {0, -12.25, " -12.25N", "-12° 15'N"},   {1, 179.999, " 180.00E", "180° 00'E"},
  };
  // Kind 0 is latitude and kind 1 is longitude. The decimal text is right-aligned to eight
  // characters with two decimals. Negative longitudes become W without a sign, while the latitude
  // row keeps its minus sign with N. 54.9999 rounds up to 55.00 and 55° 00'.
  for (const auto& c : cases) {
    EXPECT_EQ(DecimalPositionText(c.kind, c.value), QString::fromUtf8(c.decimal)) << c.value;
    EXPECT_EQ(DegMinPositionText(c.kind, c.value), QString::fromUtf8(c.degMin)) << c.value;
  }
}

TEST(Numbers, SignsPowersAndRunningVariance) {
  // The result has the magnitude of the second argument and the sign of the first, and zero counts
  // as positive.
  EXPECT_EQ(SignedMagnitude(-0.5, 3), -3);
  EXPECT_EQ(SignedMagnitude(0, 3), 3);
  EXPECT_EQ(SignedMagnitude(2, -3), -3);
  EXPECT_EQ(SignOf(0), 1);
  EXPECT_EQ(SignOf(-1e-9), -1);

  EXPECT_DOUBLE_EQ(IntPower(2, 10), 1024);
  EXPECT_DOUBLE_EQ(IntPower(2, -3), 0.125);
  EXPECT_DOUBLE_EQ(IntPower(-3, 3), -27);
  EXPECT_DOUBLE_EQ(IntPower(0, 0), 1);
  // Power takes the exponent first and the base second. Power(3, 2) is 2^3 = 8, Power(0.5, 16) is
  // the square root of 16, and an exponent of 0 returns 0.
  EXPECT_DOUBLE_EQ(Power(3, 2), 8);
  EXPECT_DOUBLE_EQ(Power(-2, 10), 0.01);
  EXPECT_NEAR(Power(0.5, 16), 4, 1e-12);
  EXPECT_NEAR(Power(0.5, -16), -4, 1e-12);  // the magnitude's root, sign kept
  EXPECT_EQ(Power(0.5, 0), 0);
  EXPECT_EQ(Power(2, 0), 0);

  const double values[] = {4, 7, 13, 16, -2.5, 8};
  double mean = 0, variance = 0, sum = 0;
  for (int n = 1; n <= 6; ++n) {
    // After each value, the running mean and the sample variance (divisor n - 1, and 0 for n = 1)
    // must match a direct computation over the values so far.
    RunningMeanVariance(mean, variance, n, values[n - 1]);
    sum += values[n - 1];
    const double m = sum / n;
    double ss = 0;
    for (int i = 0; i < n; ++i) ss += (values[i] - m) * (values[i] - m);
    EXPECT_NEAR(mean, m, 1e-12) << n;
    EXPECT_NEAR(variance, n > 1 ? ss / (n - 1) : 0, 1e-12) << n;
  }
}

TEST(ScreenPoints, LinesSegmentsAndSquares) {
  EXPECT_EQ(PointDiff({5, 9}, {2, 12}), QPoint(3, -3));
  EXPECT_EQ(LineThrough({3, 3}, {3, 3}).Mode, 0);
  // Mode 1 is y = Slope·x + Intercept; (0,10) to (100,30) gives 20/100 = 0.2 and 10.
  const ScreenLine flat = LineThrough({0, 10}, {100, 30});
  EXPECT_EQ(flat.Mode, 1);
  EXPECT_DOUBLE_EQ(flat.Slope, 0.2);
  EXPECT_DOUBLE_EQ(flat.Intercept, 10);
  // Mode 2 is x = Slope·y + Intercept; (10,0) to (20,100) gives 10/100 = 0.1 and 10.
  const ScreenLine steep = LineThrough({10, 0}, {20, 100});
  EXPECT_EQ(steep.Mode, 2);
  EXPECT_DOUBLE_EQ(steep.Slope, 0.1);
  EXPECT_DOUBLE_EQ(steep.Intercept, 10);
  EXPECT_EQ(LineThrough({0, 0}, {10, -10}).Mode, 1);  // |dx| = |dy| counts as flat

  struct {
    QPoint r;
    int tolerance;
    bool near;
    int gap;
  } flatCases[] = {
      {{50, 20}, 0, true, 0},  {{50, 25}, 5, true, 5}, {{50, 26}, 5, false, 0},
      {{0, 12}, 2, true, 2},   {{100, 30}, 0, true, 0}, {{101, 30}, 10, false, 0},
      {{-1, 10}, 10, false, 0},
  };
  // The line through (100,30) and (0,10) is y = 0.2x + 10. The point (50,25) lies 5 px from it and
  // passes with tolerance 5, while (50,26) fails. Points beyond either end fail, and the gap is
  // checked only for near points.
  for (const auto& c : flatCases) {
    int gap = -1;
    EXPECT_EQ(PointNearSegment(c.r, {100, 30}, {0, 10}, c.tolerance, &gap), c.near) << c.r.x() << "," << c.r.y();
    if (c.near) EXPECT_EQ(gap, c.gap);
  }
  EXPECT_TRUE(PointNearSegment({17, 70}, {10, 0}, {20, 100}, 0));
  EXPECT_FALSE(PointNearSegment({17, 101}, {10, 0}, {20, 100}, 50));
  // A segment of zero length is never near, whatever the tolerance.
  EXPECT_FALSE(PointNearSegment({3, 3}, {3, 3}, {3, 3}, 100));

  // The point must lie within 4 px of the centre on both axes; a distance of exactly 4 still
  // counts.
  EXPECT_TRUE(PointInSquare({10, 10}, 4, {14, 6}));
  EXPECT_FALSE(PointInSquare({10, 10}, 4, {15, 10}));
  EXPECT_FALSE(PointInSquare({10, 10}, 4, {10, 5}));
}

TEST(ScreenPoints, DistanceAngleByQuadrant) {
  struct {
    double x2, y2, length, angle;
  } cases[] = {
      {10, -10, std::sqrt(200.0), 45}, {-10, -10, std::sqrt(200.0), 135}, {-10, 10, std::sqrt(200.0), 225},
      {10, 10, std::sqrt(200.0), 315}, {0, -5, 5, 90},   {-5, 0, -5, 180},
      {0, 5, -5, 270},                 {5, 0, 5, 0},     {0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Screen y grows downward, so (10,-10) lies up and to the right at 45 degrees. The last
    // argument divides the length, so 50 px with a divisor of 2 gives 25.
    const ScreenVector v = ScreenDistanceAngle(0, 0, c.x2, c.y2, 1);
    EXPECT_NEAR(v.Length, c.length, 1e-9) << c.x2 << "," << c.y2;
    EXPECT_NEAR(v.Angle, c.angle, 1e-9) << c.x2 << "," << c.y2;
  }
  EXPECT_NEAR(ScreenDistanceAngle(0, 0, 30, -40, 2).Length, 25, 1e-9);
}

// Ink rows of a label: text never stands upside down, so a label above the line of a
// leftward leg lies above its start point (q.y - 3 baseline), and one of a rightward leg
// hangs below p.
TEST(ScreenPoints, LineLabelReadsUprightOnBothSides) {
  // The label is drawn on a white image, and the box of all non-white pixels is returned as top,
  // bottom, left and right.
  auto inkRows = [](QPoint p, QPoint q) {
    QImage img(400, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    LineLabel(p, q, 1, QColor(Qt::red), QStringLiteral("123 / 7"), painter);
    painter.end();
    int top = 1000, bottom = -1, left = 1000, right = -1;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) != qRgb(255, 255, 255)) {
          top = std::min(top, y), bottom = std::max(bottom, y);
          left = std::min(left, x), right = std::max(right, x);
        }
    return std::array<int, 4>{top, bottom, left, right};
  };
  const auto rightward = inkRows({50, 100}, {350, 100});
  EXPECT_GE(rightward[0], 102);   // hangs below the line
  EXPECT_GT(rightward[2], 150);   // centred by leading blanks
  EXPECT_LT(rightward[3], 250);
  const auto leftward = inkRows({350, 100}, {50, 100});
  EXPECT_LE(leftward[1], 97 + 3);  // sits on a baseline above the line (descender allowance)
  EXPECT_LT(leftward[0], 97);
  EXPECT_GT(leftward[2], 150);
  EXPECT_LT(leftward[3], 250);
}

// The text's rotation and starting point by the line's screen angle: a rising line reads
// upwards from its start, the same line drawn backwards reads the same way from its end.
TEST(ScreenPoints, LineLabelRotationAndStart) {
  struct {
    QPoint p, q;
    double rotation;  // degrees, clockwise as the painter counts
    QPointF origin;
  } cases[] = {
      {{100, 200}, {150, 113}, -60, {100, 202}},  // 60 degrees: from p, hanging below
      {{150, 113}, {100, 200}, -60, {97, 197}},   // 240: turned, from q - 3
      {{150, 200}, {100, 113}, 60, {103, 110}},   // 120: turned, from q + (3, -3)
      {{100, 113}, {150, 200}, 60, {100, 115}},   // 300: from p
  };
  for (const auto& c : cases) {
    RecordingPaintDevice dev;
    {
      QPainter painter(&dev);
      LineLabel(c.p, c.q, 1, QColor(Qt::blue), QStringLiteral("12 / 6"), painter);
    }
    const auto texts = dev.Ops(RecordedOp::Text);
    ASSERT_EQ(texts.size(), 1);
    const QTransform& t = texts[0].transform;
    // The rotation is read from the text transform as atan2(m12, m11), and the origin from dx and
    // dy.
    EXPECT_NEAR(std::atan2(t.m12(), t.m11()) * 180 / M_PI, c.rotation, 0.5) << c.p.x() << "," << c.p.y();
    EXPECT_NEAR(t.dx(), c.origin.x(), 1e-9);
    EXPECT_NEAR(t.dy(), c.origin.y(), 1e-9);
    EXPECT_TRUE(texts[0].text.endsWith(QLatin1String("12 / 6")));
    EXPECT_TRUE(texts[0].text.startsWith(QLatin1String("   ")));  // 100 px of line centre the text
    EXPECT_TRUE(texts[0].font.bold());
    EXPECT_EQ(texts[0].font.pixelSize(), 12);
    EXPECT_EQ(texts[0].PenColor(), QColor(Qt::blue));
  }
}

}  // namespace
