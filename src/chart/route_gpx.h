#pragma once
// Routes as GPX 1.1 files, the format chart plotters and other navigation programs exchange:
// one <rte> with its <rtept lat="" lon=""> points in order, names in UTF-8. Reading takes the
// first route of a file and passes over everything else in it (waypoints <wpt>, tracks <trk>,
// extensions of other programs).
#include <QByteArray>
#include <QString>
#include <QVector>

#include "chart/route_state.h"

struct GpxPoint {
  double Lat = 0, Lon = 0;
  QString Name;
  QString Desc;
};
struct GpxRoute {
  QString Name;
  QVector<GpxPoint> Points;
};

// The GPX document of a route.
QByteArray WriteGpxRoute(const GpxRoute& route);

enum class GpxReadError {
  None,
  NotXml,       // not well-formed XML
  NotGpx,       // the document element is not <gpx>
  NoRoute,      // no <rte> with a point
  BadPoint,     // a route point without a valid latitude or longitude
};
struct GpxReadResult {
  GpxReadError Error = GpxReadError::None;
  GpxRoute Route;        // at most 12 points
  int PointsInFile = 0;  // points of the route in the file (more than 12: the rest was left)
};
// Reads the first route of a GPX document.
GpxReadResult ReadGpxRoute(const QByteArray& bytes);

// The route in memory as a GPX route: its name, the names of its ends at the first and last
// point, and each point's arrival text (when computed) as its description.
GpxRoute GpxOfRoute(const RouteData& route, const QString& name);
// Writes the route atomically; false when the file cannot be written.
bool SaveGpxRoute(const QString& path, const GpxRoute& route);
