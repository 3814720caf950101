/*
 * Converts routes to and from GPX text. The writer puts one route with its points into a GPX 1.1
 * document. The reader takes the first route that has points from a GPX 1.1, GPX 1.0 or
 * namespace-less file, reporting a typed error otherwise. GpxOfRoute turns planned route data into
 * the writer's form, and SaveGpxRoute writes that to disk in one piece.
 */
#include "chart/route_gpx.h"

#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

#include "base/formatting.h"

namespace {
const char* const kGpxNamespace = "http://www.topografix.com/GPX/1/1";
// GPX 1.0 has the same routes; files of hand-made tools carry no namespace at all.
const char* const kGpx10Namespace = "http://www.topografix.com/GPX/1/0";

// A coordinate attribute: a finite number within the limit.
bool ReadCoordinate(const QXmlStreamAttributes& attributes, const char* name, double limit, double& value) {
  // A missing or empty attribute fails the conversion. So do NaN, infinity and values beyond the
  // limit: " -12.5 " passes for lat, while "91" fails.
  bool ok = false;
  value = attributes.value(QLatin1String(name)).toString().trimmed().toDouble(&ok);
  return ok && std::isfinite(value) && std::abs(value) <= limit;
}
}  // namespace

// Empty route or point names and descriptions are left out as elements rather than written as
// empty text.
QByteArray WriteGpxRoute(const GpxRoute& route) {
  QByteArray bytes;
  QXmlStreamWriter w(&bytes);
  w.setAutoFormatting(true);
  w.setAutoFormattingIndent(2);
  w.writeStartDocument();
  w.writeStartElement("gpx");
  w.writeDefaultNamespace(kGpxNamespace);
  w.writeAttribute("version", "1.1");
  w.writeAttribute("creator", "Osmara");
  w.writeStartElement("rte");
  if (!route.Name.isEmpty()) w.writeTextElement("name", route.Name);
  for (const GpxPoint& p : route.Points) {
    w.writeStartElement("rtept");
    // Six decimals are a tenth of a metre: more than any chart needs, and stable to read back.
    w.writeAttribute("lat", QString::number(p.Lat, 'f', 6));
    w.writeAttribute("lon", QString::number(p.Lon, 'f', 6));
    if (!p.Name.isEmpty()) w.writeTextElement("name", p.Name);
    if (!p.Desc.isEmpty()) w.writeTextElement("desc", p.Desc);
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndDocument();
  return bytes;
}

GpxReadResult ReadGpxRoute(const QByteArray& bytes) {
  GpxReadResult result;
  QXmlStreamReader r(bytes);
  bool rootSeen = false, inRoute = false, routeDone = false;
  int depthInRoute = 0;
  GpxPoint* point = nullptr;
  GpxPoint pending;
  QVector<GpxPoint> points;
  QString routeName, gpxNamespace;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement()) {
      // Elements of other namespaces (another program's extensions) are no part of the route.
      const QStringView name = r.namespaceUri() == gpxNamespace ? r.name() : QStringView();
      // The root's namespace becomes the one every later element must share; a root without one
      // means only elements without a namespace count.
      if (!rootSeen) {
        rootSeen = true;
        gpxNamespace = r.namespaceUri().toString();
        if (r.name() != QLatin1String("gpx") ||
            !(gpxNamespace.isEmpty() || gpxNamespace == QLatin1String(kGpxNamespace) ||
              gpxNamespace == QLatin1String(kGpx10Namespace))) {
          result.Error = GpxReadError::NotGpx;
          return result;
        }
        continue;
      }
      // Once a route with points is complete, every later element is skipped whole, so later
      // routes never add to it.
      if (routeDone) {
        r.skipCurrentElement();
        continue;
      }
      if (!inRoute) {
        if (name == QLatin1String("rte")) {
          inRoute = true;
          depthInRoute = 0;
        } else {
          r.skipCurrentElement();  // waypoints, tracks, metadata, extensions
        }
        continue;
      }
      // depthInRoute counts the elements open below rte: 1 is a child of rte, 2 a child of rtept.
      ++depthInRoute;
      if (depthInRoute == 1 && name == QLatin1String("rtept")) {
        pending = GpxPoint();
        // One point with a bad or missing coordinate refuses the whole file, not just that point.
        if (!ReadCoordinate(r.attributes(), "lat", 90, pending.Lat) ||
            !ReadCoordinate(r.attributes(), "lon", 180, pending.Lon)) {
          result.Error = GpxReadError::BadPoint;
          return result;
        }
        point = &pending;
      } else if (depthInRoute == 1 && name == QLatin1String("name")) {
        routeName = SimplifiedName(r.readElementText(QXmlStreamReader::IncludeChildElements));
        // readElementText already consumed the end element, which therefore never reaches the end
        // branch; the depth is lowered here instead. The same holds for skipCurrentElement below.
        --depthInRoute;
      } else if (depthInRoute == 2 && point && name == QLatin1String("name")) {
        point->Name = SimplifiedName(r.readElementText(QXmlStreamReader::IncludeChildElements));
        --depthInRoute;
      } else if (depthInRoute == 2 && point && name == QLatin1String("desc")) {
        point->Desc = SimplifiedName(r.readElementText(QXmlStreamReader::IncludeChildElements));
        --depthInRoute;
      } else {
        r.skipCurrentElement();
        --depthInRoute;
      }
    } else if (r.isEndElement() && inRoute) {
      if (depthInRoute == 0) {
        inRoute = false;
        // The first route with points is the one; an empty one before it is passed over.
        if (!points.isEmpty()) routeDone = true;
        else routeName.clear();
      } else {
        // A point joins the list only at its own end element, after its name and description were
        // read.
        if (depthInRoute == 1 && point) {
          points << *point;
          point = nullptr;
        }
        --depthInRoute;
      }
    }
  }
  // A damaged document is refused as a whole, also when its first route was complete.
  if (r.hasError() || !rootSeen) {
    // A document with no start element at all, such as empty bytes, also ends here.
    result.Error = GpxReadError::NotXml;
    return result;
  }
  if (points.isEmpty()) {
    result.Error = GpxReadError::NoRoute;
    return result;
  }
  // PointsInFile counts every point read while Route keeps at most kMaxRoutePoints, so a caller
  // can tell that the file was cut short.
  result.PointsInFile = int(points.size());
  result.Route.Name = routeName;
  result.Route.Points = points.mid(0, kMaxRoutePoints);
  return result;
}

// The first point is named after RouteFrom and the last after RouteTo. Others, and those with
// empty names, get WP plus their 1-based number: three points with an empty RouteTo give
// RouteFrom, WP2, WP3. A single point gets RouteFrom only.
GpxRoute GpxOfRoute(const RouteData& route, const QString& name) {
  GpxRoute gpx;
  gpx.Name = name;
  const int count = std::min(route.RoutePointCount, kMaxRoutePoints);
  for (int i = 0; i < count; ++i) {
    GpxPoint p;
    p.Lat = route.RouteLat[size_t(i)];
    p.Lon = route.RouteLon[size_t(i)];
    if (i == 0) p.Name = route.RouteFrom;
    else if (i == count - 1) p.Name = route.RouteTo;
    if (p.Name.isEmpty()) p.Name = QStringLiteral("WP%1").arg(i + 1);
    if (route.HasWeather) p.Desc = route.Strecke[size_t(i)].Text.simplified();
    gpx.Points << p;
  }
  return gpx;
}

bool SaveGpxRoute(const QString& path, const GpxRoute& route) {
  // QSaveFile writes to a temporary file and replaces the target only when commit succeeds, so a
  // failed open or write leaves any existing file as it was.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(WriteGpxRoute(route));
  return f.commit();
}
