// osmara-tool symbols: a reference sheet of every weather symbol the plots draw, drawn by the
// program's own symbol routines on white, for checking them by eye.
#include <QFont>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <algorithm>

#include "base/app_state.h"
#include "base/rounding.h"
#include "chart/weather_symbols.h"
#include "command.h"

namespace {

// Outer border of the sheet; row labels and headings start at this x.
constexpr int kMargin = 24;
// Width kept free left of the cells for row labels such as "10-19" or "45°"; every cell column
// starts at x0 = kMargin + kLabelColumn.
constexpr int kLabelColumn = 70;

// Cell sizes for one symbol scale, filled by Layout; the defaults are overwritten there except
// barbCell, which stays 64 at every scale.
struct Sheet {
  double scale = 1;
  int glyphCell = 48;    // cloud cover, weather and tendency cells
  int barbCell = 64;     // barbs and arrows keep their size at any symbol scale
  int stationCell = 64;  // circle and centred barb together
  int width = 0;
};

// Grows the glyph and station cells with the symbol box and sizes the width for the widest row: 27
// barb or station columns (0 to 130 kt in 5 kt steps) or 11 cloud-cover glyphs. If box is 20,
// glyphCell = max(48, 50) = 50, stationCell = max(64, 64) = 64, and width = 48 + 70 + max(1728,
// 1728, 550) = 1846.
Sheet Layout(double scale) {
  Sheet s;
  s.scale = scale;
  // The floors of 48 and 64 keep the cells from shrinking below their defaults at scales under 1.
  const int box = int(Nearest(20 * scale));
  s.glyphCell = std::max(48, box + 30);
  s.stationCell = std::max(64, box + 44);
  s.width = 2 * kMargin + kLabelColumn + std::max({27 * s.barbCell, 27 * s.stationCell, 11 * s.glyphCell});
  return s;
}

// x is the centre of the text unless AlignLeft is given, when it is the left edge; y is the top of
// the text, turned into a baseline by adding the ascent.
void Label(QPainter& p, int x, int y, const QString& text, Qt::Alignment align = Qt::AlignHCenter) {
  p.save();
  p.setPen(Qt::black);
  const QFontMetrics fm = p.fontMetrics();
  const int w = fm.horizontalAdvance(text);
  const int left = align == Qt::AlignHCenter ? x - w / 2 : x;
  p.drawText(QPoint(left, y + fm.ascent()), text);
  p.restore();
}

// Draws a bold heading two points larger with its top at y and returns the y of the content below
// it, 8 px under the heading's line height. The height is read while the bold font is still set,
// before restore.
int Heading(QPainter& p, int y, const QString& text) {
  p.save();
  QFont f = p.font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 2);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(QPoint(kMargin, y + p.fontMetrics().ascent()), text);
  const int h = p.fontMetrics().height();
  p.restore();
  return y + h + 8;
}

// Draws the sheet; with `painter` null only the height is worked out.
int DrawSheet(QPainter* painter, const Sheet& s) {
  // Without a painter, a painter on a 1×1 scratch image supplies the same font metrics, so the
  // measuring pass advances y exactly as the drawing pass does.
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter measure;
  QPainter& p = painter ? *painter : measure;
  if (!painter) measure.begin(&scratch);
  p.setFont(QFont("Arial", 8));
  const int textHeight = p.fontMetrics().height();
  // Every drawing call is gated on draw, but every y advance is not; keep new advances outside the
  // draw checks or the measured height and the drawn sheet drift apart.
  const bool draw = painter != nullptr;
  const int x0 = kMargin + kLabelColumn;
  int y = kMargin;

  if (draw) {
    QFont title("Arial", 14, QFont::Bold);
    p.save();
    p.setFont(title);
    p.drawText(QPoint(kMargin, y + p.fontMetrics().ascent()), "Weather symbols");
    p.restore();
  }
  // The title takes a fixed 34 px, not its measured font height.
  y += 34;
  if (draw) Label(p, kMargin, y, QString("symbol scale %1").arg(s.scale), Qt::AlignLeft);
  y += textHeight + 16;

  // Cloud cover.
  y = Heading(p, y, "Cloud cover N in eighths (9 sky obscured, 10 missing)");
  // Eleven cells, 0 to 10, matching the 11 glyph columns counted in Layout.
  for (int n = 0; n <= 10 && draw; ++n) {
    const int cx = x0 + n * s.glyphCell + s.glyphCell / 2, cy = y + s.glyphCell / 2;
    p.setPen(Qt::black);
    DrawCloudCover(uint16_t(n), cx, cy, p);
    Label(p, cx, y + s.glyphCell, QString::number(n));
  }
  y += s.glyphCell + textHeight + 20;

  // Present weather, ten codes to a row.
  y = Heading(p, y, "Present weather ww");
  // Ten rows of ten codes, 0 to 99; each row is glyphCell + textHeight tall, since the code number
  // sits just under the glyph.
  for (int row = 0; row < 10; ++row) {
    const int rowTop = y + row * (s.glyphCell + textHeight);
    if (draw) Label(p, kMargin, rowTop + s.glyphCell / 2 - textHeight / 2, QString("%1-%2").arg(row * 10).arg(row * 10 + 9), Qt::AlignLeft);
    for (int col = 0; col < 10 && draw; ++col) {
      const int ww = row * 10 + col;
      const int cx = x0 + col * s.glyphCell + s.glyphCell / 2, cy = rowTop + s.glyphCell / 2;
      p.setPen(Qt::black);
      DrawPresentWeather(uint16_t(ww), cx, cy, p);
      Label(p, cx, rowTop + s.glyphCell - 4, QString::number(ww));
    }
  }
  // Advances past all ten rows at once, matching rowTop of each row.
  y += 10 * (s.glyphCell + textHeight) + 16;

  // Pressure tendency.
  y = Heading(p, y, "Pressure tendency a");
  // Nine tendency codes, 0 to 8.
  for (int a = 0; a <= 8 && draw; ++a) {
    const int cx = x0 + a * s.glyphCell + s.glyphCell / 2, cy = y + s.glyphCell / 2;
    DrawPressureTendency(uint16_t(a), cx, cy, p);
    Label(p, cx, y + s.glyphCell, QString::number(a));
  }
  y += s.glyphCell + textHeight + 20;

  // Barbs anchored at the station point, by direction and speed.
  y = Heading(p, y, "Wind barbs at the station, coloured by speed (direction the wind comes from, kt)");
  // Column header of speeds 0, 5, …, 130 kt above the barb rows, centred on the same columns.
  for (int k = 0; k <= 26 && draw; ++k)
    Label(p, x0 + k * s.barbCell + s.barbCell / 2, y, QString::number(5 * k));
  y += textHeight + 4;
  // One barb row per direction, each barbCell tall; north is written 360.
  const int directions[] = {360, 45, 90, 135, 180, 225, 270, 315};
  for (int d : directions) {
    if (draw) {
      Label(p, kMargin, y + s.barbCell / 2 - textHeight / 2, QString("%1\u00B0").arg(d), Qt::AlignLeft);
      for (int k = 0; k <= 26; ++k) {
        const int cx = x0 + k * s.barbCell + s.barbCell / 2, cy = y + s.barbCell / 2;
        DrawWindBarbBold(cx, cy, p, d, 5 * k, true, true, 1);
      }
    }
    y += s.barbCell;
  }
  y += 16;

  // The station model: barb centred beside the cloud-cover circle.
  y = Heading(p, y, "Station model: circle and centred barb (from 315\u00B0, kt)");
  for (int k = 0; k <= 26 && draw; ++k) {
    const int cx = x0 + k * s.stationCell + s.stationCell / 2, cy = y + s.stationCell / 2;
    p.setPen(Qt::black);
    // Cloud cover cycles 0 to 8 across the 27 columns, so 9 and 10 never appear in this row.
    DrawCloudCover(uint16_t(k % 9), cx, cy, p);
    DrawWindBarbBold(cx, cy, p, 315, 5 * k, true, false, 1);
    Label(p, cx, y + s.stationCell, QString::number(5 * k));
  }
  y += s.stationCell + textHeight + 20;

  // Wave and current arrows with the labels they carry on the map.
  struct Arrow {
    // Direction in degrees; for currents the direction the flow goes to.
    int direction;
    // Currents carry period -9, and their label shows no period.
    double magnitude, period;
  };
  const Arrow waves[] = {{360, 4, 3}, {45, 9, 4},   {90, 14, 5},  {135, 20, 6},
                         {180, 25, 7}, {225, 31, 8}, {270, 40, 9}, {315, 55, 11}};
  const Arrow currents[] = {{0, 3, -9},   {45, 7, -9},   {90, 12, -9},  {135, 15, -9},
                            {180, 20, -9}, {225, 25, -9}, {270, 31, -9}, {315, 40, -9}};
  // At least 110 px; with barbCell 64, 64 + 40 = 104 gives way to 110. Eight arrows then take 880
  // px, within the sheet width.
  const int arrowCell = std::max(110, s.barbCell + 40);
  y = Heading(p, y, "Wind waves: from direction, height in m (red), period in s (blue)");
  for (int i = 0; i < 8 && draw; ++i) {
    const Arrow& a = waves[i];
    // Arrow centre 40 px below the heading and label at 82 px, so each arrow section is 82 +
    // textHeight + 20 px tall.
    const int cx = x0 + i * arrowCell + arrowCell / 2, cy = y + 40;
    DrawDirectionArrowBold(cx, cy, p, a.direction, a.magnitude, a.period, true, 1);
    Label(p, cx, y + 82, QString("from %1\u00B0 %2 dm %3 s").arg(a.direction).arg(a.magnitude).arg(a.period));
  }
  y += 82 + textHeight + 20;
  y = Heading(p, y, "Currents: flowing towards, speed in kt (red)");
  for (int i = 0; i < 8 && draw; ++i) {
    const Arrow& a = currents[i];
    const int cx = x0 + i * arrowCell + arrowCell / 2, cy = y + 40;
    // Currents are given by where they flow; the arrow takes where the flow comes from.
    DrawDirectionArrowBold(cx, cy, p, a.direction + 180, a.magnitude, a.period, true, 2);
    // The speed is shown in tenths of a knot: magnitude 12 reads "12/10 kt".
    Label(p, cx, y + 82, QString("to %1\u00B0 %2/10 kt").arg(a.direction).arg(a.magnitude));
  }
  // The bottom margin ends the height returned to the caller.
  y += 82 + textHeight + kMargin;
  return y;
}

// Checks the options, sets the shared state the symbol routines draw with, measures the sheet,
// draws it on white and saves a PNG, then prints its path, size and scale as JSON.
int Run(const QStringList& argList) {
  ToolArgs args(argList);
  const auto out = args.PathOption("--out");
  const auto scaleText = args.Option("--scale");
  if (!out || out->isEmpty() || args.MissingValue() || !args.Rest().isEmpty()) return UsageError("symbols");
  double scale = 1.0;
  if (scaleText) {
    bool ok = false;
    scale = scaleText->toDouble(&ok);
    // The negated range test also rejects NaN, which fails both comparisons.
    if (!ok || !(scale >= 0.25 && scale <= 8)) {
      std::fprintf(stderr, "osmara-tool symbols: --scale must be a number from 0.25 to 8\n");
      return UsageError("symbols");
    }
  }

  // Fixed state before any drawing: built-in colours and the requested scale, as the drawing calls
  // below are given neither.
  App().PlotColors = BuiltInPlotColors();
  App().DefaultPlotColors = BuiltInPlotColors();
  App().SymbolScale = scale;
  App().MetricPrintMode = false;
  App().SequenceRunning = false;

  const Sheet sheet = Layout(scale);
  // First pass with no painter only measures; the image is then created at exactly that height.
  const int height = DrawSheet(nullptr, sheet);
  QImage image(sheet.width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The painter's scope ends before save, so painting is finished when the image is written.
    QPainter p(&image);
    DrawSheet(&p, sheet);
  }
  // A failed write returns before any JSON is printed.
  if (!image.save(*out, "PNG")) return Fail("cannot write " + *out);
  PrintJson(QJsonDocument(QJsonObject{
      {"out", *out}, {"width", image.width()}, {"height", image.height()}, {"scale", scale}}));
  return 0;
}

// Registers the command with its usage line.
ToolCommandRegistrar reg({"symbols", "--out FILE.png [--scale S]", Run});

}  // namespace
