#include <QDir>
#include <QImage>
#include <set>
#include <gtest/gtest.h>

#include "base/app_state.h"
#include "base/settings.h"
#include "app/startup.h"
#include "app/view_data.h"
#include "chart/map_view.h"
#include "chart/picture_series.h"
#include "chart/station_plots.h"
#include "chart/time_controls.h"
#include "chart/weather_symbols.h"
#include "data/data_state.h"
#include "support/map_fixture.h"

class TimeControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RunStartSteps(fx.exe(), {}));
    App().RegionLetter = "n";
    ResetMapView();
    ResetPlotState();
    ResetTimeState();
  }
  void Load(bool forecast) {
    App().ForecastMode = forecast;
    ASSERT_EQ(LoadViewData(), ViewLoad::Loaded);
    ChooseStartSlot();
  }
  MapFixture fx;
};

TEST_F(TimeControlsTest, StepsStopAtTheEnds) {
  Load(true);
  EXPECT_EQ(Data().CurrentSlot, 1);
  EXPECT_TRUE(TimePanelText(Times().ShownTime).startsWith("Vhs: "));
  EXPECT_FALSE(StepSlot(SlotStep::Previous));
  EXPECT_TRUE(StepSlot(SlotStep::Last));
  EXPECT_EQ(Data().CurrentSlot, 48);
  EXPECT_FALSE(StepSlot(SlotStep::Next));  // nothing changes, nothing to replot
  EXPECT_DOUBLE_EQ(Times().ShownTime, fx.base + 47 * 3 / 24.0);
  EXPECT_EQ(TimePanelText(0), "Keine Daten");
}

TEST_F(TimeControlsTest, TimeListByMode) {
  Load(false);
  std::vector<TimeListEntry> entries = TimeListEntries();
  ASSERT_EQ(entries.size(), 1u);  // observations: the slot that holds data
  EXPECT_EQ(entries[0].Slot, 48);
  EXPECT_TRUE(TimePanelText(Times().ShownTime).startsWith("Akt: "));
  Load(true);
  entries = TimeListEntries();
  ASSERT_EQ(entries.size(), 48u);
  EXPECT_EQ(entries[4].Text, FormatDateTime("dd/mm hh:nn", fx.base + 12 / 24.0));
  const int year = FromDayCount(fx.base + 12 / 24.0).date().year();
  EXPECT_EQ(ChooseTimeListEntry(entries[4].Text, year), 5);
  // A year that does not fit matches no slot: the last slot is shown.
  EXPECT_EQ(ChooseTimeListEntry(entries[4].Text, year - 1), 48);
}

TEST_F(TimeControlsTest, StartSlotAtThePresentHour) {
  // An hourly forecast of the 00 UTC run, opened at 09:00 UTC, starts at slot 10.
  Data().FirstForecastTime = EncodeDateTime(2026, 5, 10, 0);
  Data().TimeStepHours = 1;
  App().ForecastMode = true;
  EXPECT_EQ(StartSlotAt(EncodeDateTime(2026, 5, 10, 9)), 10);
  // The 12 UTC run at 14 UTC starts at slot 3, not a day ahead.
  Data().FirstForecastTime = EncodeDateTime(2026, 5, 10, 12);
  EXPECT_EQ(StartSlotAt(EncodeDateTime(2026, 5, 10, 14)), 3);
  // Around midnight the slot of the present hour too: the same moment gives the same slot for a
  // user at Honolulu (local clock 14:14, ten hours behind) as at Greenwich, not 24 slots later.
  EXPECT_EQ(StartSlotAt(EncodeDateTime(2026, 5, 10, 23, 59)), 13);
  EXPECT_EQ(StartSlotAt(EncodeDateTime(2026, 5, 11, 0, 14)), 13);
}

TEST(DataAge, OldIsADayBeforeTheUsersOwnDate) {
  const TDateTime run12 = EncodeDateTime(2026, 12, 16, 12);
  const struct {
    TDateTime data, nowLocal;
    bool old;
  } cases[] = {
      // Honolulu, 14:14 local on the 16th = 00:14 UTC on the 17th: the run of the local day.
      {run12, EncodeDateTime(2026, 12, 16, 14, 14), false},
      // Berlin, 00:30 local on the 17th = 23:30 UTC on the 16th: the run of the day before.
      {run12, EncodeDateTime(2026, 12, 17, 0, 30), true},
      {run12, EncodeDateTime(2026, 12, 16, 23, 59), false},
      {run12, EncodeDateTime(2026, 12, 19, 8), true},
      // A run dated after the local day (just after universal midnight, west of Greenwich).
      {EncodeDateTime(2026, 12, 17, 0), EncodeDateTime(2026, 12, 16, 15), false},
      {0, EncodeDateTime(2026, 12, 16, 15), false},  // no data
  };
  for (const auto& c : cases)
    EXPECT_EQ(DataAreOld(c.data, c.nowLocal), c.old) << FormatDateTime("dd/mm/yyyy hh:nn", c.nowLocal).toStdString();
}

TEST_F(TimeControlsTest, PictureSeriesTakesEvenSlotsOfLongForecasts) {
  Load(true);
  TempDir out;
  Config().Legende = 2;
  EXPECT_EQ(RenderPictureSeries(QSize(400, 300), out.path()), 24);
  EXPECT_EQ(Data().CurrentSlot, 0);
  EXPECT_TRUE(QFile::exists(out.file("pic23.bmp")));
  EXPECT_FALSE(QFile::exists(out.file("pic24.bmp")));
  const QImage first(out.file("pic0.bmp"));
  ASSERT_EQ(first.size(), QSize(400, 300));
  // The time box sits at the bottom right: red text there.
  int red = 0;
  for (int y = 200; y < 300; ++y)
    for (int x = 150; x < 400; ++x)
      if ((first.pixel(x, y) & 0xFFFFFF) == 0xFF0000) ++red;
  EXPECT_GT(red, 50);
  // The map of the first picture carries the barbs of the stations chosen for it, although no
  // map window ever chose any (the plot list was empty).
  std::set<QRgb> barbColours;
  for (int half = 1; half <= 10; ++half) barbColours.insert(PlotColor(BarbSpeedColorIndex(half)) & 0xFFFFFF);
  barbColours.erase(0x000000);
  barbColours.erase(0xFF0000);
  barbColours.erase(0xFFFFFF);
  int barbs = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 400; ++x) barbs += barbColours.count(first.pixel(x, y) & 0xFFFFFF);
  EXPECT_GT(barbs, 100);
  EXPECT_FALSE(Plots().PlotList.empty());
  Data().SlotCount = 12;
  TempDir out12;
  EXPECT_EQ(RenderPictureSeries(QSize(200, 150), out12.path()), 12);
}
