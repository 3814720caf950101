#pragma once
// The ship's own position on the map: the fix of the last RMC sentence, the marker drawn for
// it, and the rules by which a new fix moves the marker, renews the map and moves the map's time
// to the GPS clock. The map window feeds the sentences in and carries out what the rules ask of
// it through GpsMapSurface; this file draws and decides, it opens no port.
#include <QColor>
#include <QPoint>
#include <QString>

#include "data/nmea.h"

class QPainter;

// Status panel 2 while reception is on.
inline const char* const kGpsWaiting = "waiting for GPS signal";
inline const char* const kGpsOk = "GPS: signal ok";
inline const char* const kGpsBad = "bad GPS signal";
inline const char* const kGpsLost = "No GPS signal";

// Marker colours: the first fix after a start, a renewed fix, a fix no longer valid.
inline const QColor kGpsFirstColour(0x00, 0xFF, 0x00);
inline const QColor kGpsColour(0xFF, 0x00, 0xFF);
inline const QColor kGpsLostColour(0x80, 0x80, 0x80);

// Renewing needs a move of this many km since the marker was drawn.
constexpr double kGpsRedrawKm = 0.5;

// The marker as drawn last (for drawing it again over a fresh picture of the same fix).
struct GpsMarker {
  bool Shown = false;
  QPoint At;
  QColor Colour;
  double Course = 0;
  bool Moving = false;  // triangle along the course; else dot and ring
};

struct GpsState {
  TGPRMC CurrentFix;
  TGPRMC LastDrawnFix;
  bool FromGpsEvent = false;  // the running update comes from reception or its time-out
  bool Logging = false;       // the settings dialog's "GPSLOG": RMC sentences go to "GPSLog.txt"
  GpsMarker Marker;
};
GpsState& Gps();
void ResetGpsState();
// What start and stop do to LastDrawnFix: no fix drawn yet, time now.
void ForgetDrawnFix();
// No fix has been drawn since the last start or stop.
bool NoFixDrawn();

// What the rules ask of the map.
class GpsMapSurface {
 public:
  virtual ~GpsMapSurface() = default;
  virtual void SetGpsStatus(int panel, const QString& text) = 0;
  // NeedsBackground and the plot of the stations.
  virtual void PlotStations() = 0;
  // The weather along the planned route, after the map's time moved.
  virtual void ComputeRouteWeather() = 0;
  // The marker drawn (DrawGpsMarker) at pixel `at`.
  virtual void DrawMarker(const GpsMarker& marker) = 0;
};

// The slot of the GPS time `t`: Nearest((t - first) x 24) hours, div step, + 1, taken into
// 1..slotCount (a time before the first slot shows the first, one after the last the last).
int GpsSlot(TDateTime t, TDateTime firstForecastTime, int timeStepHours, int slotCount);

// Status text, map time and marker for Gps().CurrentFix; see gps_position.cpp for the rules.
void UpdateGpsPosition(GpsMapSurface& map);

// The marker at (x, y): a filled triangle pointing along `course` (tip 8 pixels ahead, rear
// corners 5 and 6 pixels behind and 5 to either side) when the current fix moves, else a dot
// with a ring. Leaves the painter's pen black and its brush clear.
void DrawGpsMarker(QPainter& canvas, const GpsMarker& marker);
// The marker for pixel (x, y) in `colour` as DrawGpsMarker shapes it for the current fix, and
// LastDrawnFix := CurrentFix (the fix now on the map).
GpsMarker MarkGpsFix(int x, int y, const QColor& colour, double course);

// The line the log gets for a sentence: the sentence and CR LF.
QByteArray GpsLogLine(const QString& sentence);
