// One full map frame at 1600 x 900 (high-resolution coastline, grid, and about 800 stations
// plotted with the station model "NFTPw"), against drawing only the same projected coastline.
// The coastline comes from an installed program directory: $OSMARA_PROGRAM_DIR, else ./run.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <random>

#include "base/app_state.h"
#include "base/settings.h"
#include "bench_ratio.h"
#include "chart/map_view.h"
#include "chart/station_plots.h"
#include "data/coastline.h"
#include "data/data_state.h"

namespace {

// Uses the directory named by OSMARA_PROGRAM_DIR, or "run" relative to the working directory when
// that variable is unset or empty, and returns the absolute path of its "mapono" entry.
QString CoastBase() {
  const QByteArray dir = qgetenv("OSMARA_PROGRAM_DIR");
  return QDir(dir.isEmpty() ? QStringLiteral("run") : QString::fromLocal8Bit(dir)).absoluteFilePath("mapono");
}

// Resets and fills the global application, settings, map, data and plot state, so each benchmark
// starts the same whatever ran before it. Returns false only when the coastline cannot be loaded,
// before any stations are made.
bool Prepare() {
  ResetAppState();
  App().PlotColors = BuiltInPlotColors();
  // 1600 / 640 = 2.5, so symbols are scaled by 0.55 × 2.5 = 1.375.
  App().ScreenScale = 1600 / 640.0;
  App().SymbolScale = 0.55 * App().ScreenScale;
  ResetConfig();
  Config().Grid = 50;
  Config().BreiteKueste = 1;
  Config().Dichte = 10;
  ResetMapView();
  Map().Width = 1600;
  Map().Height = 900;
  Map().CoastBase = CoastBase();
  // The view runs from 47.5° to 65° north and from 15° west to 30.5° east. The station grid below
  // is cut from exactly this box.
  ViewSouth() = 47.5;
  ViewNorth() = 65;
  ViewWest() = -15;
  ViewEast() = 30.5;
  if (!CachedCoastline(Map().CoastBase)) return false;
  // 81 cells of 10 stations: the density rule keeps them all.
  ResetDataState();
  TobsList& list = Data().ObservationList;
  std::mt19937 random(1);
  std::uniform_real_distribution<double> u(0, 1);
  // The box split into 9 × 9 cells, each about 1.944° of latitude by 5.056° of longitude.
  const double dLat = (65 - 47.5) / 9, dLon = (30.5 + 15) / 9;
  for (int col = 0; col < 9; ++col)
    for (int row = 0; row < 9; ++row)
      for (int k = 0; k < 10; ++k) {
        // 9 × 9 × 10 = 810 stations in all.
        TobsRecord& r = list.AddNew();
        r.Id = "D1";
        // Each station sits between 0.05 and 0.45 of a cell from the cell's north and east edges.
        // In row 0, for example, that puts it between about 64.90° and 64.13°, so the ten stations
        // of a cell stay inside it.
        r.Lat = 65 - (row + 0.05 + 0.4 * u(random)) * dLat;
        r.Lon = 30.5 - (col + 0.05 + 0.4 * u(random)) * dLon;
        // Only slot 48 gets values, which matches the CurrentSlot set below.
        r.WindDir[48] = 360 * u(random);
        r.WindSpeed[48] = 60 * u(random);
        r.Pressure[48] = 990 + 30 * u(random);
        r.AirTemp[48] = 20 * u(random) - 5;
        // int(9 × u) gives 0 to 8, and int(100 × u) gives 0 to 99.
        r.CloudTotal[48] = int(9 * u(random));
        r.PresentWeather[48] = int(100 * u(random));
      }
  Data().ObsCount = list.Count();
  Data().CurrentSlot = 48;
  ResetPlotState();
  Plots().Code = "NFTPw";
  // Runs after the plot code is set. The "plotted" counters below report the size of the plot list
  // it leaves.
  SelectStations();
  return true;
}

// FitCurrentView sets the map offsets the coastline is drawn with. The coastline is looked up
// once, outside the timed loop, so each iteration times only the drawing.
void BM_CoastlineOnly(benchmark::State& state) {
  if (!Prepare()) return state.SkipWithError("no mapono coastline: run scripts/run or set OSMARA_PROGRAM_DIR");
  QImage image(1600, 900, QImage::Format_RGB32);
  FitCurrentView();
  const auto coast = CachedCoastline(Map().CoastBase);
  for (auto _ : state) {
    QPainter p(&image);
    DrawCoastlineData(*coast, p, Map().OffsetX, Map().OffsetY);
  }
}

// Times the whole frame on the same 1600 × 900 image; the ratio printed in main compares it with
// the coastline alone.
void BM_MapFrame(benchmark::State& state) {
  if (!Prepare()) return state.SkipWithError("no mapono coastline: run scripts/run or set OSMARA_PROGRAM_DIR");
  QImage image(1600, 900, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&image);
    DrawMapFrame(p);
  }
  // Shows how many of the 810 stations made it into the plot list.
  state.counters["plotted"] = double(Plots().PlotList.size());
}

// The station plots alone: what the map window draws on every repaint over its kept background,
// and the part of the frame that is not coastline.
void BM_StationPlotsOnly(benchmark::State& state) {
  // Uses the same view as the coastline benchmark, so the plots fall at the same places.
  if (!Prepare()) return state.SkipWithError("no mapono coastline: run scripts/run or set OSMARA_PROGRAM_DIR");
  QImage image(1600, 900, QImage::Format_RGB32);
  FitCurrentView();
  for (auto _ : state) {
    QPainter p(&image);
    PlotStationElements(p, true);
  }
  state.counters["plotted"] = double(Plots().PlotList.size());
}

BENCHMARK(BM_CoastlineOnly)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_StationPlotsOnly)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  // Without a display, Qt can still paint into images on the offscreen platform. A platform the
  // user has set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The frame's time divided by the coastline's time.
  reporter.PrintRatio("BM_CoastlineOnly", "BM_MapFrame", "goal: at most 2, plots no dearer than the coastline");
  benchmark::Shutdown();
  return 0;
}
