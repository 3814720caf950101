#include <QJsonObject>
#include <gtest/gtest.h>

#include "base/translation.h"
#include "support/process.h"
#include "views/sun_moon.h"

namespace {
SunMoonData At(double lat, double lon, int y, int m, int d, int hour = 12) {
  return ComputeSunMoon(SunMoonInput{lat, lon, EncodeDateTime(y, m, d, hour)});
}
QString Hm(const std::optional<TDateTime>& t) { return t ? FormatDateTime("hh:nn", *t) : "null"; }
// Minutes between a computed time and one published in an almanac.
double MinutesOff(const std::optional<TDateTime>& t, TDateTime almanac) { return t ? std::abs(*t - almanac) * 1440 : 1e9; }
}  // namespace

TEST(SunMoon, PhaseTextsRoundHalvesToEven) {
  const std::tuple<double, Language, const char*> cases[] = {
      {0.125, Language::English, "moon is waxing:  12 %"},
      {-0.375, Language::English, "moon is waning:  38 %"},
      {0.0, Language::English, "moon is waxing:  0 %"},
      {-0.004, Language::English, "moon is waning:  0 %"},
      {0.995, Language::German, "Mondphase: zunehmend   100 %"},
      {-0.5, Language::German, "Mondphase: abnehmend  50 %"},
  };
  for (const auto& [p, language, want] : cases) {
    SetActiveLanguage(language);
    EXPECT_EQ(PhaseText(p), QString::fromUtf8(want)) << p;
  }
  SetActiveLanguage(Language::English);
}

TEST(SunMoon, TimesAgainstTheAlmanacAtKiel) {
  // Kiel, 17 December 2026: sunrise 08:33, sunset 15:53 CET; new moon 9 December 00:52 UTC,
  // full moon 24 December 01:28 UTC.
  const SunMoonData d = At(54.32, 10.14, 2026, 12, 17);
  EXPECT_LT(MinutesOff(d.SunRise, EncodeDateTime(2026, 12, 17, 7, 33)), 2.5) << Hm(d.SunRise).toStdString();
  EXPECT_LT(MinutesOff(d.SunSet, EncodeDateTime(2026, 12, 17, 14, 53)), 2.5) << Hm(d.SunSet).toStdString();
  ASSERT_TRUE(d.Dawn && d.Dusk);
  EXPECT_LT(*d.Dawn, *d.SunRise);
  EXPECT_GT(*d.Dusk, *d.SunSet);
  EXPECT_NEAR(d.DayLengthHours, (*d.SunSet - *d.SunRise) * 24, 0.02);
  EXPECT_LT(MinutesOff(d.NewMoon, EncodeDateTime(2026, 12, 9, 0, 52)), 5);
  EXPECT_LT(MinutesOff(d.FullMoon, EncodeDateTime(2026, 12, 24, 1, 28)), 5);
  // After the 17th the next full moon is the same one, the next new moon is in January.
  ASSERT_TRUE(d.FullMoonNext && d.FullMoon);
  EXPECT_NEAR(*d.FullMoonNext, *d.FullMoon, 1.0 / 86400);
  ASSERT_TRUE(d.NewMoonNext);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", *d.NewMoonNext), "2027-01-07");
  // Waxing a week before full moon, a little more than half lit.
  EXPECT_GT(d.Phase, 0.4);
  EXPECT_LT(d.Phase, 0.7);
  EXPECT_LT(At(54.32, 10.14, 2026, 12, 28).Phase, 0);
}

TEST(SunMoon, EventsThatDoNotTakePlace) {
  // Polar night and polar day at 78 N (Longyearbyen): no rise, set or civil twilight.
  const SunMoonData night = At(78.22, 15.65, 2026, 12, 21);
  EXPECT_FALSE(night.SunRise || night.SunSet || night.Dawn || night.Dusk);
  EXPECT_EQ(DayLengthText(night.DayLengthHours), "00:00");
  const SunMoonData day = At(78.22, 15.65, 2026, 6, 21);
  EXPECT_FALSE(day.SunRise || day.SunSet || day.Dawn || day.Dusk);
  EXPECT_EQ(DayLengthText(day.DayLengthHours), "24:00");
  EXPECT_EQ(SunMoonTimeText(day.SunRise), "--:--");
  // At Kiel the moon rises after midnight UTC on 3 December, so it does not rise on the 2nd,
  // and it sets after midnight on the 18th, so not on the 17th.
  const SunMoonData noRise = At(54.32, 10.14, 2026, 12, 2);
  EXPECT_FALSE(noRise.MoonRise);
  EXPECT_TRUE(noRise.MoonSet);
  const SunMoonData noSet = At(54.32, 10.14, 2026, 12, 17);
  EXPECT_TRUE(noSet.MoonRise);
  EXPECT_FALSE(noSet.MoonSet);
  // February 2018 had no full moon (31 January and 2 March).
  EXPECT_FALSE(At(54.32, 10.14, 2018, 2, 10).FullMoon);
  EXPECT_TRUE(At(54.32, 10.14, 2018, 2, 10).NewMoon);
}

TEST(SunMoon, WindowTexts) {
  const SunMoonInput in{54.32, -10.14, EncodeDateTime(2026, 12, 17, 9, 5)};
  EXPECT_EQ(DatPosText(in, false), QString::fromUtf8("17/DEC 09:05 Lat:  54.3°  Lon: -10.1°"));
  EXPECT_EQ(DatPosText(in, true), QString::fromUtf8("17/DEZ 09:05 Lat:  54.3°  Lon: -10.1°"));
  EXPECT_EQ(MoonDateText(EncodeDateTime(2026, 3, 3, 23, 59), false), "03/MAR 23:59");
  EXPECT_EQ(MoonDateText(std::nullopt, false), "");
  EXPECT_EQ(DayLengthText(7.33), "07:19");
}

TEST(SunMoon, ToolPrintsWhatTheWindowShows) {
  const ProcessResult r = RunBuiltProgram("osmara-tool", {"sun-moon", "--lat", "78.22", "--lon", "15.65", "--date", "2026-12-21"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.startsWith(R"({"sunrise": null, "sunset": null, "dawn": null, "dusk": null, "day_length": "00:00", "moonrise": )"))
      << r.out.toStdString();
  const QJsonObject o = QJsonDocument::fromJson(r.out).object();
  EXPECT_EQ(o.keys().size(), 13);
  EXPECT_TRUE(o["phase_text"].toString().startsWith("moon is wa"));
  EXPECT_TRUE(o["full_moon"].toString().startsWith("2026-12-24 01:"));
  // The time given is the phase's time.
  const ProcessResult late = RunBuiltProgram("osmara-tool", {"sun-moon", "--lat", "78.22", "--lon", "15.65", "--date", "2026-12-21", "--time", "23:00"});
  EXPECT_GT(QJsonDocument::fromJson(late.out).object()["phase"].toDouble(), o["phase"].toDouble());
  EXPECT_EQ(RunBuiltProgram("osmara-tool", {"sun-moon", "--lat", "95", "--lon", "0", "--date", "2026-12-21"}).exitCode, 1);
  EXPECT_EQ(RunBuiltProgram("osmara-tool", {"sun-moon", "--lat", "54", "--lon", "0", "--date", "2026-13-01"}).exitCode, 1);
  EXPECT_EQ(RunBuiltProgram("osmara-tool", {"sun-moon", "--lat", "54"}).exitCode, 2);
}
