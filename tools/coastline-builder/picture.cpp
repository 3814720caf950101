// osmara-coastline-picture: draws a coastline base into a PNG the way the map projects it,
// optionally with the ports, sea-area boundaries and shipping lanes of a program directory.
//   osmara-coastline-picture BASE OUT.png [--view S,N,W,E] [--size WxH] [--grid DEG] [--program-dir DIR]
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>

#include "base/app_state.h"
#include "base/rounding.h"
#include "data/coastline.h"
#include "data/geography.h"
#include "data/ports.h"
#include "data/projection.h"
#include "data/sea_areas.h"
#include "platform/platform.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: osmara-coastline-picture BASE OUT.png [--view S,N,W,E] [--size WxH] [--grid DEG] [--program-dir DIR]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Picks the offscreen platform unless the caller chose one, so drawing needs no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  QStringList positional;
  double south = 47.5, north = 65, west = -15, east = 30.5;
  int width = 1400, height = 1000;
  QString programDir;
  double grid = 1;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--view") && i + 1 < args.size()) {
      const QStringList v = args[++i].split(QLatin1Char(','));
      if (v.size() != 4) return Usage();
      south = v[0].toDouble(), north = v[1].toDouble(), west = v[2].toDouble(), east = v[3].toDouble();
    } else if (args[i] == QLatin1String("--size") && i + 1 < args.size()) {
      const QStringList v = args[++i].split(QLatin1Char('x'));
      if (v.size() != 2) return Usage();
      // toInt gives 0 for text that is not a number, which fails the 50-pixel minimum checked
      // after the loop.
      width = v[0].toInt(), height = v[1].toInt();
    } else if (args[i] == QLatin1String("--grid") && i + 1 < args.size()) {
      grid = args[++i].toDouble();
      // Also rejects 0, which a non-numeric value gives and which would keep the grid loops from
      // advancing.
      if (grid < 0.01) return Usage();
    } else if (args[i] == QLatin1String("--program-dir") && i + 1 < args.size()) {
      programDir = platform::WithSlash(args[++i]);
    } else if (args[i].startsWith(QLatin1String("--"))) {
      return Usage();
    } else {
      positional << args[i];
    }
  }
  if (positional.size() != 2 || width < 50 || height < 50 || north <= south || east <= west) return Usage();
  const QString base = positional[0];
  QString problem;
  const auto data = CoastlineData::Load(base, &problem);
  if (!data) {
    std::fprintf(stderr, "%s\n", qPrintable(problem));
    return 1;
  }

  // Fit the view into the picture, centred, with 10 pixels to spare on the left.
  const double h = height, w = width - 40;
  // This first projection at ratio 10000 only measures the view: y and x are its north and east
  // edges in units at that ratio, and the real ratio is derived from them below.
  SetProjection((north - south) * 0.5, 10000, north, south, east, west);
  const double y = double(Nearest(LatToUnits(north))), x = double(Nearest(LonToUnits(east)));
  double offsetX = 10, offsetY = height;
  double ratio;
  // The side that needs more units per pixel fixes the ratio, and the other side is centred. For
  // example, with width 1400 (w 1360), height 1000, x 2720 and y 1600, the width binds: ratio
  // 20000, drawn height 1600·1360/2720 = 800, and offsetY = 1000 − 100 = 900.
  if (y / h > x / w) {
    ratio = y / h * 10000;
    offsetX = std::max(10.0, double(Nearest(w * (1 - x / y) / 2)));
  } else {
    ratio = x / w * 10000;
    offsetY = height - double(Nearest((h - y * w / x) / 2));
  }
  SetProjection((north - south) * 0.5, ratio, north, south, east, west);
  // Image rows grow downward, so latitude units are subtracted from offsetY while longitude units
  // are added to offsetX.
  auto toPixel = [&](double lat, double lon) {
    return QPointF(LonToUnits(lon) + offsetX, offsetY - LatToUnits(lat));
  };

  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(QPen(QColor(120, 120, 120), 1, Qt::DotLine));
  // Grid lines start at the first multiple of the grid at or above the edge; for south 47.5 and
  // grid 1, the first line is at 48.
  for (double lat = std::ceil(south / grid) * grid; lat <= north; lat += grid)
    painter.drawLine(toPixel(lat, west), toPixel(lat, east));
  for (double lon = std::ceil(west / grid) * grid; lon <= east; lon += grid)
    painter.drawLine(toPixel(south, lon), toPixel(north, lon));
  painter.setPen(QPen(Qt::black, 1));
  DrawCoastlineData(*data, painter, offsetX, offsetY);

  if (!programDir.isEmpty()) {
    App().ProgramDir = programDir;
    // Limits the overlays to the view rectangle, from its north-west corner at the top left to its
    // south-east corner at the bottom right.
    painter.setClipRect(QRectF(toPixel(north, west), toPixel(south, east)));
    if (ReadSeaAreaLines()) {
      painter.setPen(QPen(Qt::red, 2));
      for (const GeoPolyline& line : Geography().SeaAreaLines) {
        QPolygonF poly;
        for (const GeoPoint& p : line) poly << toPixel(p.Lat, p.Lon);
        painter.drawPolyline(poly);
      }
    }
    if (ReadShippingLanes()) {
      painter.setPen(QPen(QColor(255, 0, 255), 1));
      painter.setBrush(QColor(255, 0, 255));
      for (const ShippingLane& lane : Geography().ShippingLanes) {
        QPolygonF poly;
        for (const GeoPoint& p : lane.Points) poly << toPixel(p.Lat, p.Lon);
        painter.drawPolyline(poly);
        // Arrow is the index of the segment's end point, so the arrow sits on the segment from
        // point Arrow−1 to point Arrow, and 0 draws none. at() rotates an (along, across) offset
        // by the segment's angle, which puts the triangle's tip 8 px ahead of the midpoint and its
        // 8-px base 5 px behind it.
        if (lane.Arrow > 0) {
          const QPointF a = poly[lane.Arrow - 1], b = poly[lane.Arrow];
          const QPointF mid = (a + b) / 2;
          const double angle = std::atan2(b.y() - a.y(), b.x() - a.x());
          auto at = [&](double along, double across) {
            return mid + QPointF(along * std::cos(angle) - across * std::sin(angle),
                                 along * std::sin(angle) + across * std::cos(angle));
          };
          painter.drawPolygon(QPolygonF{at(-5, -4), at(8, 0), at(-5, 4)});
        }
      }
      painter.setBrush(Qt::NoBrush);
      // Reporting points are drawn as unfilled 5-px circles, and only when the shipping lanes were
      // read.
      for (const GeoPoint& p : ReportingPoints()) painter.drawEllipse(toPixel(p.Lat, p.Lon), 5, 5);
    }
    TStadtList ports;
    // Ports are drawn only when ReadPorts returns false.
    if (!ReadPorts(ports, PortFileName())) {
      QFont font(QStringLiteral("Arial"));
      font.setPixelSize(11);
      painter.setFont(font);
      for (const TStadt& p : ports) {
        // The bounds are strict, so a port exactly on an edge of the view is left out.
        if (p.Lat <= south || p.Lat >= north || p.Lon <= west || p.Lon >= east) continue;
        const QPointF at = toPixel(p.Lat, p.Lon);
        painter.setPen(Qt::red);
        painter.setBrush(Qt::red);
        painter.drawEllipse(at, 2, 2);
        // Only capitals get a label, placed 3 px to the right of and above their dot.
        if (p.Capital) {
          painter.setPen(Qt::darkBlue);
          painter.drawText(at + QPointF(3, -3), p.Name);
        }
      }
    }
  }
  painter.end();
  // QImage::save picks the format from the file's suffix when none is given.
  if (!image.save(positional[1])) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(positional[1]));
    return 1;
  }
  std::printf("%s: %lld points, %zu segments%s\n", qPrintable(positional[1]), static_cast<long long>(data->PointCount()),
              data->Index().size(), data->Damaged() ? " (damaged index)" : "");
  return 0;
}
