// The text table of a North Sea point during the demo storm, read from the forecast file by the
// program's loader (osmara-tool point-text), against the same file read by osmara-tool dump:
// three slots (before, at and after the low), column by column.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "base/app_state.h"
#include "base/formatting.h"
#include "data/data_state.h"
#include "data/forecast_loading.h"
#include "data/station_fixtures.h"
#include "demo/demo_service.h"
#include "support/process.h"
#include "support/test_env.h"

namespace {

// The columns of a slot line after its time ("... UTC"): widths as the table writes them, the
// pressure field only when the slot has a pressure.
QStringList Columns(const QString& line, const std::vector<int>& widths) {
  QString rest = line.mid(line.indexOf("UTC") + 3);
  QStringList out;
  for (int w : widths) {
    out << rest.left(w).trimmed();
    rest = rest.mid(w);
  }
  out << rest.trimmed();  // whatever follows the last fixed field
  return out;
}

QString Int(double v) { return QString::number(Nearest(v)); }

TEST(StormPointText, TableColumnsMatchTheForecastFile) {
  TempDir program;
  // The point forecasts of northern Europe are all the program needs for a forecast station.
  demo::DemoGenerator generator(EncodeDateTime(2024, 2, 14, 9, 30));
  const std::vector<demo::DemoFile>& files = generator.Group("fc-osmara-n");
  ASSERT_FALSE(files.empty());
  for (const demo::DemoFile& f : files) program.write("Daten/" + f.name, f.bytes);
  // The file the program loads: the newest forecast of the edition.
  QString forecastFile;
  {
    fixtures::ProgramState state(TEdition::Osmara, program.file("Daten/"));
    ASSERT_TRUE(LoadForecasts());
    forecastFile = program.file("Daten/" + Data().ForecastFile);
  }

  const ProcessResult text = RunBuiltProgram(
      "osmara-tool", {"point-text", "--program-dir", program.path(), "--exe-name", "osmara", "--forecast", "--station", "Fischer"});
  ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
  const QStringList lines = QString::fromUtf8(text.out).split('\n');
  const ProcessResult dump = RunBuiltProgram("osmara-tool", {"dump", forecastFile});
  ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
  const int n = dump.json().object()["SlotCount"].toInt();
  ASSERT_EQ(n, 48);
  QJsonArray slots;
  for (const QJsonValue& s : dump.json().object()["stations"].toArray())
    if (s.toObject()["Name"].toString() == "Fischer") slots = s.toObject()["slots"].toArray();
  ASSERT_EQ(slots.size(), n);
  ASSERT_TRUE(lines[2].contains("Fischer")) << lines[2].toStdString();
  ASSERT_TRUE(lines[6].contains(" kt ") || lines[6].contains(" kn ")) << "knots by default: " << lines[6].toStdString();

  // Before the low, at it and behind it.
  int low = 0;
  for (int i = 0; i < n; ++i)
    if (slots[i].toObject()["Pressure"].toDouble() < slots[low].toObject()["Pressure"].toDouble()) low = i;
  ASSERT_GT(low, 8);
  ASSERT_LT(low, n - 9);
  for (int i : {low - 8, low, low + 8}) {
    const QJsonObject v = slots[i].toObject();
    const int slot = v["slot"].toInt();
    SCOPED_TRACE("slot " + std::to_string(slot));
    auto f = [&](const char* field) { return v[field].toDouble(); };

    // The wind, temperature and pressure table.
    const QString line = lines[6 + slot];
    const QDateTime time = QDateTime::fromString(v["Time"].toString(), Qt::ISODate).toUTC();
    EXPECT_EQ(line.mid(line.indexOf('/') + 1, 5), time.toString("dd hh")) << line.toStdString();
    const bool pressure = f("Pressure") > 0;
    std::vector<int> widths = {5, 5, 5, 4};
    if (pressure) widths.push_back(10);
    widths.insert(widths.end(), {12, 12});
    const QStringList c = Columns(line, widths);
    EXPECT_EQ(c[0], DirectionName(f("WindDir"))) << line.toStdString();
    EXPECT_EQ(c[1], Int(f("WindSpeed")));
    EXPECT_EQ(c[2], Int(f("AirTemp")));
    EXPECT_EQ(c[3], Int(f("WaterTemp")));
    EXPECT_EQ(c[4], Int(f("Pressure")));
    EXPECT_EQ(c.last(), f("Gust") > 24 ? Int(f("Gust")) : QString()) << line.toStdString();

    // The sea state of the same slot: wind sea, swell and total height in half metres.
    const QString sea = lines[6 + n + 5 + slot];
    ASSERT_EQ(sea.left(13), line.left(13));
    const QStringList s = Columns(sea, {5, 5, 6, 7, 5, 6});
    if (f("WindSeaHeight") > 0) {
      EXPECT_EQ(s[0], DirectionName(f("WindSeaDir"))) << sea.toStdString();
    }
    EXPECT_EQ(s[1], WaveHeightText(int(f("WindSeaHeight")))) << sea.toStdString();
    EXPECT_EQ(s[2], Int(f("WindSeaPeriod")));
    EXPECT_EQ(s[4], WaveHeightText(int(f("SwellHeight"))));
    EXPECT_EQ(s[5], Int(f("SwellPeriod")));
    EXPECT_EQ(s[6], f("TotalWaveHeight") > 0 ? WaveHeightText(int(f("TotalWaveHeight"))) : QString());
  }
}

}  // namespace
