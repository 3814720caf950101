#include "chart/gps_position.h"

#include <QPainter>
#include <QPolygon>
#include <cmath>

#include "base/app_state.h"
#include "base/rounding.h"
#include "chart/map_projection.h"
#include "chart/time_controls.h"
#include "data/data_state.h"
#include "data/geometry.h"

namespace {
GpsState g_gps;
}  // namespace

GpsState& Gps() { return g_gps; }
void ResetGpsState() { g_gps = GpsState(); }

void ForgetDrawnFix() {
  g_gps.LastDrawnFix.Lat = -99;
  g_gps.LastDrawnFix.Lon = -999;
  g_gps.LastDrawnFix.Time = NowUtc();
  g_gps.Marker = GpsMarker();
}

bool NoFixDrawn() { return g_gps.LastDrawnFix.Lat < -98; }

int GpsSlot(TDateTime t, TDateTime firstForecastTime, int timeStepHours, int slotCount) {
  const int64_t hours = Nearest((t - firstForecastTime) * 24);
  const int64_t slot = hours / std::max(timeStepHours, 1) + 1;
  return int(std::clamp<int64_t>(slot, 1, std::max(slotCount, 1)));
}

// The rules of one update:
// 1. A fix that is not valid ("V", or "O" after the time-out): "bad GPS signal" or "No GPS
//    signal", and the marker drawn last is drawn again in grey where it was.
// 2. A valid fix: "GPS: signal ok"; a position outside the view draws nothing.
// 3. The first fix after a start is drawn in lime, without renewing the map.
// 4. Later fixes renew the picture only when the ship stopped, the update comes from a repaint,
//    it moved 0.5 km or more since the marker was drawn, or the marker showed an invalid fix;
//    otherwise the marker stays where it was.
// 5. Renewing: in forecast mode outside route planning the map's time follows the GPS clock;
//    after reception (not a repaint) the map is plotted anew and a planned route recomputed; the
//    marker is drawn in fuchsia.
void UpdateGpsPosition(GpsMapSurface& map) {
  GpsState& gps = g_gps;
  const TGPRMC& fix = gps.CurrentFix;
  if (fix.Status != QLatin1String("A")) {
    map.SetGpsStatus(2, fix.Status == QLatin1String("O") ? kGpsLost : kGpsBad);
    if (gps.LastDrawnFix.Lat > -99 && gps.LastDrawnFix.Lon > -999)
      map.DrawMarker(MarkGpsFix(LonToX(gps.LastDrawnFix.Lon), LatToY(gps.LastDrawnFix.Lat), kGpsLostColour,
                                gps.LastDrawnFix.Course));
    return;
  }
  map.SetGpsStatus(2, kGpsOk);
  if (!(ViewWest() < fix.Lon && fix.Lon < ViewEast() && ViewSouth() < fix.Lat && fix.Lat < ViewNorth())) return;
  const int x = LonToX(fix.Lon), y = LatToY(fix.Lat);
  if (NoFixDrawn()) {
    map.DrawMarker(MarkGpsFix(x, y, kGpsFirstColour, fix.Course));
    return;
  }
  const double d = PlaneDistanceCourse(gps.LastDrawnFix.Lat, gps.LastDrawnFix.Lon, fix.Lat, fix.Lon).DistanceKm;
  const bool stopped = fix.Speed <= 0 && gps.LastDrawnFix.Speed > 0;
  const bool renew = stopped || !gps.FromGpsEvent || d >= kGpsRedrawKm || gps.LastDrawnFix.Status != QLatin1String("A");
  if (!renew) return;
  const AppState& app = App();
  if (app.ForecastMode && !app.RoutePlanning && fix.Time > 0) {
    const DataState& data = Data();
    const int slot = GpsSlot(fix.Time, data.FirstForecastTime, data.TimeStepHours, data.SlotCount);
    if (slot != data.CurrentSlot) ShowSlot(slot);
    map.SetGpsStatus(3, "Vhs: " + FormatDateTime("ddd dd/mmm hh", Times().ShownTime) + " UTC");
  }
  if (gps.FromGpsEvent) {
    map.PlotStations();
    if (app.RoutePlanning) map.ComputeRouteWeather();
  }
  map.DrawMarker(MarkGpsFix(x, y, kGpsColour, fix.Course));
}

GpsMarker MarkGpsFix(int x, int y, const QColor& colour, double course) {
  GpsMarker m;
  m.Shown = true;
  m.At = QPoint(x, y);
  m.Colour = colour;
  m.Course = course;
  // The shape follows the current fix, also when the grey marker stands at the last position.
  m.Moving = g_gps.CurrentFix.Speed > 0;
  g_gps.LastDrawnFix = g_gps.CurrentFix;
  g_gps.Marker = m;
  return m;
}

void DrawGpsMarker(QPainter& canvas, const GpsMarker& marker) {
  if (!marker.Shown) return;
  const int x = marker.At.x(), y = marker.At.y();
  canvas.setPen(QPen(marker.Colour, 1));
  canvas.setBrush(QBrush(marker.Colour));
  if (marker.Moving) {
    double a = 360 - std::trunc(marker.Course + 0.5);
    if (a > 360) a -= 360;
    a *= 0.0174531;
    auto corner = [&](int ahead, int right) {
      return QPoint(int(Nearest(right * std::cos(a) + x - ahead * std::sin(a))),
                    int(Nearest(y - ahead * std::cos(a) - right * std::sin(a))));
    };
    canvas.drawPolygon(QPolygon{corner(-5, -5), corner(8, 0), corner(-6, 5)});
  } else {
    canvas.drawEllipse(QRect(x - 2, y - 2, 4, 4));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawEllipse(QRect(x - 5, y - 5, 10, 10));
  }
  canvas.setPen(QPen(Qt::black, 1));
  canvas.setBrush(Qt::NoBrush);
}

QByteArray GpsLogLine(const QString& sentence) { return sentence.toLatin1() + "\r\n"; }
