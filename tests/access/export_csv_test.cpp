// The forecast export for a digital nautical chart.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "access/export_csv.h"
#include "access/unpack.h"
#include "base/datetime.h"
#include "data/data_state.h"
#include "unpack_fixture.h"

namespace {

// A point of two slots: the first with values that round both ways, the second missing.
void FillPoint(TobsRecord& p) {
  // Slot 1's 242.5, 13.5, -0.5 and 3.5 round half to even to 242, 14, 0 and 4, while 1013.51 and
  // 90.4 round to 1014 and 90. Every field of slot 2 is -99.
  p.Lat = 54.5;
  p.Lon = 10.25;
  p.Time[1] = EncodeDateTime(2026, 12, 16, 12);
  p.CloudTotal[1] = 7, p.CloudTotal[2] = -99;
  p.WindDir[1] = 242.5, p.WindDir[2] = -99;
  p.WindSpeed[1] = 13.5, p.WindSpeed[2] = -99;
  p.AirTemp[1] = -0.5, p.AirTemp[2] = -99.0;
  p.Pressure[1] = 1013.51, p.Pressure[2] = -99;
  p.CurrentDir[1] = 90.4, p.CurrentDir[2] = -99;
  p.CurrentSpeed[1] = 3.5, p.CurrentSpeed[2] = -99;
}

// Each call gives a header line and then one line of values. The header holds latitude and
// longitude with two decimals, slot 1's time as month/day hour, the hour step and the slot count.
// The value line holds five weather values per slot when the flag is false, or two current values
// per slot when it is true. Every field is quoted and followed by a comma.
TEST(CsvExport, PointLinesAreQuotedRoundedHalfToEvenAndEndInCrLf) {
  TobsRecord p;
  FillPoint(p);
  EXPECT_EQ(CsvPointLines(p, 6, 2, false),
            "\"54.50\",\"10.25\",\"12/16 12\",\"6\",\"2\",\r\n"
            "\"7\",\"242\",\"14\",\"0\",\"1014\",\"-99\",\"-99\",\"-99\",\"-99\",\"-99\",\r\n");
  EXPECT_EQ(CsvPointLines(p, 6, 2, true),
            "\"54.50\",\"10.25\",\"12/16 12\",\"6\",\"2\",\r\n"
            "\"90\",\"4\",\"-99\",\"-99\",\r\n");
  // A negative latitude keeps its sign and two decimals. With a slot count of 0 the value line is
  // empty, so a bare CRLF follows the header.
  p.Lat = -5.0;
  EXPECT_TRUE(CsvPointLines(p, 3, 0, false).startsWith("\"-5.00\",\"10.25\",\"12/16 12\",\"3\",\"0\",\r\n\r\n"));
}

// Vantis and Solwin name both files after the package name with each slash made an underscore, and
// an empty name gives no export. Torven takes the weather file's name from the first eight digits
// of the data time, so "16/12/26 06:00:00" gives 16122606.csv, leaves the current file name empty,
// and exports nothing without a data time. Osmara gives no export.
TEST(CsvExport, FileNamesByEdition) {
  struct Case {
    TEdition edition;
    const char* paketname;
    const char* dataTime;
    const char* csv;  // nullptr: no export
    const char* csw;
  } cases[] = {
      {TEdition::Vantis, "Kieler Bucht", "16/12/26 12:00:00", "/d/Kieler Bucht.csv", "/d/Kieler Bucht.csw"},
      {TEdition::Solwin, "Golfe du Lion", "16/12/26 12:00:00", "/d/Golfe du Lion.csv", "/d/Golfe du Lion.csw"},
      {TEdition::Vantis, "../Vorhersagen/N", "", "/d/.._Vorhersagen_N.csv", "/d/.._Vorhersagen_N.csw"},
      {TEdition::Vantis, "", "", nullptr, nullptr},
      {TEdition::Torven, "Vorhersagen/K", "16/12/26 06:00:00", "/d/16122606.csv", ""},
      {TEdition::Torven, "x", "", nullptr, nullptr},
      {TEdition::Osmara, "Vorhersagen/N", "16/12/26 06:00:00", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const auto t = CsvExportFiles(c.edition, "/d/", c.paketname, c.dataTime);
    // A missing result is right only where the row's csv is nullptr; the package name in the
    // message points to the failing row.
    ASSERT_EQ(t.has_value(), c.csv != nullptr) << c.paketname;
    if (!t) continue;
    EXPECT_EQ(t->weatherFile, c.csv);
    EXPECT_EQ(t->currentFile, c.csw);
  }
}

class ExportTest : public ProgramDirFixture {};

TEST_F(ExportTest, VantisAfterUnpackingWritesTheAreaFiles) {
  App().Edition = TEdition::Vantis;
  Config().Paketname = "Kieler Bucht";
  Config().AreaNumber = 3;
  // A DatenExport of 2 turns the export on; the next test expects 1 to leave it off.
  Config().DatenExport = 2;
  ASSERT_TRUE(WriteTestZip(DataFile("sfreg03.zip"), {{"forecast.vhr03", "x"}}));
  int loads = 0;
  UnpackHooks hooks;
  // The hook fills the data state with two identical points of two 6-hour slots, so each written
  // file should hold one point's lines twice.
  hooks.loadForecasts = [&] {
    ++loads;
    ResetDataState();
    Data().SlotCount = 2;
    Data().TimeStepHours = 6;
    FillPoint(Data().ForecastList.AddNew());
    FillPoint(Data().ForecastList.AddNew());
    return true;
  };
  const UnpackOutcome out = UnpackRequest({"sfreg03.zip"}, hooks);
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(App().ForecastMode);
  EXPECT_EQ(out.packageKind, 1);
  TobsRecord p;
  FillPoint(p);
  EXPECT_EQ(ReadTestFile(DataFile("Kieler Bucht.csv")), CsvPointLines(p, 6, 2, false).repeated(2));
  EXPECT_EQ(ReadTestFile(DataFile("Kieler Bucht.csw")), CsvPointLines(p, 6, 2, true).repeated(2));
}

TEST_F(ExportTest, NoExportForChartsUpdatesAFailedLoadOrTheOptionOff) {
  struct Case {
    const char* what;
    TEdition edition;
    const char* paketname;
    int option;
    bool loads;
    bool exported;
    std::optional<int> kind;
  } cases[] = {
      {"Vantis forecasts", TEdition::Vantis, "Kieler Bucht", 2, true, true, 1},
      {"charts", TEdition::Vantis, "Karten", 2, true, false, 1},
      {"charts in English", TEdition::Vantis, "Charts", 2, true, false, 1},
      {"update", TEdition::Solwin, "Update", 2, true, false, 1},
      {"no forecast file", TEdition::Vantis, "Kieler Bucht", 2, false, false, 1},
      {"option offered but off", TEdition::Vantis, "Kieler Bucht", 1, true, false, std::nullopt},
      {"edition without the option", TEdition::Osmara, "Kieler Bucht", 2, true, false, std::nullopt},
      {"Torven keeps its area number (none), not the kind in \"Paket\"", TEdition::Torven, "Vorhersagen/K", 2, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The data directory is emptied before each case so that files left by an earlier case cannot
    // count as this case's export.
    QDir(App().DataDir).removeRecursively();
    QDir().mkpath(App().DataDir);
    App().Edition = c.edition;
    Config().Paketname = c.paketname;
    Config().DatenExport = c.option;
    Config().AreaNumber = 1;  // "Paket": the area in Vantis and Solwin, the package kind in Torven
    ASSERT_TRUE(WriteTestZip(DataFile("p.zip"), {{"x.vhn", "x"}}));
    UnpackHooks hooks;
    hooks.loadForecasts = [&] {
      ResetDataState();
      Data().ForecastDataTime = "16/12/26 06:00:00";
      FillPoint(Data().ForecastList.AddNew());
      // The loader's message when it finds nothing must not reach the user.
      if (!c.loads) ShowTranslatedMessage("No forecasts found", platform::MsgType::Warning, platform::mbOK);
      return c.loads;
    };
    dialogs.messages.clear();
    const UnpackOutcome out = UnpackRequest({"p.zip"}, hooks);
    ASSERT_TRUE(out.ok);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(out.packageKind, c.kind);
    const QStringList written = QDir(App().DataDir).entryList({"*.csv", "*.csw"}, QDir::Files);
    // Any .csv or .csw file in the data directory counts as an export; the joined names show which
    // ones were written.
    EXPECT_EQ(!written.isEmpty(), c.exported) << qPrintable(written.join(","));
  }
}

TEST_F(ExportTest, AnExportThatCannotBeWrittenEndsQuietly) {
  TobsList list;
  FillPoint(list.AddNew());
  // With a directory where the weather file should go, the write fails: WriteForecastCsv returns
  // false, the directory stays as it was, and no message is shown.
  QDir().mkpath(DataFile("Kieler Bucht.csv"));  // a directory under the file's name
  EXPECT_FALSE(WriteForecastCsv(list, 6, 1, {DataFile("Kieler Bucht.csv"), DataFile("Kieler Bucht.csw")}));
  EXPECT_TRUE(QFileInfo(DataFile("Kieler Bucht.csv")).isDir());
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

}  // namespace
