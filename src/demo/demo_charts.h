#pragma once
// The picture products of the demo service, drawn from the demo weather: surface analysis and
// forecast charts (isobars, fronts, highs and lows), satellite-like cloud pictures, the Baltic ice
// chart and a regional wind chart.
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QString>

#include "demo/demo_geo.h"
#include "demo/demo_weather.h"

namespace demo {

// Polar stereographic projection (true at 60N) onto an image: `centre` lies in the middle of a
// `width` x `height` picture, `kmPerPixel` at 60N.
class ChartProjection {
 public:
  ChartProjection(GeoPoint centre, double kmPerPixel, int width, int height);
  QPointF Project(double lat, double lon) const;
  GeoPoint Inverse(double x, double y) const;
  double CentreLon() const { return lon0_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Inside(const QPointF& p, double margin = 0) const {
    return p.x() >= -margin && p.y() >= -margin && p.x() <= width_ + margin && p.y() <= height_ + margin;
  }

 private:
  double lon0_, scale_, cx_, cy_;
  int width_, height_;
};

// The charts of the northern (North Atlantic and Europe) and southern (Mediterranean) sets.
ChartProjection NorthChartProjection(int width = 1000, int height = 760);
ChartProjection SouthChartProjection(int width = 1000, int height = 760);

// Land, sea and coastline of a chart in the given colours.
QImage LandSeaImage(const ChartProjection& proj, QRgb sea, QRgb land, QRgb coast);

// Draws a surface chart (analysis when `hours` is 0 or less, forecast otherwise) onto a painter
// whose window is the projection's picture: land and sea, graticule, isobars every 4 hPa, fronts,
// highs (H) and lows (T) with their pressures, and the title box.
void DrawSurfaceChart(QPainter& painter, const DemoWeather& weather, const ChartProjection& proj, double hours,
                      const QString& title);
QImage SurfaceChartImage(const DemoWeather& weather, const ChartProjection& proj, double hours, const QString& title);
// The same chart as a one-page PDF.
QByteArray SurfaceChartPdf(const DemoWeather& weather, const ChartProjection& proj, double hours, const QString& title);

// A satellite-like infrared picture of the cloud at `hours`: bright frontal bands and the comma
// of the low, cellular cumulus in the cold air, grey stratus over the warm sector.
QImage SatelliteImage(const DemoWeather& weather, const ChartProjection& proj, double hours);
ChartProjection SatelliteProjection(bool south, int width = 800, int height = 600);

// Ice chart of the Baltic from the season's sea temperatures.
QImage IceChartImage(const DemoWeather& weather);
// Wind chart of a region: wind speed shading in Beaufort, wind arrows and isobars at `hours`.
QImage WindChartImage(const DemoWeather& weather, GeoPoint centre, double kmPerPixel, double hours, const QString& title);

// Encodes a picture: "bmp" (24-bit), "png", "jpg" (quality 88).
QByteArray EncodeImage(const QImage& image, const char* format);

}  // namespace demo
