// osmara-tool print-map: the map's printout, as the map window's print button makes it, into a
// PDF file: the same picture, title and page steps as on the printer.
#include <QJsonObject>

#include "chart/map_print.h"
#include "chart/station_plots.h"
#include "platform/print_bitmap.h"
#include "command.h"

namespace {

// No one can press Cancel here.
class NoProgress : public platform::PrintProgress {
 public:
  void SetCaption(const QString&) override {}
  bool Cancelled() override { return false; }
  void Close() override {}
};

int Run(const QStringList& argList) {
  ToolArgs args(argList);
  MapToolOptions map;
  const QString bad = TakeMapToolOptions(args, map);
  const bool landscape = args.Flag("--landscape");
  const auto pdf = args.PathOption("--pdf");
  if (map.programDir.isEmpty() || map.exeName.isEmpty() || !pdf || args.MissingValue() || !args.Rest().isEmpty() ||
      (map.forecast && map.outlook))
    return UsageError("print-map");
  if (!bad.isEmpty()) return Fail(bad);
  if (const int failed = LoadMapForTool(map)) return failed;

  const QImage bitmap = RenderMapPrintBitmap(map.size);
  // Status panel 1 of the window shows the element plotted.
  const QString title = MapPrintTitle(ElementPanelText(Plots().Code));
  platform::PdfBitmapPrinter printer(*pdf, landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.SetTitle(title);
  const platform::PrintOutcome outcome = platform::PrintBitmapOn(
      printer, bitmap, title, []() -> std::unique_ptr<platform::PrintProgress> { return std::make_unique<NoProgress>(); });
  if (!outcome.printed) return Fail(outcome.message + " (" + *pdf + ")");
  PrintJson(QJsonDocument(QJsonObject{{"pages", 1}, {"file", *pdf}, {"title", title}}));
  return 0;
}

ToolCommandRegistrar reg({"print-map",
                          "--program-dir DIR --exe-name NAME [--forecast | --outlook] [--slot N] [--element CODE] "
                          "[--density D] [--size WxH] [--landscape] --pdf FILE.pdf",
                          Run});

}  // namespace
