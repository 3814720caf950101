#pragma once
// Meteorological symbols that every plot draws: the station circle filled by the cloud cover,
// the present-weather glyph (ww), the pressure-tendency glyph (a), the wind barb and the
// direction arrow of waves and currents.
//
// The glyphs of cloud cover, weather and tendency are designed on a 20 x 20 box (u to the
// right, v downward) centred on the anchor point and scaled by App().SymbolScale. Barbs and
// arrows are drawn in a frame turned into the direction: s along it, t across it.
//
// Colours always come from the plot palette by index (PlotColor). What a routine leaves on the
// painter is part of its contract, because the plots draw their next element with it:
//  - DrawCloudCover restores the brush colour it found (the brush stays solid);
//  - DrawPresentWeather restores the brush colour, leaves the brush solid, pen width 1 and pen
//    colour 0;
//  - DrawPressureTendency leaves pen width 1 and pen colour 0;
//  - DrawWindBarb and DrawDirectionArrow leave pen colour 0 (text is drawn with the pen here, so
//    the arrow's label colours are not left behind);
//  - the bold forms leave pen width 1 and the plain composition mode.
//
// Printouts on a canvas in hundredths of a millimetre switch App().MetricPrintMode on; then
// barbs and arrows placed beyond 1000 units are enlarged by a factor that depends on the number
// of points of the route being printed, which the printout passes as `routePoints`.
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <functional>
#include <vector>

class QColor;
class QPainter;

// Box origin for an anchor: the box's top-left corner, and the mapping of box points to the
// canvas (each coordinate taken to the nearest integer, halves to even).
struct SymbolBox {
  SymbolBox(int x, int y);
  QPoint Map(double u, double v) const;
  int X0 = 0, Y0 = 0;
  double Scale = 1;  // SymbolScale as the program keeps it (single precision)
};

// Station circle with the total cloud cover in eighths: 0..8, 9 sky obscured, 10 missing (a
// filled cross); other values draw the empty circle.
void DrawCloudCover(uint16_t cover, int x, int y, QPainter& canvas);

// Present-weather glyph for the WMO code ww (0..99); codes without a glyph draw nothing.
void DrawPresentWeather(uint16_t ww, int x, int y, QPainter& canvas);

// Pressure-tendency glyph for the WMO code a (0..8); other codes draw nothing.
void DrawPressureTendency(uint16_t a, int x, int y, QPainter& canvas);

// The three glyphs above and the bold barb for many stations on one painter. Where that painter is a plain image
// (raster, no smoothing, opaque solid pen, integer scale and offset, the glyph wholly inside the
// clip and the image), a glyph is drawn once into a sprite and copied from there: the pixels are
// the ones the drawing would set, because the glyph's points are whole numbers that keep their
// halves' rounding when the sprite's anchor has the parity of the real one, and the sprite holds
// every pixel the pen and brush set opaquely. Elsewhere the glyph is drawn. Either way the painter
// is left as the drawing routine leaves it. One instance per painting pass; the sprites are kept
// between passes.
class SymbolSprites {
 public:
  explicit SymbolSprites(QPainter& canvas);
  void CloudCover(uint16_t cover, int x, int y);
  void PresentWeather(uint16_t ww, int x, int y);
  void PressureTendency(uint16_t a, int x, int y);
  // DrawWindBarbBold, the same way.
  void WindBarbBold(int x, int y, double direction, double speed, bool colourBySpeed, bool anchored, int orientation);

  // For tests: draw every glyph directly, and how many glyphs were copied from sprites so far.
  static void SetEnabled(bool enabled);
  static uint64_t Copies();

 private:
  enum Kind : uint8_t { kCloud, kWeather, kTendency, kBarb };
  // Copies the symbol's sprite, drawn by `draw` at an anchor with the parity of (x, y) and
  // reaching `reach` units around it, to (x, y); false where the symbol has to be drawn instead.
  bool Blit(Kind kind, uint16_t value, int x, int y, std::vector<int>& strokes, int reach,
            const std::function<void(int x, int y, QPainter&)>& draw);
  bool BlitGlyph(Kind kind, uint16_t value, int x, int y);

  QPainter& canvas_;
  bool usable_ = false;
  int ratio_ = 1;
  QPoint offset_;  // the painter's device offset
  QRect allowed_;  // device pixels a sprite may cover
  const class QImage* image_ = nullptr;
  std::vector<int> strokes_;  // a barb's points, kept for their memory
};

// Move-to / line-to drawing on a painter. QPainter has no current position, so the routines that
// draw stroke by stroke carry it here.
class PenTracer {
 public:
  explicit PenTracer(QPainter& canvas) : canvas_(canvas) {}
  QPainter& Canvas() const { return canvas_; }
  QPoint Position() const { return pos_; }
  void MoveTo(QPoint p) { pos_ = p; }
  void LineTo(QPoint p);  // a line from the current position with the painter's pen

 private:
  QPainter& canvas_;
  QPoint pos_;
};

// Angle of the barb/arrow frame in radians for a direction in degrees (where the wind or flow
// comes from) and an orientation: +1 for canvases whose y grows downward, -1 for y upward.
double FrameAngle(double direction, int orientation);

// Point (s, t) of the frame turned by `angle` and anchored at (x, y).
QPoint RotatedPoint(int s, int t, int x, int y, double angle);
// The same, and with mode 3 the tracer moves there, with mode 2 it draws a line there.
QPoint RotatedPoint(int s, int t, int mode, PenTracer& canvas, int x, int y, double angle);

// Wind barb for a direction in degrees (the wind comes from; 0 draws nothing, north is 360) and
// a speed in knots. Anchored: the shaft starts at (x, y); otherwise it is centred on (x, y) and
// set off to the feather side by the station circle's radius. colourBySpeed colours the barb by
// its speed class, otherwise it is palette 0.
void DrawWindBarb(int x, int y, QPainter& canvas, double direction, double speed, bool colourBySpeed,
                  bool anchored, int orientation, int routePoints = 0);
// The barb twice, one unit apart, with pen width 1 (50 when enlarged for a metric printout).
void DrawWindBarbBold(int x, int y, QPainter& canvas, double direction, double speed, bool colourBySpeed,
                      bool anchored, int orientation, int routePoints = 0);

// Arrow pointing the way the flow goes, its tail towards `direction`. labelMode +1/-1: wave
// height label (magnitude in decimetres, shown in half metres) with that orientation; 2: the
// magnitude in tenths (currents), orientation +1. A secondary value above 0 (the wave period) is
// written beside the head.
void DrawDirectionArrow(int x, int y, QPainter& canvas, double direction, double magnitude, double secondary,
                        bool anchored, int labelMode, int routePoints = 0);
void DrawDirectionArrowBold(int x, int y, QPainter& canvas, double direction, double magnitude,
                            double secondary, bool anchored, int labelMode, int routePoints = 0);

// Palette index of a barb coloured by speed, for its count of half barbs (1..10).
int BarbSpeedColorIndex(int halfBarbs);

// kind 3 outlined triangle, 4 filled 4x4 square, 99 filled circle of radius 2.
void DrawMarker(QPainter& canvas, int x, int y, int kind, const QColor& colour);
