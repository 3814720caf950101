#include "chart/weather_symbols.h"

#include <QFontMetrics>
#include <QImage>
#include <QLine>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <memory>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "base/app_state.h"
#include "base/formatting.h"
#include "base/rounding.h"
#include "base/settings.h"

namespace {

// The degree-to-radian constant the barbs have always been drawn with (slightly below pi/180);
// kept so that rounded barb points land where they always did.
constexpr double kDegToRad = 0.0174531;

// A speed beyond any real wind: faulty data above it draws as this speed instead of looping
// through millions of pennants.
constexpr double kMaxBarbSpeed = 5000;

QColor Pal(int index) { return QColor::fromRgb(PlotColor(index)); }

void SetPenColour(QPainter& canvas, int index) {
  QPen pen = canvas.pen();
  pen.setColor(Pal(index));
  canvas.setPen(pen);
}

// Wide pens end and join round, as the program's canvases have always drawn them.
void SetPenWidth(QPainter& canvas, double width) {
  QPen pen = canvas.pen();
  pen.setWidthF(width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  canvas.setPen(pen);
}

void SetBrushSolid(QPainter& canvas, int index) { canvas.setBrush(QBrush(Pal(index), Qt::SolidPattern)); }

// Rectangles, ellipses and pies are given by the corners of their box, the right and bottom
// edges lying just outside the figure. A Qt rectangle of one unit less in width and height covers
// exactly those pixels with a one-pixel outline.
bool BoxRect(QPoint a, QPoint b, QRect& out) {
  const int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
  const int t = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
  if (r - l < 1 || bottom - t < 1) return false;  // an empty box draws nothing
  out = QRect(l, t, r - l - 1, bottom - t - 1);
  return true;
}

void BoxRectangle(QPainter& canvas, QPoint a, QPoint b) {
  QRect r;
  if (BoxRect(a, b, r)) canvas.drawRect(r);
}

void BoxEllipse(QPainter& canvas, QPoint a, QPoint b) {
  QRect r;
  if (BoxRect(a, b, r)) canvas.drawEllipse(r);
}

double RadialDegrees(QPointF p, QPointF centre) {
  // Screen y grows downward; angles count counter-clockwise as seen.
  return std::atan2(-(p.y() - centre.y()), p.x() - centre.x()) * 180.0 / M_PI;
}

// Wedge of the ellipse in box a-b, counter-clockwise from the radial through `start` to the
// radial through `end` (the whole ellipse when both radials coincide).
void BoxPie(QPainter& canvas, QPoint a, QPoint b, QPoint start, QPoint end) {
  QRect r;
  if (!BoxRect(a, b, r)) return;
  const QPointF centre((a.x() + b.x()) / 2.0, (a.y() + b.y()) / 2.0);
  const double from = RadialDegrees(start, centre);
  double span = std::fmod(RadialDegrees(end, centre) - from, 360.0);
  if (span <= 0) span += 360.0;
  canvas.drawPie(r, int(Nearest(from * 16)), int(Nearest(span * 16)));
}

// Writes text with its top-left corner at p in palette colour `colour`; the pen is left as found.
void TextOut(QPainter& canvas, QPoint p, const QString& text, int colour) {
  const QPen old = canvas.pen();
  QPen pen = old;
  pen.setColor(Pal(colour));
  canvas.setPen(pen);
  canvas.drawText(QPoint(p.x(), p.y() + canvas.fontMetrics().ascent()), text);
  canvas.setPen(old);
}

bool MetricEnlarged(int x, int y) { return App().MetricPrintMode && (x > 1000 || y > 1000); }

// Enlargement of barbs (arrow false) and arrows on a metric printout, by the number of route
// points printed; symbols on a canvas with y upward (orientation -1) stay a fifth larger.
int MetricFactor(bool arrow, int routePoints, int orientation) {
  int k = 35;
  if (routePoints >= 3 && routePoints <= 5) k = 50;
  else if (routePoints >= 6 && routePoints <= 9) k = arrow ? 40 : 35;
  else if (routePoints >= 10 && routePoints <= 12) k = arrow ? 30 : 25;
  if (orientation > 0) k = k - k * 20 / 100;
  return k;
}

// Present-weather glyphs on the symbol box.
class Glyphs {
 public:
  Glyphs(QPainter& canvas, const SymbolBox& box) : c_(canvas), box_(box) {}

  void PastHourBracket() { Polyline({{15, 20}, {20, 20}, {20, 0}, {15, 0}}); }
  void Mist() {
    SetBrushSolid(c_, pcSilver);
    SetPenColour(c_, pcWhite);
    BoxRectangle(c_, P(-2, 10), P(20, 22));
    SetPenColour(c_, pcYellow);
    SetPenWidth(c_, 1);
    Line(0, 18, 16, 18);
    Line(0, 14, 16, 14);
  }
  void Fog() {
    Mist();
    Line(0, 10, 16, 10);
  }
  void Rain() {
    SetPenColour(c_, pcGreen);
    SetBrushSolid(c_, pcGreen);
    BoxEllipse(c_, P(6, 6), P(14, 14));
  }
  void Drizzle() {
    Rain();
    SetPenColour(c_, pcGreen);
    SetPenWidth(c_, 2);
    Polyline({{12, 11}, {11, 16}, {7, 16}});
    SetPenWidth(c_, 1);
  }
  void Snow() {
    SetPenColour(c_, pcBlue);
    Line(10, 5, 10, 15);
    Line(5, 10, 15, 10);
    Line(7, 7, 14, 14);
    Line(7, 13, 14, 6);
  }
  void Shower() {
    SetPenColour(c_, pcGreen);
    SetPenWidth(c_, 1);
    Polyline({{10, 14}, {16, 4}, {4, 4}, {10, 14}});
  }
  void Hail() {  // stands above the box, over the shower or thunderstorm below it
    SetPenColour(c_, pcGreen);
    Polyline({{7, 0}, {10, -5}, {13, 0}, {7, 0}});
  }
  void Thunderstorm() {
    SetPenColour(c_, pcRed);
    SetPenWidth(c_, 1);
    Polyline({{5, 19}, {5, 2}, {15, 2}, {10, 10}, {15, 18}, {14, 13}, {11, 16}, {15, 18}});
  }

 private:
  QPoint P(double u, double v) const { return box_.Map(u, v); }
  void Line(int u1, int v1, int u2, int v2) { c_.drawLine(P(u1, v1), P(u2, v2)); }
  void Polyline(std::initializer_list<QPoint> boxPoints) {
    QPolygon poly;
    for (const QPoint& b : boxPoints) poly << P(b.x(), b.y());
    c_.drawPolyline(poly);
  }

  QPainter& c_;
  const SymbolBox& box_;
};

}  // namespace

SymbolBox::SymbolBox(int x, int y) {
  // The scale lives in single precision in the program; rounding it the same way keeps the
  // halves of the box mapping falling to the same side.
  Scale = double(float(App().SymbolScale));
  const int half = int(Nearest(10 * Scale));
  X0 = x - half;
  Y0 = y - half;
}

QPoint SymbolBox::Map(double u, double v) const {
  return QPoint(int(Nearest(u * Scale + X0)), int(Nearest(v * Scale + Y0)));
}

void PenTracer::LineTo(QPoint p) {
  canvas_.drawLine(pos_, p);
  pos_ = p;
}

// ---------------------------------------------------------------------------------------------
// Cloud cover

void DrawCloudCover(uint16_t cover, int x, int y, QPainter& canvas) {
  const SymbolBox box(x, y);
  const QColor savedBrush = canvas.brush().color();
  auto P = [&](double u, double v) { return box.Map(u, v); };
  auto circle = [&] { BoxEllipse(canvas, P(0, 0), P(20, 20)); };
  auto rect = [&](int u1, int v1, int u2, int v2) { BoxRectangle(canvas, P(u1, v1), P(u2, v2)); };
  auto pie = [&](int su, int sv, int eu, int ev) { BoxPie(canvas, P(0, 0), P(20, 20), P(su, sv), P(eu, ev)); };
  const auto upperRightQuarter = [&] { pie(20, 10, 10, 0); };
  const auto rightHalf = [&] { pie(10, 20, 10, 0); };

  SetBrushSolid(canvas, pcWhite);
  circle();  // outlined with the caller's pen
  SetBrushSolid(canvas, pcBlack);
  switch (cover) {
    case 1: rect(8, 0, 12, 20); break;
    case 2: upperRightQuarter(); break;
    case 3:
      upperRightQuarter();
      rect(9, 0, 11, 20);
      break;
    case 4: rightHalf(); break;
    case 5:
      rightHalf();
      rect(0, 9, 10, 11);
      break;
    case 6: pie(0, 10, 10, 0); break;  // all but the upper-left quarter
    case 7:
      circle();
      SetBrushSolid(canvas, pcWhite);
      rect(7, 0, 12, 20);
      break;
    case 8: circle(); break;
    case 9:  // sky obscured
      SetPenWidth(canvas, 2);
      canvas.drawLine(P(4, 3), P(16, 15));
      canvas.drawLine(P(3, 16), P(16, 3));
      SetPenWidth(canvas, 1);
      break;
    case 10:  // missing: a filled cross
      rect(8, 0, 11, 20);
      rect(0, 8, 20, 11);
      break;
    default: break;  // 0 and unknown codes: the empty circle
  }
  canvas.setBrush(QBrush(savedBrush, Qt::SolidPattern));
}

// ---------------------------------------------------------------------------------------------
// Present weather

void DrawPresentWeather(uint16_t ww, int x, int y, QPainter& canvas) {
  const QColor savedBrush = canvas.brush().color();
  canvas.setBrush(QBrush(savedBrush, Qt::SolidPattern));
  const SymbolBox box(x, y);
  SetPenWidth(canvas, 1);
  Glyphs g(canvas, box);

  if (ww == 5 || (ww >= 10 && ww <= 12)) {
    g.Mist();
  } else if (ww == 17) {
    g.Thunderstorm();
  } else if (ww >= 20 && ww <= 29 && ww != 24) {  // during the past hour
    g.PastHourBracket();
    switch (ww) {
      case 20: g.Drizzle(); break;
      case 21: case 23: g.Rain(); break;
      case 22: g.Snow(); break;
      case 25: case 26: case 27: g.Shower(); break;
      case 28: g.Fog(); break;
      case 29: g.Thunderstorm(); break;
      default: break;
    }
  } else if (ww >= 40 && ww <= 49) {
    g.Fog();
  } else if (ww >= 50 && ww <= 59) {
    g.Drizzle();
  } else if (ww >= 60 && ww <= 69) {
    g.Rain();
  } else if (ww >= 70 && ww <= 78) {
    g.Snow();
  } else if (ww >= 79 && ww <= 86) {
    g.Shower();
  } else if (ww >= 87 && ww <= 90) {
    g.Hail();
    g.Shower();
  } else if (ww == 91 || ww == 92 || ww == 95 || ww == 98) {
    g.Thunderstorm();
  } else if (ww == 93 || ww == 94 || ww == 96 || ww == 97 || ww == 99) {
    g.Hail();
    g.Thunderstorm();
  }

  SetPenWidth(canvas, 1);
  canvas.setBrush(QBrush(savedBrush, Qt::SolidPattern));
  SetPenColour(canvas, pcBlack);
}

// ---------------------------------------------------------------------------------------------
// Pressure tendency

void DrawPressureTendency(uint16_t a, int x, int y, QPainter& canvas) {
  const SymbolBox box(x, y);
  SetPenWidth(canvas, 1);
  PenTracer pen(canvas);
  auto P = [&](int u, int v) { return box.Map(u, v); };
  auto rising = [&] {
    SetPenColour(canvas, pcBlue);
    pen.MoveTo(P(5, 20));
    pen.LineTo(P(15, 5));
  };
  auto falling = [&] {
    SetPenColour(canvas, pcRed);
    pen.MoveTo(P(5, 5));
    pen.LineTo(P(15, 20));
  };
  switch (a) {
    case 0: rising(); pen.LineTo(P(20, 10)); break;
    case 1: rising(); pen.LineTo(P(20, 5)); break;
    case 2: rising(); break;
    case 3:
      rising();
      pen.MoveTo(P(0, 15));
      pen.LineTo(P(5, 20));
      break;
    case 4:
      SetPenColour(canvas, pcBlack);
      pen.MoveTo(P(2, 10));
      pen.LineTo(P(18, 10));
      break;
    case 5: falling(); pen.LineTo(P(20, 15)); break;
    case 6: falling(); pen.LineTo(P(20, 20)); break;
    case 7: falling(); break;
    case 8:
      falling();
      pen.MoveTo(P(0, 10));
      pen.LineTo(P(5, 5));
      break;
    default: break;
  }
  SetPenWidth(canvas, 1);
  SetPenColour(canvas, pcBlack);
}

// ---------------------------------------------------------------------------------------------
// Sprites of the glyphs

namespace {

std::atomic<bool> g_spritesEnabled{true};
std::atomic<uint64_t> g_spriteCopies{0};

// Everything that sets a glyph's pixels: the glyph, the scale, the parity of its anchor (the
// halves of the box mapping round to the even side), the device ratio and the caller's pen, which
// outlines the station circle and draws the past-hour bracket. The brush is not among them: every
// glyph sets its own before it fills.
struct SpriteKey {
  uint8_t kind = 0, parity = 0, ratio = 1, penStyle = 0, cap = 0, join = 0, cosmetic = 0;
  uint16_t value = 0;
  float scale = 0;
  uint64_t penColour = 0;  // 16 bits a channel, as the raster engine takes it
  double penWidth = 0, miterLimit = 0;
  std::vector<int> strokes;  // a barb's moves and lines, relative to its anchor
  bool operator==(const SpriteKey&) const = default;
};

struct SpriteKeyHash {
  size_t operator()(const SpriteKey& k) const noexcept {
    uint64_t h = 14695981039346656037u;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211u; };
    mix(k.kind | k.parity << 8 | k.ratio << 16 | k.penStyle << 24 | uint64_t(k.cap) << 32 | uint64_t(k.join) << 40 |
        uint64_t(k.cosmetic) << 48);
    mix(k.value | uint64_t(std::bit_cast<uint32_t>(k.scale)) << 16);
    mix(k.penColour);
    mix(std::bit_cast<uint64_t>(k.penWidth));
    mix(std::bit_cast<uint64_t>(k.miterLimit));
    for (const int v : k.strokes) mix(uint32_t(v));
    return size_t(h);
  }
};

struct Sprite {
  QImage image;  // null: the glyph sets no pixel
  int anchor = 0;  // where the glyph's anchor (of even parity) lies in the sprite, both ways
  int side = 0;    // the sprite's size in the painter's units
  QRect set;       // the part of the sprite the glyph sets, in the painter's units
  bool whole = true;
  // The set pixels as runs along the rows of `image`, where every pixel is either set opaquely or
  // not at all (always, with an opaque pen on an unsmoothed painter): those are copied as they are.
  struct Run {
    int x, y, length, first;  // first: its first pixel in `pixels`
  };
  std::vector<Run> runs;
  std::vector<QRgb> pixels;
  bool opaque = false;
};

std::mutex g_spriteMutex;
std::unordered_map<SpriteKey, std::shared_ptr<const Sprite>, SpriteKeyHash> g_sprites;

// Draws the symbol with its anchor at (x, y), `reach` units around it at most.
Sprite RenderSprite(const SpriteKey& key, const QPen& pen, const QBrush& brush, int reach,
                    const std::function<void(int x, int y, QPainter&)>& draw) {
  Sprite sprite;
  sprite.anchor = reach + int(std::ceil(key.penWidth)) + 4;
  sprite.anchor += sprite.anchor % 2;
  sprite.side = 2 * sprite.anchor + 2;
  QImage image(sprite.side * key.ratio, sprite.side * key.ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(key.ratio);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setPen(pen);
    painter.setBrush(brush);
    draw(sprite.anchor + (key.parity & 1), sprite.anchor + (key.parity >> 1), painter);
  }
  // Only the pixels the glyph sets are kept (in whole units), the rest would be copied for nothing.
  int left = image.width(), right = -1, top = image.height(), bottom = -1;
  for (int row = 0; row < image.height(); ++row) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
    for (int col = 0; col < image.width(); ++col)
      if (line[col] != 0) {
        left = std::min(left, col);
        right = std::max(right, col);
        top = std::min(top, row);
        bottom = row;
      }
  }
  if (right < 0) return sprite;
  // A glyph that reaches the sprite's edge (a very wide pen) is always drawn.
  sprite.whole = left > 0 && top > 0 && right < image.width() - 1 && bottom < image.height() - 1;
  const int k = key.ratio;
  const QRect units(left / k, top / k, right / k - left / k + 1, bottom / k - top / k + 1);
  sprite.image = image.copy(units.x() * k, units.y() * k, units.width() * k, units.height() * k);
  sprite.image.setDevicePixelRatio(k);
  sprite.set = units;
  sprite.opaque = true;
  for (int row = 0; row < sprite.image.height() && sprite.opaque; ++row) {
    const QRgb* line = reinterpret_cast<const QRgb*>(sprite.image.constScanLine(row));
    for (int col = 0; col < sprite.image.width(); ++col) {
      if (qAlpha(line[col]) != 0 && qAlpha(line[col]) != 255) {
        sprite.opaque = false;
        break;
      }
      if (qAlpha(line[col]) == 0) continue;
      if (!sprite.runs.empty() && sprite.runs.back().y == row && sprite.runs.back().x + sprite.runs.back().length == col)
        ++sprite.runs.back().length;
      else
        sprite.runs.push_back({col, row, 1, int(sprite.pixels.size())});
      sprite.pixels.push_back(line[col]);
    }
  }
  return sprite;
}

}  // namespace

void SymbolSprites::SetEnabled(bool enabled) { g_spritesEnabled = enabled; }
uint64_t SymbolSprites::Copies() { return g_spriteCopies; }

SymbolSprites::SymbolSprites(QPainter& canvas) : canvas_(canvas) {
  if (!g_spritesEnabled) return;
  const QPaintEngine* engine = canvas.paintEngine();
  const QPaintDevice* device = canvas.device();
  if (!engine || engine->type() != QPaintEngine::Raster || !device || device->devType() != QInternal::Image) return;
  const QImage::Format format = static_cast<const QImage*>(device)->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return;
  if (canvas.testRenderHint(QPainter::Antialiasing)) return;
  const QTransform t = canvas.deviceTransform();
  const double k = t.m11();
  if (t.type() > QTransform::TxScale || t.m22() != k || k < 1 || k > 4 || k != std::floor(k) ||
      t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()) || std::fabs(t.dx()) > 1e6 ||
      std::fabs(t.dy()) > 1e6)
    return;
  ratio_ = int(k);
  offset_ = QPoint(int(t.dx()), int(t.dy()));
  image_ = static_cast<const QImage*>(device);
  allowed_ = image_->rect();
  if (canvas.hasClipping()) {
    const QRegion clip = canvas.clipRegion();
    if (clip.rectCount() != 1) return;
    // A pixel's margin against clips given in fractions of a unit.
    allowed_ &= t.mapRect(clip.boundingRect()).adjusted(1, 1, -1, -1);
  }
  usable_ = !allowed_.isEmpty();
}

bool SymbolSprites::Blit(Kind kind, uint16_t value, int x, int y, std::vector<int>& strokes, int reach,
                         const std::function<void(int x, int y, QPainter&)>& draw) {
  if (!usable_ || canvas_.opacity() != 1 || canvas_.compositionMode() != QPainter::CompositionMode_SourceOver)
    return false;
  const float scale = float(App().SymbolScale);
  const QPen& pen = canvas_.pen();
  const QColor colour = pen.color();
  if (!(scale > 0 && scale <= 20) || pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern ||
      colour.alpha() != 255 || !(pen.widthF() >= 0 && pen.widthF() <= 8) || std::abs(x) > (1 << 20) ||
      std::abs(y) > (1 << 20))
    return false;
  SpriteKey key;
  key.kind = kind;
  key.value = value;
  key.scale = scale;
  key.parity = uint8_t((x & 1) | (y & 1) << 1);
  key.ratio = uint8_t(ratio_);
  key.penStyle = uint8_t(pen.style());
  key.cap = uint8_t(pen.capStyle() >> 4);
  key.join = uint8_t(pen.joinStyle() >> 6);
  key.cosmetic = pen.isCosmetic();
  key.penColour = colour.rgba64();
  key.penWidth = pen.widthF();
  key.miterLimit = pen.miterLimit();
  key.strokes = std::move(strokes);
  std::shared_ptr<const Sprite> found;
  {
    std::lock_guard lock(g_spriteMutex);
    auto it = g_sprites.find(key);
    if (it == g_sprites.end()) {
      if (g_sprites.size() > 4096) g_sprites.clear();
      const QBrush brush = canvas_.brush();
      it = g_sprites.emplace(key, std::make_shared<const Sprite>(RenderSprite(key, pen, brush, reach, draw))).first;
    }
    found = it->second;
  }
  strokes = std::move(key.strokes);
  const Sprite& sprite = *found;
  // The sprite's anchor has the parity of (x, y); its top-left corner lands on whole units. The
  // pixels it sets, and two more around them, lie within the clip: no line of the drawing is cut.
  if (!sprite.whole) return false;
  const QPoint corner(x - sprite.anchor - (x & 1), y - sprite.anchor - (y & 1));
  const QRect set = sprite.image.isNull() ? QRect(0, 0, sprite.side, sprite.side) : sprite.set;
  const QRect device((corner + set.topLeft()) * ratio_ + offset_, set.size() * ratio_);
  if (!allowed_.contains(device.adjusted(-2, -2, 2, 2))) return false;
  if (sprite.opaque && image_) {
    // The raster engine writes into the image's own pixels as it paints; so do the runs.
    uchar* bits = const_cast<uchar*>(image_->constBits());
    const qsizetype stride = image_->bytesPerLine();
    for (const Sprite::Run& run : sprite.runs) {
      const QRgb* from = sprite.pixels.data() + run.first;
      QRgb* to = reinterpret_cast<QRgb*>(bits + (device.y() + run.y) * stride) + device.x() + run.x;
      for (int i = 0; i < run.length; ++i) to[i] = from[i];  // a few pixels: no call to memcpy
    }
  } else if (!sprite.image.isNull()) {
    canvas_.drawImage(corner + sprite.set.topLeft(), sprite.image);
  }
  g_spriteCopies.fetch_add(1, std::memory_order_relaxed);
  return true;
}

bool SymbolSprites::BlitGlyph(Kind kind, uint16_t value, int x, int y) {
  // The glyph box reaches from 2 units left of and 5 above its corner to 22 units right and below;
  // the corner lies 10 units up and left of the anchor.
  const int reach = int(std::ceil(16 * double(float(App().SymbolScale))));
  std::vector<int> none;
  return Blit(kind, value, x, y, none, reach, [kind, value](int ax, int ay, QPainter& painter) {
    if (kind == kCloud) DrawCloudCover(value, ax, ay, painter);
    else if (kind == kWeather) DrawPresentWeather(value, ax, ay, painter);
    else DrawPressureTendency(value, ax, ay, painter);
  });
}

void SymbolSprites::CloudCover(uint16_t cover, int x, int y) {
  const QColor savedBrush = canvas_.brush().color();
  if (!BlitGlyph(kCloud, cover, x, y)) return DrawCloudCover(cover, x, y, canvas_);
  if (cover == 9) SetPenWidth(canvas_, 1);
  canvas_.setBrush(QBrush(savedBrush, Qt::SolidPattern));
}

void SymbolSprites::PresentWeather(uint16_t ww, int x, int y) {
  const QColor savedBrush = canvas_.brush().color();
  // The pen's width is part of the drawing: the glyph starts by setting it.
  const QPen callers = canvas_.pen();
  SetPenWidth(canvas_, 1);
  if (!BlitGlyph(kWeather, ww, x, y)) {
    canvas_.setPen(callers);
    return DrawPresentWeather(ww, x, y, canvas_);
  }
  canvas_.setBrush(QBrush(savedBrush, Qt::SolidPattern));
  SetPenColour(canvas_, pcBlack);
}

void SymbolSprites::PressureTendency(uint16_t a, int x, int y) {
  const QPen callers = canvas_.pen();
  SetPenWidth(canvas_, 1);
  if (!BlitGlyph(kTendency, a, x, y)) {
    canvas_.setPen(callers);
    return DrawPressureTendency(a, x, y, canvas_);
  }
  SetPenColour(canvas_, pcBlack);
}

// ---------------------------------------------------------------------------------------------
// Rotated frame

double FrameAngle(double direction, int orientation) {
  double phi = 450.0 - direction;
  if (phi > 360) phi -= 360;
  return -phi * kDegToRad * orientation;
}

namespace {

// The frame of one barb or arrow: the cosine and sine of its angle once for all its points.
struct TurnedFrame {
  TurnedFrame(int x, int y, double angle) : x(x), y(y), c(std::cos(angle)), sn(std::sin(angle)) {}
  QPoint At(int s, int t) const { return QPoint(x + int(Nearest(s * c + t * sn)), y - int(Nearest(-s * sn + t * c))); }
  // With mode 3 the tracer moves to the point, with mode 2 it draws a line there.
  QPoint Trace(int s, int t, int mode, PenTracer& tracer) const {
    const QPoint p = At(s, t);
    if (mode == 3) tracer.MoveTo(p);
    else if (mode == 2) tracer.LineTo(p);
    return p;
  }
  int x, y;
  double c, sn;
};

}  // namespace

QPoint RotatedPoint(int s, int t, int x, int y, double angle) { return TurnedFrame(x, y, angle).At(s, t); }

QPoint RotatedPoint(int s, int t, int mode, PenTracer& canvas, int x, int y, double angle) {
  return TurnedFrame(x, y, angle).Trace(s, t, mode, canvas);
}

// ---------------------------------------------------------------------------------------------
// Wind barb

int BarbSpeedColorIndex(int halfBarbs) {
  static const int colours[] = {pcBlack, pcBlack, pcBlack, pcGreen, pcGreen, pcOlive,
                                pcTeal,  pcBlue,  pcPurple, pcRed,  pcRed};
  return colours[std::clamp(halfBarbs, 0, 10)];
}

namespace {

// The half barbs of a speed as the barb draws them (at least one).
int HalfBarbs(double speed) {
  const int m = int(Nearest(std::min(speed, kMaxBarbSpeed) / 5));
  return m == 0 ? 1 : m;
}

int BarbColour(double speed, bool colourBySpeed) {
  return colourBySpeed ? BarbSpeedColorIndex(std::min(HalfBarbs(speed), 10)) : pcBlack;
}

// The points of a barb anchored at (x, y), each handed to step(point, mode) with mode 3 (move
// there) or 2 (a line there). f doubles the barb for the sequence display, k enlarges it on a
// metric printout.
template <class Step>
void TraceBarb(int x, int y, double direction, double speed, bool anchored, int orientation, int f, int k,
               Step&& step) {
  const int shaft = 25 * f * k;                 // L
  const int feather = 8 * orientation * f * k;  // F, towards the feather side
  const int spacing = 4 * f * k;                // S
  const double circleOffset = 10 * double(float(App().SymbolScale)) * f;  // R
  int m = HalfBarbs(speed);
  const int mc = std::min(m, 10);
  int s0 = 0, t0 = 0;
  if (!anchored) {
    s0 = -(shaft / 2);
    t0 = -int(Nearest(circleOffset)) * orientation;
  }
  const TurnedFrame frame(x, y, FrameAngle(direction, orientation));
  auto at = [&](int s, int t, int mode) { step(frame.At(s, t), mode); };

  at(s0, t0, 3);
  int s = s0 + shaft;
  at(s, t0, 2);
  // Feathers from the outer end inward: pennants (50 kt), full barbs (10 kt), a half barb.
  while (m > 0) {
    at(s, t0, 3);
    if (m == 1) {
      if (mc == 1) {  // a lone half barb is set in from the tip
        s -= spacing;
        at(s, t0, 3);
      }
      at(s + spacing / 2, t0 - feather + feather / 2, 2);
      m -= 1;
    } else if (m <= 9) {
      at(s + spacing, t0 - feather, 2);
      s -= spacing;
      m -= 2;
    } else {
      at(s, t0 - feather, 2);
      at(s - 1, t0 - orientation, 2);
      at(s + 1 - spacing, t0 - orientation, 2);
      at(s, t0 - feather, 2);
      s -= spacing;
      at(s, t0, 2);
      m -= 10;
      s -= m >= 10 ? 1 : spacing;  // pennants follow each other closely
    }
  }
}

bool SequenceBarbs() { return App().SequenceRunning && Config().Felddarstellung; }

}  // namespace

void DrawWindBarb(int x, int y, QPainter& canvas, double direction, double speed, bool colourBySpeed,
                  bool anchored, int orientation, int routePoints) {
  // The sequence display shows its fields with barbs of double size and line width. The
  // caller's width comes back at the end, so that repeated barbs do not grow ever wider.
  int f = 1;
  const double callerWidth = canvas.pen().widthF();
  if (SequenceBarbs()) {
    f = 2;
    SetPenWidth(canvas, callerWidth * 2);
  }
  const int k = MetricEnlarged(x, y) ? MetricFactor(false, routePoints, orientation) : 1;
  if (direction > 0 && speed > 0.5) {
    SetPenColour(canvas, BarbColour(speed, colourBySpeed));
    PenTracer pen(canvas);
    TraceBarb(x, y, direction, speed, anchored, orientation, f, k, [&pen](QPoint p, int mode) {
      if (mode == 3) pen.MoveTo(p);
      else pen.LineTo(p);
    });
    SetPenColour(canvas, pcBlack);
  }
  if (f == 2) SetPenWidth(canvas, callerWidth);
}

void DrawWindBarbBold(int x, int y, QPainter& canvas, double direction, double speed, bool colourBySpeed,
                      bool anchored, int orientation, int routePoints) {
  SetPenWidth(canvas, MetricEnlarged(x, y) ? 50 : 1);
  canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
  DrawWindBarb(x, y, canvas, direction, speed, colourBySpeed, anchored, orientation, routePoints);
  DrawWindBarb(x + 1, y, canvas, direction, speed, colourBySpeed, anchored, orientation, routePoints);
  SetPenWidth(canvas, 1);
}

// ---------------------------------------------------------------------------------------------
// Direction arrow

void DrawDirectionArrow(int x, int y, QPainter& canvas, double direction, double magnitude, double secondary,
                        bool anchored, int labelMode, int routePoints) {
  const bool tenths = labelMode == 2;
  const int orientation = tenths ? 1 : labelMode;
  int shaft = 25, head = 6, halfWidth = 3;
  const double circleOffset = 10 * double(float(App().SymbolScale));
  const bool metric = MetricEnlarged(x, y);
  if (metric) {
    const int k = MetricFactor(true, routePoints, orientation);
    shaft *= k;
    head *= k;
    halfWidth *= k;
  }
  if (!(direction > 0 && magnitude > 0.5)) return;

  int s0 = 0, t0 = 0;
  if (!anchored) {
    s0 = shaft / 2;
    t0 = -int(Nearest(circleOffset)) * orientation;
  }
  PenTracer pen(canvas);
  const TurnedFrame frame(x, y, FrameAngle(direction, orientation));
  auto at = [&](int s, int t, int mode) { return frame.Trace(s, t, mode, pen); };

  at(s0, t0, 3);
  const int s1 = s0 - shaft;  // the tip, away from the direction given
  SetPenColour(canvas, pcBlack);
  at(s1, t0, 2);
  at(s1, t0, 3);
  at(s1 + head, t0 + halfWidth, 2);
  at(s1 + head, t0 - halfWidth, 3);
  at(s1, t0, 2);

  if (!metric) {  // the printouts write their numbers in table columns instead
    const QString text = tenths ? FloatStr(magnitude * 0.1, 3, 1) : WaveHeightText(int(Nearest(magnitude)));
    const QFontMetrics fm = canvas.fontMetrics();
    TextOut(canvas, frame.At(fm.horizontalAdvance(text) / 3, 0), text, pcRed);
    SetPenColour(canvas, pcBlack);
    const int h = std::abs(fm.height()) / 2;
    const QPoint p = at(s1, t0 + h, 3);
    if (secondary > 0) TextOut(canvas, p + QPoint(4, 4), QString::number(Nearest(secondary)), pcBlue);
  }
  SetPenColour(canvas, pcBlack);
}

void DrawDirectionArrowBold(int x, int y, QPainter& canvas, double direction, double magnitude,
                            double secondary, bool anchored, int labelMode, int routePoints) {
  canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (MetricEnlarged(x, y)) SetPenWidth(canvas, 50);
  DrawDirectionArrow(x, y, canvas, direction, magnitude, secondary, anchored, labelMode, routePoints);
  DrawDirectionArrow(x + 1, y, canvas, direction, magnitude, secondary, anchored, labelMode, routePoints);
  SetPenWidth(canvas, 1);
}

void DrawMarker(QPainter& canvas, int x, int y, int kind, const QColor& colour) {
  canvas.setPen(QPen(colour, 1));
  canvas.setBrush(colour);
  switch (kind) {
    case 3: {
      canvas.setBrush(Qt::NoBrush);
      const QPoint pts[] = {{x - 4, y + 2}, {x + 4, y + 2}, {x, y - 4}};
      canvas.drawPolygon(pts, 3);
      break;
    }
    case 4:
      canvas.drawRect(QRect(x, y, 4, 4));
      break;
    case 99:
      canvas.drawEllipse(QPoint(x, y), 2, 2);
      break;
    default:
      break;
  }
  canvas.setPen(QPen(Qt::black, 1));
  canvas.setBrush(Qt::NoBrush);
}

// ---------------------------------------------------------------------------------------------
// Sprites of the barbs

void SymbolSprites::WindBarbBold(int x, int y, double direction, double speed, bool colourBySpeed, bool anchored,
                                 int orientation) {
  // Barbs of printouts, of the sequence display, without wind or of storms beyond 200 kt are drawn.
  if (!usable_ || App().MetricPrintMode || SequenceBarbs() || !(direction > 0 && speed > 0.5) ||
      HalfBarbs(speed) > 40)
    return DrawWindBarbBold(x, y, canvas_, direction, speed, colourBySpeed, anchored, orientation);
  SetPenWidth(canvas_, 1);
  canvas_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The pixels follow from the barb's points, which are whole numbers relative to the anchor: one
  // sprite serves every barb of the same points, colour and pen.
  strokes_.clear();
  int reach = 0;
  TraceBarb(0, 0, direction, speed, anchored, orientation, 1, 1, [&](QPoint p, int mode) {
    strokes_.insert(strokes_.end(), {mode, p.x(), p.y()});
    reach = std::max({reach, std::abs(p.x()) + 1, std::abs(p.y())});
  });
  const int colour = BarbColour(speed, colourBySpeed);
  // One reference in the drawing's closure keeps it within the function object.
  const struct {
    double direction, speed;
    bool colourBySpeed, anchored;
    int orientation;
  } barb{direction, speed, colourBySpeed, anchored, orientation};
  if (!Blit(kBarb, uint16_t(colour), x, y, strokes_, reach, [&barb](int ax, int ay, QPainter& painter) {
        DrawWindBarbBold(ax, ay, painter, barb.direction, barb.speed, barb.colourBySpeed, barb.anchored,
                         barb.orientation);
      }))
    return DrawWindBarbBold(x, y, canvas_, direction, speed, colourBySpeed, anchored, orientation);
  SetPenColour(canvas_, pcBlack);
  SetPenWidth(canvas_, 1);
}
