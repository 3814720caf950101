// Reading a forecast file of 2000 points x 48 slots (DataKind 2) with ReadObsFile, against
// reading the same file's bytes into memory. Prints both times and their ratio; the reader is
// meant to stay within twice the time of the bare read.
#include "bench_ratio.h"

#include <QFile>
#include <QTemporaryDir>

#include "base/datetime.h"
#include "data/data_state.h"
#include "data/obs_record.h"
#include "data/station_file.h"
#include "platform/dialogs.h"

namespace {

constexpr int kStations = 2000;
constexpr int kSlots = 48;

const QString& ForecastFile() {
  static QTemporaryDir dir;
  static const QString path = [] {
    const QString p = dir.path() + "/10021400.vhn";
    StationFileWriter w(2, 6);
    const TDateTime first = EncodeDateTime(2010, 2, 14, 0);
    TobsRecord r;
    ResetObsRecord(r);
    for (int i = 0; i < kStations; ++i) {
      r.Id = QStringLiteral("P%1").arg(i);
      r.Name = QStringLiteral("Point %1").arg(i);
      r.Lat = 40 + (i % 100) * 0.25;
      r.Lon = -20 + (i / 100) * 0.5;
      for (int s = 1; s <= kSlots; ++s) {
        r.Time[s] = first + (s - 1) * 0.25;
        for (const ObsValueField& f : ObsValueFields()) {
          if (f.real) (r.*f.real)[s] = (i * 7 + s * 3) % 360 + 0.5;
          else (r.*f.integer)[s] = (i + s) % 99;
        }
      }
      w.AddStation(r, kSlots);
    }
    w.Save(p);
    return p;
  }();
  return path;
}

void BM_ReadBytes(benchmark::State& state) {
  const QString path = ForecastFile();
  qint64 total = 0;
  for (auto _ : state) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QByteArray bytes = f.readAll();
    benchmark::DoNotOptimize(bytes.data());
    total += bytes.size();
  }
  state.SetBytesProcessed(total);
}

void BM_ReadObsFile(benchmark::State& state) {
  const QString path = ForecastFile();
  platform::RecordingDialogs quiet;
  platform::ScopedDialogs scoped(&quiet);
  TobsList list;
  int count = 0;
  for (auto _ : state) {
    ReadObsFile(list, path, count, 1, true);
    benchmark::DoNotOptimize(list[count - 1].CurrentDir[kSlots]);
  }
  if (count != kStations || !quiet.messages.isEmpty()) state.SkipWithError("the file was not read whole");
  state.SetBytesProcessed(int64_t(state.iterations()) * QFile(path).size());
  // The records' memory against the file's size (the records are kept in blocks of 16).
  state.counters["records_per_file_size"] =
      double(sizeof(TobsRecord)) * ((count + 15) / 16 * 16) / double(QFile(path).size());
}

BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReadObsFile)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("BM_ReadBytes", "BM_ReadObsFile", "goal: at most 2");
  benchmark::Shutdown();
  return 0;
}
