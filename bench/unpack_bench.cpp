// Unpacking the largest package of the demo service with the program's checked extraction
// (staging folder, member checks, flush, renames), against `unzip -o -q` of the same archive into
// a directory of the same file system. Prints both times and their ratio; the extraction is meant
// to reach at least 0.9 times unzip's speed (a ratio of at most 1.11).
#include "bench_ratio.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "access/unpack_zip.h"
#include "base/datetime.h"
#include "demo/demo_service.h"

namespace {

struct Fixture {
  QTemporaryDir dir;
  QString archive;
  qint64 bytes = 0;
};

const Fixture& Packages() {
  static Fixture f;
  static const bool made = [] {
    const QString server = f.dir.path() + "/server/";
    demo::DemoGenerator generator(EncodeDateTime(2026, 12, 16, 14));
    QString error;
    if (!generator.WritePackages(server, &error)) return false;
    qint64 largest = -1;
    for (const QFileInfo& info : QDir(server).entryInfoList({"*.zip"}, QDir::Files))
      if (info.size() > largest) largest = info.size(), f.archive = info.absoluteFilePath();
    f.bytes = largest;
    return true;
  }();
  (void)made;
  return f;
}

void BM_Unzip(benchmark::State& state) {
  const Fixture& f = Packages();
  const QString target = f.dir.path() + "/unzip/";
  QDir().mkpath(target);
  for (auto _ : state) {
    QProcess p;
    p.start("unzip", {"-o", "-q", f.archive, "-d", target});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
      state.SkipWithError("unzip failed");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * f.bytes);
}

void BM_ExtractZipFile(benchmark::State& state) {
  const Fixture& f = Packages();
  const QString target = f.dir.path() + "/program/";
  QDir().mkpath(target);
  for (auto _ : state) {
    const ZipExtraction x = ExtractZipFile(f.archive, target);
    if (!x.ok() || x.files.isEmpty()) {
      state.SkipWithError("extraction failed");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * f.bytes);
}

BENCHMARK(BM_Unzip)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ExtractZipFile)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  // The demo generator draws its charts and satellite pictures with fonts.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const Fixture& f = Packages();
  std::printf("package %s, %lld bytes\n", qPrintable(QFileInfo(f.archive).fileName()), static_cast<long long>(f.bytes));
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("BM_Unzip", "BM_ExtractZipFile", "goal: at most 1.11");
  benchmark::Shutdown();
  return 0;
}
