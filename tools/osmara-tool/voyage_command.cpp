// osmara-tool voyage: the voyage forecast sheet of a stored route for a departure, its rows as
// the sheet shows them in JSON, and the sheet itself to PDF or PNG through the drawing function
// of the preview and the printer.
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "base/app_state.h"
#include "base/formatting.h"
#include "base/rounding.h"
#include "command.h"
#include "ferries/voyage_sheet.h"
#include "platform/print_bitmap.h"
#include "voyage_tool.h"

namespace {

// Gives JSON null for a value the row does not have.
QJsonValue Or(bool present, const QJsonValue& v) { return present ? v : QJsonValue(); }

// Builds one sheet row as JSON. Missing values are marked by sentinels: wind and current count as
// present only above -1, waves and swell only at heights of 0 or more; a missing group becomes
// null.
QJsonObject RowJson(const VoyageRow& row, bool utc) {
  const SheetValues& x = row.Values;
  const bool wind = x.WindSpeed > -1, waves = x.WaveHeight >= 0, swell = x.SwellHeight >= 0,
             current = x.CurrentSpeed > -1;
  // Height goes out as TenthsText; a negative period or length becomes null.
  auto sea = [](double height, double dir, int period, int length) {
    return QJsonObject{{"dir", dir},
                       {"height_m", TenthsText(height)},
                       {"period_s", period >= 0 ? QJsonValue(period) : QJsonValue()},
                       {"length_m", length >= 0 ? QJsonValue(length) : QJsonValue()}};
  };
  return QJsonObject{
      {"point", row.Point},
      {"slot", row.Slot},
      {"StepOffset", row.StepOffset},
      {"eta", FormatDateTime("yyyy-mm-dd hh:nn", row.Eta) + (utc ? " UTC" : " LT")},
      {"wind", Or(wind, QJsonObject{{"dir", x.WindDir},
                                    {"kt", x.WindSpeed},
                                    {"bft", WindClassText(x.WindSpeed)},
                                    {"ms", double(Nearest(x.WindSpeed * KtToMsFactor))}})},
      {"waves", Or(waves, sea(x.WaveHeight, x.WaveDir, x.WavePeriod, x.WaveLength))},
      {"swell", Or(swell, sea(x.SwellHeight, x.SwellDir, x.SwellPeriod, x.SwellLength))},
      {"current", Or(current, QJsonObject{{"dir", x.CurrentDir},
                                          {"kt", x.CurrentSpeed > 0 ? TenthsText(x.CurrentSpeed) : QString()}})},
  };
}

// v.Utc selects the drawing: the route sheet for UTC voyages, the voyage sheet otherwise.
void DrawSheetFor(QPainter& canvas, int sign, const Voyage& v, const SheetPage& page) {
  if (v.Utc) DrawRouteSheet(canvas, sign, v, page);
  else DrawVoyageSheet(canvas, sign, v, page);
}

// Writes through QSaveFile so a failed run leaves no partial file: an early return skips commit
// and the file is discarded. The writer's scope closes before commit so the PDF is complete when
// it is committed.
bool WritePdf(const QString& path, const Voyage& v, const SheetPage& page) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  {
    QPdfWriter writer(&file);
    writer.setResolution(600);
    writer.setTitle(QStringLiteral("Voyage Forecast"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter;
    // Landscape page; if painting cannot begin, nothing is committed.
    if (!platform::BeginMetricPainting(painter, writer, QPageLayout::Landscape)) return false;
    DrawSheetFor(painter, +1, v, page);
    painter.end();
  }
  return file.commit();
}

bool WritePng(const QString& path, const Voyage& v, const SheetPage& page) {
  constexpr int kDpi = 150;
  // A landscape A4 page.
  QImage image(int(297 / 25.4 * kDpi), int(210 / 25.4 * kDpi), QImage::Format_RGB32);
  // 150 / 0.0254 = 5905.5 truncates to 5905 dots per metre, keeping the PNG's stated resolution at
  // the drawing's 150 dpi.
  image.setDotsPerMeterX(int(kDpi / 0.0254));
  image.setDotsPerMeterY(int(kDpi / 0.0254));
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(platform::MetricMapping(kDpi, kDpi));
    DrawSheetFor(painter, +1, v, page);
  }
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

// Loads the route and ship, computes the voyage for the departure, optionally writes PDF and PNG,
// and prints the voyage and its rows as JSON.
int Run(const QStringList& argList) {
  ToolArgs args(argList);
  const auto departureText = args.Option("--departure");
  const auto arrivalText = args.Option("--arrival");
  const auto pdf = args.Option("--pdf");
  const auto png = args.Option("--png");
  ToolVoyage tv;
  // LoadToolVoyage runs only when --departure is present and no option lacks its value; -1 from it
  // means a usage error, any other non-zero is an exit code whose message it already printed.
  const int loaded = departureText && !args.MissingValue() ? LoadToolVoyage(args, tv) : -1;
  // Rest() is checked after LoadToolVoyage so the options it takes are not counted as leftovers.
  if (loaded < 0 || args.MissingValue() || !args.Rest().isEmpty()) return UsageError("voyage");
  if (loaded) return loaded;
  const std::optional<TDateTime> departure = ParseToolTime(*departureText);
  if (!departure) return Fail("--departure must be \"YYYY-MM-DD HH:MM\"");
  std::optional<TDateTime> arrival;
  if (arrivalText) {
    arrival = ParseToolTime(*arrivalText);
    if (!arrival) return Fail("--arrival must be \"YYYY-MM-DD HH:MM\"");
    // An arrival is only accepted for Delmar ferry voyages.
    if (!tv.delmar) return Fail("--arrival belongs to the ferry voyages of the edition Delmar");
  }
  const Voyage v = ToolVoyageFrom(tv, *departure, arrival);
  switch (v.Status) {
    case VoyageStatus::TooFewPoints: return Fail("the route has fewer than 2 points");
    case VoyageStatus::ArrivalNotAfterDeparture:
    case VoyageStatus::AfterForecast: return Fail(VoyageMessages(v).join(' '));
    case VoyageStatus::Ok: break;
  }
  QJsonArray rows;
  for (const VoyageRow& row : v.Rows) rows.append(RowJson(row, v.Utc));
  const SheetPage page = CurrentSheetPage(tv.ship.Name, tv.fromPort, tv.toPort, tv.forward);
  // Paths resolve against the current directory; the PDF is written before the PNG, and either
  // failure stops before the JSON is printed.
  if (pdf && !WritePdf(QDir::current().absoluteFilePath(*pdf), v, page)) return Fail("cannot write " + *pdf);
  if (png && !WritePng(QDir::current().absoluteFilePath(*png), v, page)) return Fail("cannot write " + *png);
  const QString zone = v.Utc ? " UTC" : " LT";
  PrintJson(QJsonDocument(QJsonObject{
      {"ship", page.Ship},
      {"from", tv.fromPort},
      {"to", tv.toPort},
      {"departure", FormatDateTime("yyyy-mm-dd hh:nn", v.Departure) + zone},
      {"arrival", FormatDateTime("yyyy-mm-dd hh:nn", v.Departure + v.RunningTime / 24) + zone},
      {"rows", rows},
      {"TotalDistance", v.TotalDistance},
      {"RunningTime", v.RunningTime},
      {"MeanSpeed", v.MeanSpeed},
      {"warnings", QJsonArray::fromStringList(v.Warnings)},
      {"trend", QJsonArray::fromStringList(v.Trend)},
      {"messages", QJsonArray::fromStringList(VoyageMessages(v))},
  }));
  return 0;
}

ToolCommandRegistrar reg({"voyage",
                          "--program-dir DIR --exe-name NAME --route NAME --departure \"YYYY-MM-DD HH:MM\" "
                          "[--speed KT] [--reverse] [--arrival \"YYYY-MM-DD HH:MM\"] [--pdf FILE.pdf] "
                          "[--png FILE.png]",
                          Run});

}  // namespace
