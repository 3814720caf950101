#include "views/meteogram.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

#include "base/app_state.h"
#include "base/codepage.h"
#include "base/formatting.h"
#include "base/settings.h"
#include "base/translation.h"
#include "chart/weather_symbols.h"
#include "data/data_state.h"
#include "data/geometry.h"
#include "data/text_lines.h"
#include "platform/platform.h"

namespace {

int g_panelCount = 0;

QString Str(const char* key) { return GetUserString("TFMeteogr", key); }

bool Missing(double v) { return v <= -98; }

// The drawing of one meteogram: the layout state that the panel routines share.
class Meteogram {
 public:
  Meteogram(QPainter& canvas, const TobsRecord& r, const MeteogramContext& c)
      : canvas_(canvas), r_(r), c_(c), pen_(canvas) {
    const AppState& app = App();
    u_ = app.SymbolScale * 1.25;
    n_ = std::clamp(c.slotCount, 1, kMaxSlots);
    hourly_ = c.timeStepHours == 1;
    layout_.left = L0_;
    R_ = c.formWidth - c.formWidth / 15;
    layout_.right = R_;
    first_ = c.forecastMode && hourly_ ? 2 : 1;
    layout_.first = first_;
    dx_ = double(R_) / double(n_ - first_ + 2);
    layout_.dx = dx_;
    x0_ = int(Nearest(dx_ + dx_ * 0.33));
    layout_.x0 = x0_;
    third_ = int(Nearest(dx_)) / 3;
    half_ = int(Nearest(dx_)) / 2;
    m_ = int(Nearest(20 * u_));
    fontHeight_ = std::abs(QFontInfo(canvas.font()).pixelSize());
    fontSize_ = canvas.font().pointSize() > 0 ? canvas.font().pointSize() : fontHeight_;
  }

  MeteogramLayout Draw();

 private:
  int X(int slot) const { return int(Nearest((slot - first_) * dx_)) + x0_; }
  // Slots 1..3 of hourly data are not drawn: the first hours of a model run.
  bool SkippedHourly(int slot) const { return hourly_ && slot <= 3; }
  QColor Colour(int index) const { return QColor(PlotColor(index)); }
  void SetPenColour(int index) {
    QPen p = canvas_.pen();
    p.setColor(Colour(index));
    canvas_.setPen(p);
  }
  void TextAt(int x, int y, const QString& text) {
    canvas_.drawText(QPoint(x, y + canvas_.fontMetrics().ascent()), text);
  }
  void TextCentred(int x, int y, const QString& text) {
    TextAt(x - canvas_.fontMetrics().horizontalAdvance(text) / 2, y, text);
  }
  void Frame(MeteogramPanel kind, int shape, const QString& label1, const QString& label2, int colour1,
             int colour2) {
    DrawBracket(canvas_, shape, L0_, T_ + 4, R_, T_ + P_, label1, label2, Colour(colour1), Colour(colour2));
    layout_.panels.push_back({kind, T_ + 4, T_ + P_});
    // The values written in the panel keep off its legends (where DrawBracket puts them).
    valueLabels_.clear();
    const int h = lineHeight_, legendTop = T_ + 4 - h;
    const int lineLength = 2 * h;  // the legend's coloured line after its text, roughly
    if (!label2.isEmpty())
      valueLabels_ << QRect(L0_, legendTop, canvas_.fontMetrics().horizontalAdvance(label2) + lineLength, h);
    if (!label1.isEmpty() && shape <= 10) {
      const int x = R_ - int(label1.size()) * fontSize_ / 2;
      valueLabels_ << QRect(x, legendTop, canvas_.fontMetrics().horizontalAdvance(label1) + lineLength, h);
    }
  }
  void Advance() {
    T_ = B_ + m_;
    B_ = B_ + P_ + m_;
  }
  // The series of slots first..n of one element, indexed from 0.
  template <typename Get>
  std::vector<double> Series(Get get) const {
    std::vector<double> v(size_t(n_ - first_ + 1), MissingValue);
    for (int i = first_; i <= n_; ++i) v[size_t(i - first_)] = get(i);
    return v;
  }
  int Last() const { return n_ - first_; }
  // The weather row: as high as a symbol (20 units of the symbol scale) or a line of text.
  int WeatherRowHeight() const { return std::max(lineHeight_, int(Nearest(20 * App().SymbolScale))) + 1; }
  // Rows of text between the weather row and the first frame: its legend, and the gusts above
  // a frame of wind curves.
  int RowsAboveFirstFrame() const;
  bool Break(const std::vector<double>& values, int slot) const;

  void WeatherRow();
  void WindSpeedPart();
  void WindDirectionPart(bool onePanel);
  void BarbRow();
  void TemperatureCurves();
  void PressureCurve();
  void PrecipitationBars();
  void SeaStateRow();

  void DrawValueCurve(const std::vector<double>& values, int every, bool labelsAbove, int colour, double min,
                      double max);
  void DrawValueAxis(double sideScale, double min, double max);
  // A curve's value at (x, y): above or below the curve as asked, else where it does not run
  // into a value written before in the panel (the speed and direction of one panel).
  void ValueLabel(int x, int y, bool above, int o, const QString& text);
  bool Free(const QRect& box) const {
    return std::none_of(valueLabels_.cbegin(), valueLabels_.cend(), [&](const QRect& r) { return r.intersects(box); });
  }
  void DrawTimeAxis(std::optional<int> y);
  QString TenthsLabel(int64_t v) const;

  QPainter& canvas_;
  const TobsRecord& r_;
  const MeteogramContext& c_;
  PenTracer pen_;
  MeteogramLayout layout_;
  double u_ = 0.6875;
  int n_ = 12;
  bool hourly_ = false;
  static constexpr int L0_ = 10;
  int R_ = 0, first_ = 1, x0_ = 0, third_ = 0, half_ = 0, m_ = 0;
  double dx_ = 1;
  int T_ = 0, B_ = 0, P_ = 0;
  int fontHeight_ = 11, fontSize_ = 8;
  bool labels_ = false;  // time labels
  bool tenths_ = false;  // value labels in tenths
  int lineHeight_ = 13;  // the font's line height
  int weatherY_ = 0;     // top of the weather row
  QList<QRect> valueLabels_;  // the value labels written in the current panel
};

bool Meteogram::Break(const std::vector<double>& values, int slot) const {
  const int j = slot - first_;
  if (c_.forecastMode) return Missing(values[size_t(j)]);
  auto absent = [&](int s, int k) { return !c_.slotPresent[size_t(s)] || Missing(values[size_t(k)]); };
  if (absent(slot, j)) return true;
  return slot > 1 && j > 0 && absent(slot - 1, j - 1);
}

QString Meteogram::TenthsLabel(int64_t v) const {
  const QString digits = QString::number(v);
  if (v < 10) return "0." + digits.left(1);
  return digits.left(digits.size() - 1) + "." + digits.right(1);
}

void Meteogram::DrawValueCurve(const std::vector<double>& values, int every, bool labelsAbove, int colour,
                               double min, double max) {
  const int side = every < 0 ? -1 : 1;
  int k = std::abs(every);
  if (k == 0) k = 1;
  if (hourly_) k = 3;
  SetPenColour(colour);
  const double scale = max == min ? 0 : std::fabs(P_ / (max - min));
  const int o = int(Nearest(10 * App().SymbolScale));
  bool drawn = false;
  // A value that no line reaches or leaves (a forecast of one slot, one between two gaps) would
  // not be seen: it becomes a dot once the curve moves on without it.
  std::optional<QPoint> lone;
  auto dot = [&](QPoint p) { canvas_.drawEllipse(QRect(p.x() - 2, p.y() - 2, 4, 4)); };
  auto moveOn = [&](QPoint p, bool value) {
    if (lone) dot(*lone);
    lone = value ? std::optional<QPoint>(p) : std::nullopt;
    pen_.MoveTo(p);
  };
  for (int i = first_; i <= n_; ++i) {
    if (SkippedHourly(i)) continue;
    const int j = i - first_;
    const int x = X(i);
    const double v = values[size_t(j)];
    if (!Break(values, i)) {
      const int y = B_ - int(Nearest((v - min) * scale));
      if (j > 0 && drawn) {
        pen_.LineTo({x, y});
        lone.reset();
        if (j % k == 0) ValueLabel(x, y, labelsAbove, o, QString::number(Nearest(v)));
        pen_.MoveTo({x, y});
      } else {
        moveOn({x, y}, true);
      }
      drawn = true;
    } else if (v != MissingValue) {
      // A value beside a gap (observations) stands alone as a dot.
      const int y = B_ - int(Nearest((v - min) * scale));
      moveOn({x, y}, false);
      dot({x, y});
      drawn = true;
    } else if (drawn) {
      moveOn({x, pen_.Position().y()}, false);
    }
  }
  if (lone) dot(*lone);
  SetPenColour(pcBlack);
  if (labelsAbove || side < 0) {
    // A series without any value has the range (-90, -105): no axis of made-up numbers for it.
    if (max > -90) DrawValueAxis(side * scale, min, max);
    if (side > 0) DrawTimeAxis(std::nullopt);
  }
}

void Meteogram::ValueLabel(int x, int y, bool above, int o, const QString& text) {
  const int w = canvas_.fontMetrics().horizontalAdvance(text);
  const int h = lineHeight_;
  const int first = above ? y - 2 * o : y + o, second = above ? y + o : y - 2 * o;
  const int tries[] = {first, second, above ? first - h : first + h, above ? second + h : second - h};
  // Inside the frame (above it are the legend, the gusts and the weather); where every place
  // is taken, as with hourly data in a small window, the number is left out: the curve and the
  // axis still tell it.
  for (const int t : tries) {
    const QRect box(x, t, w, h);
    if (t >= T_ + 4 && Free(box)) {
      valueLabels_ << box;
      TextAt(x, t, text);
      return;
    }
  }
}

void Meteogram::DrawValueAxis(double sideScale, double min, double max) {
  int64_t q = Nearest((max - min) / 5);
  int64_t s = 1;
  if (q > 5) s = 2;
  if (q > 10) s = 5;
  if (q > 60) s = 12;
  // At least two marks: a range of 55 to 70 would get a single one at steps of 25.
  const int64_t steps[] = {1, 2, 5, 12};
  for (int k = 3; k > 0; --k)
    if (s == steps[k] && q / s < 3) s = steps[k - 1];
  q = q / s;
  const double scale = std::fabs(sideScale);
  const int axis = sideScale < 0 ? R_ : L0_;
  const int inward = sideScale < 0 ? -4 : 4;
  for (int64_t k = 1; k <= q - 1; ++k) {
    const int64_t v = Nearest(min + 5.0 * double(k * s));
    const QString text = tenths_ ? TenthsLabel(v) : QString::number(v);
    const int y = B_ - int(Nearest((double(v) - min) * scale));
    if (Config().RasterHorizontal) {
      for (int x = x0_; x < R_; x += 10) canvas_.drawLine(x, y, std::min(x + 5, R_), y);
    }
    canvas_.drawLine(axis, y, axis + inward, y);
    // The number above its mark, or below it where the panel's legend stands.
    const int w = canvas_.fontMetrics().horizontalAdvance(text);
    int top = y - fontHeight_;
    if (!Free(QRect(axis + fontHeight_, top, w, lineHeight_))) top = y;
    if (!Free(QRect(axis + fontHeight_, top, w, lineHeight_))) continue;
    valueLabels_ << QRect(axis + fontHeight_, top, w, lineHeight_);
    TextAt(axis + fontHeight_, top, text);
  }
}

void Meteogram::DrawTimeAxis(std::optional<int> givenY) {
  const int y = givenY.value_or(T_ + P_);
  if (givenY) labels_ = true;
  if (labels_) layout_.timeLabels = true;
  TimeAxis axis;
  axis.first = first_;
  axis.last = n_;
  axis.x0 = x0_;
  axis.dx = dx_;
  axis.y = y;
  axis.rasterTop = T_;
  axis.u = u_;
  axis.fontHeight = fontHeight_;
  axis.labels = labels_;
  axis.hourly = hourly_;
  ::DrawTimeAxis(canvas_, r_, axis);
}

void Meteogram::WeatherRow() {
  const int labelY = weatherY_ + (WeatherRowHeight() - lineHeight_) / 2;
  const QRect labelBox(6, labelY, canvas_.fontMetrics().horizontalAdvance(Str("STR4")) + 2, lineHeight_);
  for (int i = first_; i <= n_; ++i) {
    if (SkippedHourly(i)) continue;
    const int ww = r_.PresentWeather[size_t(i)];
    if (ww <= 10 || ww > 99) continue;
    // The symbols stand in their own row beside the label, above the gusts and the legends; in
    // a narrow window the first ones would be drawn over the label.
    const int y = weatherY_ + WeatherRowHeight() / 2;
    const int x = X(i) - int(Nearest(InEdition(TEdition::Torven) ? dx_ : dx_ / 2));
    const int half = int(Nearest(10 * App().SymbolScale));
    if (QRect(x - half, y - half, 2 * half, 2 * half).intersects(labelBox)) continue;
    DrawPresentWeather(uint16_t(ww), x, y, canvas_);
  }
  SetPenColour(pcBlack);
  canvas_.setBrush(Qt::NoBrush);
  TextAt(6, labelY, Str("STR4"));
  layout_.panels.push_back({MeteogramPanel::Weather, weatherY_, weatherY_ + WeatherRowHeight()});
}

void Meteogram::WindSpeedPart() {
  // The gusts' row lies between the weather row and the frame's legend.
  const int gy = T_ + 4 - 2 * (lineHeight_ + 1);
  const QString legend = Str("STR3");
  const QRect legendBox(L0_ + 2, gy, canvas_.fontMetrics().horizontalAdvance(legend) + 2, lineHeight_);
  for (int i = first_ + 2; i <= n_; ++i) {
    if (hourly_ && i % 2 != 0) continue;
    const int g = r_.Gust[size_t(i)];
    if (g <= 0) continue;
    const QString text = QString::number(g);
    const int x = X(i) - int(Nearest(dx_ / 2));
    // In a narrow window the first values would be written over the row's legend.
    if (QRect(x, gy, canvas_.fontMetrics().horizontalAdvance(text), lineHeight_).intersects(legendBox)) continue;
    TextAt(x, gy, text);
  }
  TextAt(L0_ + 2, gy, legend);
  std::vector<double> speed = Series([&](int i) {
    const double v = r_.WindSpeed[size_t(i)];
    return v >= 0 ? v : double(MissingValue);
  });
  const auto [max, min] = AxisRange(speed, Last());
  for (double& v : speed) v = double(Nearest(v));
  DrawValueCurve(speed, 1, true, pcRed, min, max);
}

void Meteogram::WindDirectionPart(bool onePanel) {
  // Directions above 360 are not directions; 360 (north) lies above the top of the range so
  // that a northerly wind does not jump between the bottom and the top.
  const std::vector<double> dir = Series([&](int i) {
    const double v = r_.WindDir[size_t(i)];
    return v > 360 ? double(MissingValue) : v;
  });
  if (onePanel) DrawValueCurve(dir, -1, false, pcGreen, -30, 330);
  else DrawValueCurve(dir, 1, true, pcGreen, -30, 330);
}

void Meteogram::BarbRow() {
  const char* gustKey = Config().FFUnit == 1 ? "STR21" : Config().FFUnit == 2 ? "STR22" : "STR3";
  TextAt(L0_ + 2, T_ + 10, Str(gustKey));
  TextAt(L0_ + 2, T_ + 40, Str("STR8"));
  TextAt(L0_ + 2, T_ + 60, Str("STR5"));
  TextAt(L0_ + 2, T_ + 80, Str("STR6"));
  TextAt(L0_ + 2, T_ + 100, Str("STR7"));
  const int y = int(Nearest(50 * u_)) + T_;
  for (int i = first_; i <= n_; ++i) {
    if (hourly_ && (i % 2 != 0 || i <= 4)) continue;
    const size_t s = size_t(i);
    const int x = X(i);
    const double dir = r_.WindDir[s], speed = r_.WindSpeed[s];
    if (dir > 0 && speed >= 0) DrawWindBarbBold(x, y, canvas_, dir, speed, false, false, 1);
    const int cover = dir < 0 ? -9 : r_.CloudTotal[s];
    if (Config().WindPfeiletc && cover >= 0) DrawCloudCover(uint16_t(cover), x, y, canvas_);
    SetPenColour(pcBlack);
    const int rows[] = {60, 80, 100};
    const int32_t clouds[] = {r_.CloudHigh[s], r_.CloudMedium[s], r_.CloudLow[s]};
    for (int k = 0; k < 3; ++k)
      if (clouds[k] >= 0) TextAt(x + third_, T_ + rows[k], QString::number(clouds[k]));
    const int g = r_.Gust[s];
    if (g > 0) {
      QString text;
      switch (Config().FFUnit) {
        case 1: text = QString::number(Nearest(g * KtToMsFactor)); break;
        case 2: text = WindClassText(g); break;
        default: text = QString::number(g); break;
      }
      TextAt(x - int(Nearest(dx_ / 2)), T_ + 10, text);
    }
  }
}

void Meteogram::TemperatureCurves() {
  // Ranges over all slots from 1; the curves start at `first` like the others.
  auto full = [&](const SlotArray<double>& a) {
    std::vector<double> v(size_t(n_), MissingValue);
    for (int i = 1; i <= n_; ++i) v[size_t(i - 1)] = a[size_t(i)];
    return v;
  };
  const bool sea = IsSeaStation(r_);
  double max = AxisRange(full(r_.AirTemp), n_ - 1).first;
  double min = AxisRange(full(r_.DewPoint), n_ - 1).second;
  if (min < -90) min = AxisRange(full(r_.AirTemp), n_ - 1).second;
  if (max <= -90 && min <= -90 && sea) {
    const auto water = AxisRange(full(r_.WaterTemp), n_ - 1);
    max = water.first;
    min = water.second;
  }
  if (!(max > -90 && min > -90)) return;
  DrawValueCurve(Series([&](int i) { return r_.AirTemp[size_t(i)]; }), n_ / 24, true, pcRed, min, max);
  DrawValueCurve(Series([&](int i) { return r_.DewPoint[size_t(i)]; }), n_ / 6, false, pcGreen, min, max);
  if (sea) {
    DrawLegendEntry(canvas_, R_ - fontSize_ * 10, T_ - fontHeight_ + 4, Str("STR9") + "[°C]", Colour(pcBlue));
    DrawValueCurve(Series([&](int i) { return r_.WaterTemp[size_t(i)]; }), 10, true, pcBlue, min, max);
  }
}

void Meteogram::PressureCurve() {
  const std::vector<double> p = Series([&](int i) {
    // No air pressure is 0 hPa or less: such a value is a missing one (and would stretch the
    // axis from 0 to 1000).
    const double v = double(Nearest(r_.Pressure[size_t(i)]));
    return v <= 0 ? double(MissingValue) : v;
  });
  const auto [max, min] = AxisRange(p, Last());
  if (max > 0 || min > 0) DrawValueCurve(p, n_ / 12, true, pcBlue, min, max);
}

void Meteogram::PrecipitationBars() {
  const std::vector<double> given = Series([&](int i) { return double(r_.Precipitation[size_t(i)]); });
  // Without any amount the point says nothing about precipitation: that is not "none expected".
  const bool anyGiven = std::any_of(given.begin(), given.end(), [](double a) { return !Missing(a); });
  std::vector<double> v = given;
  for (double& a : v) a = std::max(0.0, a);
  auto [max, min] = AxisRange(v, Last());
  if (min < 0) min = 0;
  if (max < 100) max = 100;  // at least 10 mm
  const double scale = std::fabs(P_ / (max - min));
  // A bar covers the hours the amount fell in; six hours at most.
  const int k = std::max(1, 6 / std::max(1, c_.timeStepHours));
  const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::FDiagPattern, Qt::DiagCrossPattern, Qt::NoBrush};
  const Qt::BrushStyle style = styles[std::clamp(Config().RainStyle, 0, 3)];
  bool any = false;
  for (int i = first_; i <= n_; ++i) {
    const int j = i - first_;
    const double value = v[size_t(j)];
    if (value <= 0) continue;
    any = true;
    const int x = X(i);
    const int left = (j <= k && k != 1) ? x0_ : x - 2 * half_ * k;
    const int y = B_ - int(Nearest((value - min) * scale));
    canvas_.setBrush(QBrush(Colour(pcGreen), style));
    canvas_.drawRect(QRect(QPoint(left, y), QPoint(x, B_)));
    canvas_.setBrush(Qt::NoBrush);
    TextAt(x - half_ * k, y - 15, TenthsLabel(Nearest(value)));
  }
  if (!any) TextAt(int(Nearest(2 * dx_)) + x0_, T_ + 40, Str(c_.forecastMode && anyGiven ? "STR1" : "STR2"));
  DrawValueAxis(scale, min, max);
  DrawTimeAxis(std::nullopt);
}

void Meteogram::SeaStateRow() {
  // The rows at 30, 40, 55 and 80 units below the panel's top. In a low panel (a small window)
  // the swell's row keeps its arrows (25 pixels and the period beside the tip) above the frame's
  // foot, and the other rows close up above it.
  const int reach = 25 + 2 * lineHeight_;
  const int swell = std::max(reach / 2, std::min(int(Nearest(80 * u_)), P_ - reach));
  const double f = std::min(1.0, swell / (80 * u_));
  auto row = [&](int units) { return T_ + int(Nearest(units * u_ * f)); };
  // The three legends a line apart at least.
  const int legend1 = row(30), legend2 = std::max(row(55), legend1 + lineHeight_),
            legend3 = std::max(row(80), legend2 + lineHeight_);
  TextAt(L0_ + 2, legend1, Str("STR16"));
  TextAt(L0_ + 2, legend2, Str("STR17"));
  TextAt(L0_ + 2, legend3, Str("STR18"));
  bool any = false;
  for (int i = first_; i <= n_; ++i) {
    if (hourly_ && (i % 2 != 0 || i <= 3)) continue;
    const size_t s = size_t(i);
    const int x = X(i);
    if (r_.WindSeaHeight[s] >= 0) {
      DrawDirectionArrowBold(x, row(40), canvas_, r_.WindSeaDir[s], r_.WindSeaHeight[s],
                             r_.WindSeaPeriod[s], true, 1);
      any = true;
    }
    if (r_.SwellHeight[s] >= 0) {
      DrawDirectionArrowBold(x, row(80), canvas_, r_.SwellDir[s], r_.SwellHeight[s],
                             r_.SwellPeriod[s], true, 1);
      any = true;
    }
  }
  SetPenColour(pcBlack);
  DrawTimeAxis(std::nullopt);
  if (!any)
    TextAt(int(Nearest(3 * dx_)) + x0_, row(40), QString::fromUtf8("Keine Daten für diesen Punkt gefunden"));
}

int Meteogram::RowsAboveFirstFrame() const {
  const Settings& cfg = Config();
  if (cfg.Wind) return cfg.Plot1 || cfg.Plot2 ? 2 : 0;  // the barbs' box has no legend
  if (cfg.Temperatur || cfg.Druck) return 1;
  if (cfg.Rain) return IsSeaStation(r_) ? 0 : 1;
  return 0;
}

MeteogramLayout Meteogram::Draw() {
  const Settings& cfg = Config();
  const int e = g_panelCount > 0 ? g_panelCount : 4;
  layout_.panelCount = e;
  canvas_.setBrush(Qt::NoBrush);
  SetPenColour(pcBlack);
  labels_ = false;
  lineHeight_ = canvas_.fontMetrics().height();
  // The weather row, the gusts and the first legend need their room above the first frame; a
  // small window has less than that above it, and the panels move down by the difference (and
  // share a little less height).
  const int frameTop = m_ + int(Nearest(1.5 * m_)) + 4;
  const int need = 2 + WeatherRowHeight() + RowsAboveFirstFrame() * (lineHeight_ + 1);
  const int shift = std::max(0, need - frameTop);
  B_ = int(Nearest((c_.formHeight - shift - 50 * u_) / e));
  if (e == 1) B_ -= B_ / 10;
  P_ = B_ - int(Nearest(40 * u_));
  B_ += shift;
  T_ = m_ + shift;
  weatherY_ = frameTop + shift - RowsAboveFirstFrame() * (lineHeight_ + 1) - WeatherRowHeight();

  WeatherRow();
  T_ += int(Nearest(1.5 * m_));
  if (e == 1) labels_ = true;

  if (cfg.Wind) {
    if (cfg.Plot1) {
      Frame(MeteogramPanel::WindCurves, 3, Str("STR11"), Str("STR10"), pcGreen, pcRed);
      WindSpeedPart();
      WindDirectionPart(true);
    } else if (cfg.Plot2) {
      Frame(MeteogramPanel::WindSpeed, 2, QString(), Str("STR10"), pcRed, pcRed);
      WindSpeedPart();
      Advance();
      Frame(MeteogramPanel::WindDirection, 2, QString(), Str("STR11"), pcRed, pcRed);
      WindDirectionPart(false);
    } else {
      Frame(MeteogramPanel::WindBarbs, 4, QString(), QString(), pcBlack, pcBlack);
      BarbRow();
    }
    Advance();
  }
  if (!cfg.Rain && !cfg.Druck) labels_ = true;
  if (cfg.Temperatur) {
    Frame(MeteogramPanel::Temperature, 12, Str("STR13"), Str("STR12"), pcGreen, pcRed);
    TemperatureCurves();
    Advance();
  }
  if (!cfg.Rain) labels_ = true;
  if (cfg.Druck) {
    Frame(MeteogramPanel::Pressure, 2, QString(), Str("STR14"), pcBlue, pcBlue);
    PressureCurve();
    Advance();
  }
  labels_ = true;
  tenths_ = true;
  if (cfg.Rain) {
    if (IsSeaStation(r_)) {
      Frame(MeteogramPanel::SeaState, 4, QString(), QString(), pcBlack, pcBlack);
      SeaStateRow();
    } else {
      Frame(MeteogramPanel::Precipitation, 2, QString(), Str("STR15"), pcGreen, pcGreen);
      PrecipitationBars();
    }
  }
  SetPenColour(pcBlack);
  canvas_.setBrush(Qt::NoBrush);
  return layout_;
}

QString PositionText(int kind, double value) {
  return (Config().GradMin ? DegMinPositionText(kind, value) : DecimalPositionText(kind, value)).trimmed();
}

}  // namespace

MeteogramContext MeteogramContext::Current(int formWidth, int formHeight) {
  MeteogramContext c;
  const DataState& d = Data();
  c.forecastMode = App().ForecastMode;
  c.slotCount = d.SlotCount;
  c.timeStepHours = d.TimeStepHours;
  for (size_t i = 0; i < c.slotPresent.size() && i < d.SlotPresent.size(); ++i) c.slotPresent[i] = d.SlotPresent[i];
  c.formWidth = formWidth;
  c.formHeight = formHeight;
  return c;
}

int MeteogramPanelCount() { return g_panelCount; }
void SetMeteogramPanelCount(int count) { g_panelCount = std::max(0, count); }

int MeteogramSlotX(const MeteogramLayout& layout, int slot) {
  return int(Nearest((slot - layout.first) * layout.dx)) + layout.x0;
}

QFont MeteogramFont() {
  QFont f(QStringLiteral("Arial"));
  f.setPointSize(int(std::max<int64_t>(1, Nearest(768.0 / std::max(1, ScreenPixelsPerInch())))));
  return f;
}

QString MeteogramTitle(const TobsRecord& record) {
  const QString name = record.Name.toString();
  const QString head = (name + " (").left(14);
  const QString text = head + PositionText(0, record.Lat) + "   " + PositionText(1, record.Lon) + ")";
  return QString(name.size() <= 10 ? 20 : 15, ' ') + text;
}

MeteogramLayout DrawMeteogram(QPainter& canvas, const TobsRecord& record, const MeteogramContext& context) {
  canvas.save();
  Meteogram m(canvas, record, context);
  MeteogramLayout layout = m.Draw();
  canvas.restore();
  return layout;
}

QImage RenderMeteogram(const TobsRecord& record, const MeteogramContext& context, QSize picture,
                       double devicePixelRatio) {
  const double dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  QImage image(QSize(std::max(1, int(std::ceil(picture.width() * dpr))),
                     std::max(1, int(std::ceil(picture.height() * dpr)))),
               QImage::Format_RGB32);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setFont(MeteogramFont());
  DrawMeteogram(p, record, context);
  return image;
}

QString MeteogramPictureHeading(const TobsRecord& record) {
  const QString name = record.Name.toString();
  const QString start = name.left(3);
  if (start.contains("SF") || start.contains("RE"))
    return PositionText(0, record.Lat) + "  " + PositionText(1, record.Lon);
  return name.toUpper();
}

bool SaveMeteogramPicture(const TobsRecord& record, const MeteogramContext& context, QSize formSize,
                          const QString& file) {
  const QSize picture(std::max(1, formSize.width()), std::max(1, formSize.height() - kMeteogramChromeHeight));
  QImage image(picture, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    p.setFont(font);
    DrawMeteogram(p, record, context);
    font.setPointSize(16);
    p.setFont(font);
    const QString heading = MeteogramPictureHeading(record);
    const int w = p.fontMetrics().horizontalAdvance(heading);
    p.setPen(Qt::black);
    p.drawText(QPoint((picture.width() - w) / 2, 15 + p.fontMetrics().ascent()), heading);
  }
  return image.save(file, "BMP");
}

int ExportMeteograms(int counter, QSize formSize, const QString& pictureDir) {
  // The station list is kept beside the program, where the settings dialog writes it.
  const QString dir = App().ProgramDir.isEmpty() ? QDir::currentPath() : App().ProgramDir;
  const QString path = platform::FindFileNoCase(dir, QStringLiteral("Aktselect.txt"));
  if (path.isEmpty()) return counter;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return counter;
  QStringList names;
  for (const QByteArray& line : TextLines(file.readAll())) {
    const QString name = Cp1252ToString(line).trimmed();
    if (!name.isEmpty()) names << name;
  }
  Settings& cfg = Config();
  const bool field = cfg.Felddarstellung;
  cfg.Felddarstellung = false;
  MeteogramContext context = MeteogramContext::Current(formSize.width(), formSize.height());
  context.forecastMode = true;
  const QDir out(pictureDir.isEmpty() ? dir : pictureDir);
  const TobsList& list = Data().ForecastList;
  for (const QString& name : names) {
    const int index = FindFirstMatch(list, [&](const TobsRecord& r, int) { return r.Name.toString().contains(name); });
    if (index >= 0 && SaveMeteogramPicture(list[index], context, formSize, out.filePath(QStringLiteral("Pic%1.bmp").arg(counter))))
      ++counter;
  }
  cfg.Felddarstellung = field;
  return counter;
}

void DrawTimeAxis(QPainter& canvas, const TobsRecord& r, const TimeAxis& axis) {
  auto textCentred = [&](int x, int y, const QString& text) {
    canvas.drawText(QPoint(x - canvas.fontMetrics().horizontalAdvance(text) / 2, y + canvas.fontMetrics().ascent()),
                    text);
  };
  const int y = axis.y;
  for (int i = axis.first; i <= axis.last; ++i) {
    const TDateTime t = r.Time[size_t(i)];
    if (t < 10) continue;
    const int hour = FromDayCount(t).time().hour();
    if (axis.hourly && hour % 2 != 0) continue;
    const int x = int(Nearest((i - axis.first) * axis.dx)) + axis.x0;
    if (hour == 0) {
      if (Config().RasterVertikal) {
        for (int yy = y; yy > axis.rasterTop; yy -= 10) canvas.drawLine(x, yy, x, std::max(yy - 5, axis.rasterTop));
      } else {
        canvas.drawLine(x, y, x, y + 10);
      }
      if (axis.labels)
        textCentred(x, y + 2 * axis.fontHeight, FormatDateTime("ddd dd mmm", t, ActiveLanguage() == Language::German));
    } else {
      canvas.drawLine(x, y, x, y + 5);
      if (axis.labels) textCentred(x, int(Nearest(15 * axis.u + y)), QString::number(hour));
    }
  }
}
