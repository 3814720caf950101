// osmara-tool point-text: the point forecast text of one station as the window shows it (UTF-8
// on standard output), and its printout as a PDF file when asked.
#include <QDir>
#include <QPdfWriter>
#include <QSaveFile>
#include <cstdio>

#include "base/app_state.h"
#include "base/edition.h"
#include "base/settings.h"
#include "command.h"
#include "data/data_state.h"
#include "platform/print_bitmap.h"
#include "views/point_text.h"

// In meteogram_command.cpp.
int LoadStationForView(const QString& programDir, const QString& exeName, bool forecast, const QString& station);

namespace {

// Exactly one of --forecast and --observation must be given: forecast == observation rejects both
// the case with both and the case with neither.
int Run(const QStringList& argList) {
  ToolArgs args(argList);
  const auto programDir = args.Option("--program-dir");
  const auto exeName = args.Option("--exe-name");
  const bool forecast = args.Flag("--forecast");
  const bool observation = args.Flag("--observation");
  const auto station = args.Option("--station");
  const auto pdf = args.PathOption("--pdf");
  if (!programDir || !exeName || !station || args.MissingValue() || !args.Rest().isEmpty() || forecast == observation)
    return UsageError("point-text");
  // A relative --pdf is resolved against the current directory before the station is loaded.
  const QString pdfPath = pdf ? QDir::current().absoluteFilePath(*pdf) : QString();
  const int index = LoadStationForView(*programDir, *exeName, forecast, *station);
  // A negative index means the station could not be loaded, and the exit code is 1.
  if (index < 0) return 1;
  // The flag picks the list that the index points into.
  const TobsRecord& r = (forecast ? Data().ForecastList : Data().ObservationList)[index];
  const QStringList lines = PointForecastLines(r, PointTextContext::Current());
  // Every line ends with a line break, the last one too.
  const QByteArray text = (lines.join('\n') + '\n').toUtf8();
  std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
  // Without --pdf the text on standard output is the whole result.
  if (!pdf) return 0;

  // Written beside and renamed: a failed printout leaves no file and an old one as it was.
  QSaveFile file(pdfPath);
  if (!file.open(QIODevice::WriteOnly)) return Fail("cannot write " + pdfPath);
  int pages = 0;
  {
    QPdfWriter writer(&file);
    // 300 dots per inch on an A4 page, portrait.
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("Punktvorhersagen"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter;
    const Settings& cfg = Config();
    // When the settings give no font name or a size of 0 or less, the printout falls back to
    // Courier New at size 10.
    pages = PrintPointText(
        lines, QString::fromLatin1(InfoOf(App().Edition).title),
        cfg.FontName.isEmpty() ? QStringLiteral("Courier New") : cfg.FontName, cfg.FontSize > 0 ? cfg.FontSize : 10,
        [&](int page) -> QPainter* {
          // Page 0 starts painting on the writer, and each later page asks the writer for a new
          // page. A null painter tells PrintPointText that the page cannot be drawn.
          if (page == 0) return platform::BeginMetricPainting(painter, writer, QPageLayout::Portrait) ? &painter : nullptr;
          return writer.newPage() ? &painter : nullptr;
        },
        [] {});
    // The painter is ended inside the block, so the writer has finished before the file is
    // committed or cancelled.
    if (painter.isActive()) painter.end();
  }
  // Zero pages means nothing was printed. The pending file is dropped and the message gives the
  // line count.
  if (pages == 0) {
    file.cancelWriting();
    return Fail(QStringLiteral("the text has %1 lines; texts of 10 lines or fewer are not printed").arg(lines.size()));
  }
  if (!file.commit()) return Fail("cannot write " + pdfPath);
  std::fprintf(stderr, "osmara-tool: %d page(s) printed to %s\n", pages, qUtf8Printable(pdfPath));
  return 0;
}

ToolCommandRegistrar reg({"point-text",
                          "--program-dir DIR --exe-name NAME (--forecast | --observation) --station NAME "
                          "[--pdf FILE.pdf]",
                          Run});

}  // namespace
