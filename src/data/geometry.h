#pragma once
// Navigation arithmetic (plane sailing, bearings, wind vectors), the degrees-and-minutes
// notation of positions, a few numeric helpers and the screen-point routines of the map.
#include <QPoint>
#include <QString>

class QColor;
class QPainter;

constexpr double kKmToNm = 0.5395926;     // kilometres to nautical miles
constexpr double kKmPerDegree = 111.137;  // plane-sailing length of a degree

// Mid-latitude plane sailing from (lat1, lon1) to (lat2, lon2).
struct PlaneSailing {
  double EastKm = 0;
  double NorthKm = 0;
  double DistanceKm = 0;
  double Course = 0;  // degrees true, [0, 360)
};
PlaneSailing PlaneDistanceCourse(double lat1, double lon1, double lat2, double lon2);
// The same with the results in out-parameters.
void PlaneDistanceCourse(double lat1, double lon1, double lat2, double lon2, double& eastKm, double& northKm,
                         double& distanceKm, double& course);

// Which value of pi a bearing is computed with: Exact for courses, Short (3.141592654) for
// the wind conversions.
enum class BearingPi { Exact, Short };
// Bearing in degrees [0, 360) of the vector with northward part dn and eastward part de.
double BearingFromComponents(double dn, double de, BearingPi pi = BearingPi::Exact);

// Wind from direction d (degrees) at speed s to components: d becomes the northward and s the
// eastward component of the air's motion.
void PolarToComponents(double& speedOrEast, double& dirOrNorth);
// Components (u eastward, v northward) to speed (into u) and the direction the wind comes
// from (into v). (0, 0) counts as a calm of 0.1 from 270 degrees.
void ComponentsToPolar(double& eastOrSpeed, double& northOrDir);

// DD.MM notation to decimal degrees: 54.30 -> 54.5.
double DegMinToDegrees(double x);
// kind 0 latitude ("N", sign kept), 1 longitude ("E"/"W", absolute value).
QString DecimalPositionText(int kind, double value);  // "  54.50N"
QString DegMinPositionText(int kind, double value);   // "54° 30'N"

double SignedMagnitude(double sign, double magnitude);
double SignOf(double x);
double IntPower(double x, int n);
// base to the power exponent.
double Power(double exponent, double base);
// Updates mean and sample variance with the n-th value x (n counted from 1).
void RunningMeanVariance(double& mean, double& variance, int n, double x);

// --- screen points ---

QPoint PointDiff(const QPoint& p, const QPoint& q);

// A line through two points: Mode 0 none (equal points), 1 y = Slope x + Intercept,
// 2 x = Slope y + Intercept (steep lines).
struct ScreenLine {
  int Mode = 0;
  double Slope = 0;
  double Intercept = 0;
};
ScreenLine LineThrough(const QPoint& p, const QPoint& q);
// Whether r lies within `tolerance` pixels (measured along y, or along x for steep lines) of
// the segment p-q and within its span. `gap` (optional) receives that distance when near.
bool PointNearSegment(const QPoint& r, const QPoint& p, const QPoint& q, int tolerance, int* gap = nullptr);
bool PointInSquare(const QPoint& centre, int half, const QPoint& r);

struct ScreenVector {
  double Length = 0;  // pixels / scale
  double Angle = 0;   // degrees, 0 along +x, counted towards -y (up)
};
ScreenVector ScreenDistanceAngle(double x1, double y1, double x2, double y2, double scale);

// Writes `text` centred along the line from p to q, never upside down.
void LineLabel(const QPoint& p, const QPoint& q, double scale, const QColor& colour, const QString& text,
               QPainter& canvas);
