// Reading a settings file and looking up every one of its keys, at 2,000 and at 20,000 keys.
// Prints both times and their ratio: with indexed look-ups the work grows with the number of
// keys, so ten times the keys should take about ten times as long; a search through the keys
// for every look-up would make it a hundred.
#include "bench_ratio.h"

#include "base/ini_file.h"

namespace {

QByteArray SettingsText(int keys) {
  QByteArray text = "[Keys]\r\n";
  for (int i = 0; i < keys; ++i) text += "Key " + QByteArray::number(i) + "=" + QByteArray::number(i * 7) + "\r\n";
  return text;
}

void ReadAndLookUp(benchmark::State& state, int keys) {
  const QByteArray text = SettingsText(keys);
  QStringList names;
  for (int i = 0; i < keys; ++i) names << "KEY " + QString::number(i);
  for (auto _ : state) {
    IniFile ini;
    ini.LoadBytes(text);
    int found = 0;
    for (const QString& name : names) found += ini.Value(QStringLiteral("keys"), name).has_value() ? 1 : 0;
    if (found != keys) state.SkipWithError("a key was not found");
    benchmark::DoNotOptimize(found);
  }
}

void BM_Ini2000Keys(benchmark::State& state) { ReadAndLookUp(state, 2000); }
void BM_Ini20000Keys(benchmark::State& state) { ReadAndLookUp(state, 20000); }

BENCHMARK(BM_Ini2000Keys)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Ini20000Keys)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("BM_Ini2000Keys", "BM_Ini20000Keys", "goal: about 10, far below 100");
  benchmark::Shutdown();
  return 0;
}
