/*
 * Works out navigation quantities (plane-sailing distance and course, bearings, wind speed and
 * direction as components), formats positions as text, and provides the numeric helpers and
 * screen-geometry routines used for hit tests and line labels. Bearings all come from
 * BearingFromComponents: PlaneDistanceCourse uses it with exact pi, ComponentsToPolar with the
 * short pi. PointNearSegment builds on LineThrough, and LineLabel on ScreenDistanceAngle. No state
 * is kept between calls; all results are returned or written to the reference arguments.
 */
#include "data/geometry.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>
#include <cstdlib>

#include "base/rounding.h"

namespace {

double Int(double x) { return std::trunc(x); }
double Frac(double x) { return x - std::trunc(x); }

}  // namespace

PlaneSailing PlaneDistanceCourse(double lat1, double lon1, double lat2, double lon2) {
  PlaneSailing r;
  // The longitude difference is shrunk by the cosine of the mean latitude (0.0174533 turns degrees
  // into radians), so east and north are in comparable degrees before scaling to kilometres.
  const double dLonScaled = std::cos((lat2 + lat1) * 0.5 * 0.0174533) * (lon2 - lon1);
  r.EastKm = dLonScaled * kKmPerDegree;
  r.NorthKm = (lat2 - lat1) * kKmPerDegree;
  r.DistanceKm = std::sqrt(r.EastKm * r.EastKm + r.NorthKm * r.NorthKm);
  r.Course = BearingFromComponents(lat2 - lat1, dLonScaled, BearingPi::Exact);
  if (r.Course < 0) r.Course += 360;
  return r;
}

void PlaneDistanceCourse(double lat1, double lon1, double lat2, double lon2, double& eastKm, double& northKm,
                         double& distanceKm, double& course) {
  const PlaneSailing r = PlaneDistanceCourse(lat1, lon1, lat2, lon2);
  eastKm = r.EastKm;
  northKm = r.NorthKm;
  distanceKm = r.DistanceKm;
  course = r.Course;
}

double BearingFromComponents(double dn, double de, BearingPi variant) {
  // Both constants are used together, so Short gives slightly different degrees than Exact for the
  // same vector.
  const double pi = variant == BearingPi::Exact ? 3.141592653589793 : 3.141592654;
  const double toDegreesPi = variant == BearingPi::Exact ? 3.1415926535897932385 : 3.141592654;
  double angle;
  if (dn != 0) {
    angle = std::atan(de / dn);
    // atan only spans ±90°, so a southward vector is moved by half a turn. For example, dn=-1 and
    // de=1 give atan(-1) = -45°, plus 180° = 135°.
    if (dn < 0) angle = de >= 0 ? angle + pi : angle - pi;
  } else if (de == 0) {
    angle = 0;
  } else {
    angle = de > 0 ? pi / 2 : -pi / 2;
  }
  double deg = angle * 180 / toDegreesPi;
  if (deg < 0) deg += 360;
  return deg;
}

void PolarToComponents(double& s, double& d) {
  // The angle is measured from south, in radians. For wind from 270 at speed 10, a = -90°, so the
  // north part is 0 and the east part is -sin(-90°)*10 = 10, which is air moving east.
  const double a = (180 - d) / 57.295779;
  const double speed = s;
  d = std::cos(a) * speed;
  s = -std::sin(a) * speed;
}

void ComponentsToPolar(double& u, double& v) {
  if (u == 0 && v == 0) u = 0.1;
  // Passing -v as the northward part gives the bearing the air moves towards, mirrored. For u=10
  // and v=0 the bearing is 90, so the direction is 360-90 = 270 (from the west).
  const double b = BearingFromComponents(-v, u, BearingPi::Short);
  // A bearing of exactly 0 yields direction 0 rather than 360.
  const double dir = b > 0 ? 360 - b : 0;
  u = std::sqrt(u * u + v * v);
  v = dir;
}

double DegMinToDegrees(double x) { return Int(x) + Frac(x) * 100 / 60; }

QString DecimalPositionText(int kind, double value) {
  QString letter = QStringLiteral("N");
  if (kind == 1) {
    letter = value >= 0 ? QStringLiteral("E") : QStringLiteral("W");
    value = std::fabs(value);
  }
  const QString number = QString::number(value, 'f', 2);
  // rightJustified pads short numbers to 7 characters but never cuts longer ones.
  return number.rightJustified(7, ' ') + letter;
}

QString DegMinPositionText(int kind, double value) {
  QString letter = QStringLiteral("N");
  if (kind == 1) {
    letter = value >= 0 ? QStringLiteral("E") : QStringLiteral("W");
    value = std::fabs(value);
  }
  // A latitude south of the equator keeps its sign in front; degrees and minutes are
  // worked out on the magnitude so that the minutes never carry a sign of their own.
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  int64_t minutes = Nearest(Frac(magnitude) * 60);
  int64_t degrees = static_cast<int64_t>(std::trunc(magnitude));
  // Rounding can reach a full degree: 54.999 gives 59.94 minutes, which rounds to 60 and becomes
  // 55° 00'.
  if (minutes >= 60) {
    minutes = 0;
    degrees += 1;
  }
  QString text = negative ? QStringLiteral("-") : QString();
  text += QString::number(degrees) + QStringLiteral("° ");
  if (minutes < 10) text += '0';
  text += QString::number(minutes) + "'" + letter;
  return text;
}

double SignedMagnitude(double sign, double magnitude) { return sign >= 0 ? magnitude : -magnitude; }

double SignOf(double x) { return x >= 0 ? 1 : -1; }

double IntPower(double x, int n) {
  // The exponent is widened before negation, so n = INT_MIN does not overflow.
  long long e = n < 0 ? -static_cast<long long>(n) : n;
  double base = n < 0 ? 1 / x : x;
  double result = 1;
  // Square-and-multiply: x=2 and n=5 (binary 101) multiply in 2, then 16, giving 32.
  while (e > 0) {
    if (e & 1) result *= base;
    base *= base;
    e >>= 1;
  }
  return result;
}

double Power(double exponent, double base) {
  // Whole exponents within int range take the exact repeated-multiplication path.
  if (exponent == std::trunc(exponent) && std::fabs(exponent) < 2147483648.0)
    return IntPower(base, static_cast<int>(exponent));
  if (base > 0) return std::exp(exponent * std::log(base));
  // A negative base with a fractional exponent gives minus |base|^exponent. A zero base gives 0.
  if (base < 0) return -std::exp(exponent * std::log(-base));
  return 0;
}

void RunningMeanVariance(double& mean, double& variance, int n, double x) {
  if (n <= 1) {
    mean = x;
    variance = 0;
    return;
  }
  const double diff = x - mean;
  // Sample variance with n-1 in the denominator. The values 2 then 4 give, at n=2, diff 2,
  // variance (0 + 4*1/2)/1 = 2 and mean 3. The calls must pass n = 1, 2, 3 in sequence.
  variance = ((n - 2) * variance + diff * diff * (n - 1) / n) / (n - 1);
  mean += diff / n;
}

QPoint PointDiff(const QPoint& p, const QPoint& q) { return QPoint(p.x() - q.x(), p.y() - q.y()); }

ScreenLine LineThrough(const QPoint& p, const QPoint& q) {
  ScreenLine line;
  const int dx = q.x() - p.x();
  const int dy = q.y() - p.y();
  if (dx == 0 && dy == 0) return line;
  // Solving for the coordinate along the longer axis keeps |Slope| ≤ 1 and never divides by zero.
  // For example, (0,0) to (10,5) gives mode 1, slope 0.5, intercept 0.
  if (std::abs(dx) >= std::abs(dy)) {
    line.Mode = 1;
    line.Slope = double(dy) / dx;
    line.Intercept = p.y() - p.x() * line.Slope;
  } else {
    line.Mode = 2;
    line.Slope = double(dx) / dy;
    line.Intercept = p.x() - p.y() * line.Slope;
  }
  return line;
}

bool PointNearSegment(const QPoint& r, const QPoint& p, const QPoint& q, int tolerance, int* gap) {
  const ScreenLine line = LineThrough(p, q);
  int64_t g;
  if (line.Mode == 1) {
    // The span test runs along the same axis that the line is solved for; the gap is measured
    // across it.
    if (r.x() < std::min(p.x(), q.x()) || r.x() > std::max(p.x(), q.x())) return false;
    g = std::llabs(Nearest(r.x() * line.Slope + line.Intercept) - r.y());
  } else if (line.Mode == 2) {
    if (r.y() < std::min(p.y(), q.y()) || r.y() > std::max(p.y(), q.y())) return false;
    g = std::llabs(Nearest(r.y() * line.Slope + line.Intercept) - r.x());
  } else {
    return false;
  }
  if (g > tolerance) return false;
  if (gap) *gap = static_cast<int>(g);
  return true;
}

bool PointInSquare(const QPoint& centre, int half, const QPoint& r) {
  return r.x() >= centre.x() - half && r.x() <= centre.x() + half && r.y() >= centre.y() - half &&
         r.y() <= centre.y() + half;
}

// Screen y grows downward, so y1-y2 is positive upward. For example, (0,0) to (10,-10) lies in the
// first quadrant with angle 45° and length 14.14/scale. Equal points give length 0 and angle 0.
ScreenVector ScreenDistanceAngle(double x1, double y1, double x2, double y2, double scale) {
  constexpr double kRadToDeg = 180 / 3.141592653589793;
  ScreenVector v;
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  if (dx == 0 && dy == 0) return v;
  const double length = std::sqrt(dx * dx + dy * dy) / scale;
  // Quadrants counted from +x towards the top of the screen; each includes the axis at its
  // start. A quadrant whose formula would divide by zero lies on that axis: the angle is the
  // axis angle and the length the distance along the axis, signed (+x and up positive).
  if (dx >= 0 && dy < 0) {  // first quadrant, up to straight up
    if (dx == 0) return {(y1 - y2) / scale, 90};
    v.Angle = std::atan((y1 - y2) / (x2 - x1)) * kRadToDeg;
  } else if (dx < 0 && dy <= 0) {  // second, up to straight left
    if (dy == 0) return {(x2 - x1) / scale, 180};
    v.Angle = 90 + std::atan((x1 - x2) / (y1 - y2)) * kRadToDeg;
  } else if (dx <= 0 && dy > 0) {  // third, up to straight down
    if (dx == 0) return {(y1 - y2) / scale, 270};
    v.Angle = 180 + std::atan((y2 - y1) / (x1 - x2)) * kRadToDeg;
  } else {  // fourth, up to straight right
    if (dy == 0) return {(x2 - x1) / scale, 0};
    v.Angle = 270 + std::atan((x2 - x1) / (y2 - y1)) * kRadToDeg;
  }
  v.Length = length;
  return v;
}

void LineLabel(const QPoint& p, const QPoint& q, double scale, const QColor& colour, const QString& text,
               QPainter& canvas) {
  const ScreenVector v = ScreenDistanceAngle(p.x(), p.y(), q.x(), q.y(), scale);
  double angle = v.Angle;
  // Lines pointing left are flipped by half a turn so the text reads left to right.
  const bool turned = angle > 90 && angle <= 270;
  if (turned) angle -= 180;

  canvas.save();
  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  font.setPixelSize(12);
  canvas.setFont(font);
  canvas.setPen(colour);
  canvas.setBackgroundMode(Qt::TransparentMode);
  const QFontMetrics fm(font);

  // Centre the text on the line by leading blanks, as many as fit into half the spare length.
  const double pixels = std::hypot(double(q.x() - p.x()), double(q.y() - p.y()));
  const int blank = std::max(1, fm.horizontalAdvance(QLatin1Char(' ')));
  const int blanks = static_cast<int>(std::trunc((pixels - fm.horizontalAdvance(text)) / 2 / blank));
  const QString shown = QString(std::max(0, blanks), QLatin1Char(' ')) + text;

  QPoint origin;
  bool baseline = true;
  if (v.Angle > 90 && v.Angle <= 180) {
    // Flipped text runs from q back towards p, so it starts near q, nudged by 3 pixels.
    origin = QPoint(q.x() + 3, q.y() - 3);
  } else if (v.Angle > 180 && v.Angle <= 270) {
    origin = QPoint(q.x() - 3, q.y() - 3);
  } else {
    origin = QPoint(p.x(), p.y() + 2);
    baseline = false;  // the text hangs below its starting point
  }
  canvas.translate(origin);
  // Qt rotates clockwise on a y-down screen, while Angle counts towards up, hence the minus sign.
  canvas.rotate(-angle);
  canvas.drawText(QPointF(0, baseline ? 0 : fm.ascent()), shown);
  // Restoring undoes the font, pen and transform, so the caller's painter state is unchanged.
  canvas.restore();
}
