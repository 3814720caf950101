// Choosing the newest data file and loading the observations of each edition.
#include <gtest/gtest.h>

#include <QDir>

#include "data/obs_loading.h"
#include "data/station_fixtures.h"
#include "support/test_env.h"

using namespace fixtures;

// DataFileRank reads the eight-digit stem as a number and adds 100000000 when it starts with 0, so
// 09123118 ranks 109123118, above 99123118; the file of highest rank is chosen.
TEST(NewestDataFile, RanksByNameWithLeadingZeroHighest) {
  const struct {
    const char* what;
    QStringList files;
    const char* mask;
    const char* expected;
  } cases[] = {
      {"a leading 0 ranks above any other digit", {"09123118.aon", "10010106.aon", "99123118.aon"},
       "????????.aon", "09123118.aon"},
      {"plain numeric order otherwise", {"10010106.aon", "10010200.aon", "10010112.aon"}, "????????.aon",
       "10010200.aon"},
      {"equal ranks: the first in directory order wins", {"10010106.aos", "10010106.aon"}, "????????.ao?",
       "10010106.aon"},
      {"directory order ignores letter case", {"10010106.AOS", "10010106.aon"}, "????????.ao?", "10010106.aon"},
      {"masks ignore letter case", {"10010106.AON", "10010107.aos"}, "????????.aon", "10010106.AON"},
      {"names that are no number are passed over", {"abcdefgh.aon", "1001010x.aon", "09010100.aon"},
       "????????.aon", "09010100.aon"},
      {"only such names: none", {"abcdefgh.aon"}, "????????.aon", ""},
      {"nothing matches", {"10010106.aos"}, "????????.aon", ""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // Each case gets a fresh directory, so files of one case never rank in another.
    for (const QString& f : c.files) dir.write(f, "x");
    EXPECT_EQ(FindNewestDataFile(dir.path() + c.mask), QString::fromLatin1(c.expected)) << c.what;
  }
  // Directories are no data files.
  TempDir dir;
  dir.write("10010106.aon", "x");
  // A directory named 99999999.aon would outrank the file but is no data file; a mask inside a
  // directory that does not exist finds nothing.
  QDir().mkpath(dir.file("99999999.aon"));
  EXPECT_EQ(FindNewestDataFile(dir.path() + "????????.aon"), "10010106.aon");
  EXPECT_EQ(FindNewestDataFile(dir.path() + "missing/????????.aon"), "");

  EXPECT_EQ(DataFileRank("09123118.aon"), 109123118);
  EXPECT_EQ(DataFileRank("10010106.aon"), 10010106);
  // A stem holding a letter, or no stem at all, gives no rank, which is why such names are passed
  // over above.
  EXPECT_FALSE(DataFileRank("1001010x.aon"));
  EXPECT_FALSE(DataFileRank(".aon"));
}

TEST(NewestDataFile, TimesFromTheName) {
  // The first eight characters read as yymmddhh: 10021418 is 2010-02-14 18 UTC, shown as dd/mm/yy
  // hh.
  EXPECT_EQ(DataFileTime("10021418.aok"), EncodeDateTime(2010, 2, 14, 18));
  EXPECT_EQ(DataFileTime("09123100.vhn"), EncodeDateTime(2009, 12, 31, 0));
  EXPECT_FALSE(DataFileTime("1002141x.aok"));
  EXPECT_EQ(DataFileDisplayTime("10021418.aok"), "14/02/10 18");
}

// The extension follows from edition, login and region: Torven gives .aok, Kamber goes by login
// alone (kambers1 .aos and kamberm1 .aon whatever the region, otherwise .aop), and the other
// editions go by region, s to .aos and n to .aon.
TEST(ObservationMasks, ByEdition) {
  const struct {
    TEdition edition;
    const char* login;
    const char* region;
    const char* mask;
  } cases[] = {
      {TEdition::Torven, "", "n", "????????.aok"},
      {TEdition::Kamber, "kambers1", "n", "????????.aos"},
      {TEdition::Kamber, "kamberm1", "s", "????????.aon"},
      {TEdition::Kamber, "kamberns", "n", "????????.aop"},
      {TEdition::Kamber, "m", "n", "????????.aop"},
      {TEdition::Kamber, "", "n", "????????.aop"},
      {TEdition::Osmara, "abms", "s", "????????.aos"},
      {TEdition::Osmara, "", "n", "????????.aon"},
      {TEdition::Vantis, "", "s", "????????.aos"},
      {TEdition::Solwin, "", "n", "????????.aon"},
      {TEdition::Parvol, "xxms", "n", "????????.aon"},
      {TEdition::Delmar, "", "s", "????????.aos"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ObservationMask(c.edition, c.login, c.region), QString::fromLatin1(c.mask))
        << InfoOf(c.edition).name << " " << c.login;

  SetActiveLanguage(Language::English);
  // Kamber, Torven and Parvol have their own heading keys; the other editions here share STR4.
  const struct { TEdition edition; const char* key; } headings[] = {
      {TEdition::Kamber, "STR5"}, {TEdition::Torven, "STR6"}, {TEdition::Parvol, "STR20"},
      {TEdition::Osmara, "STR4"}, {TEdition::Vantis, "STR4"}, {TEdition::Solwin, "STR4"},
      {TEdition::Delmar, "STR4"}};
  for (const auto& h : headings) EXPECT_EQ(ObservationHeadingKey(h.edition), h.key);
  EXPECT_EQ(ObservationHeading(TEdition::Osmara, "14/02/10 18"),
            "Marvek  O  S M A R A  observations:  14/02/10 18 UTC");
  SetActiveLanguage(Language::German);
  // The same heading in German with the Torven text; the language is set first because the text
  // depends on it.
  EXPECT_EQ(ObservationHeading(TEdition::Torven, "14/02/10 18"),
            "Marvek  T O R V E N  Aktuelle Meldungen vom: 14/02/10 18 UTC");
}

// Each test gets a fresh directory, removed with the fixture.
class LoadObservationsTest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(LoadObservationsTest, NoFileShowsTheMainWindowMessage) {
  // Sets up the edition and the data directory and records dialogs in state.dialogs for the checks
  // below.
  ProgramState state(TEdition::Osmara, dir.path());
  dir.write("10021418.aos", MakeObservationFile(2, 2, EncodeDateTime(2010, 2, 14, 18)));
  // Slots 3 and 48 are set beforehand so the last check shows that a failed load clears every
  // slot, not only the one it would fill.
  Data().SlotPresent[48] = Data().SlotPresent[3] = true;
  EXPECT_FALSE(LoadObservations());  // region "n": the .aos file is not ours
  // One warning with a single OK button.
  EXPECT_EQ(state.dialogs.texts(), QStringList{"Last observations not found, start update."});
  const auto& m = state.dialogs.messages[0];
  EXPECT_EQ(m.type, platform::MsgType::Warning);
  ASSERT_EQ(m.buttons.size(), 1);
  EXPECT_EQ(m.buttons[0].id, platform::mbOK);
  for (bool p : Data().SlotPresent) EXPECT_FALSE(p);
  EXPECT_TRUE(Data().ObservationList.isEmpty());
}

TEST_F(LoadObservationsTest, NewestFileOfTheRegionGoesToSlot48) {
  ProgramState state(TEdition::Osmara, dir.path());
  // Region s: the .aos files qualify, the newer .aon file does not.
  App().RegionLetter = "s";
  dir.write("10021415.aos", MakeObservationFile(2, 5, EncodeDateTime(2010, 2, 14, 15)));
  // The 18 UTC file is the newer .aos; its records are built from offset 40, so record 2 matches
  // MakeRecord with 40 + 2 = 42.
  dir.write("10021418.aos", MakeObservationFile(2, 3, EncodeDateTime(2010, 2, 14, 18), 3, 40));
  dir.write("10021421.aon", MakeObservationFile(2, 4, EncodeDateTime(2010, 2, 14, 21)));
  ASSERT_TRUE(LoadObservations());
  EXPECT_TRUE(state.dialogs.texts().isEmpty()) << state.dialogs.texts().join('\n').toStdString();
  const DataState& d = Data();
  EXPECT_EQ(d.ObsFile, "10021418.aos");
  EXPECT_EQ(d.ObsTime, EncodeDateTime(2010, 2, 14, 18));
  EXPECT_EQ(d.ObsDisplayTime, "14/02/10 18");
  EXPECT_EQ(d.ObsCount, 3);
  // The observation fills slot 48 of 48; every other slot is left absent.
  EXPECT_EQ(d.SlotCount, 48);
  EXPECT_EQ(d.TimeStepHours, 3);
  for (int s = 1; s <= 48; ++s) EXPECT_EQ(d.SlotPresent[s], s == 48) << s;
  ASSERT_EQ(d.ObservationList.Count(), 3);
  const TobsRecord& r = d.ObservationList[2];
  EXPECT_EQ(r.Id.toString(), "D2");
  EXPECT_EQ(r.Time[48], EncodeDateTime(2010, 2, 14, 18));
  EXPECT_EQ(r.Pressure[48], MakeRecord("", "", 0, 0, 0, 3, 1, 42).Pressure[1]);
  EXPECT_EQ(d.ObsHeading, "Marvek  O  S M A R A  observations:  14/02/10 18 UTC");
  EXPECT_EQ(App().RegionLetter, "s");
}

TEST_F(LoadObservationsTest, KamberChoosesByLoginName) {
  ProgramState state(TEdition::Kamber, dir.path());
  // Login kambermx selects .aon, so the newer .aop file is passed over.
  Config().LoginName = "kambermx";
  dir.write("10021418.aon", MakeObservationFile(1, 2, EncodeDateTime(2010, 2, 14, 18)));
  dir.write("10021421.aop", MakeObservationFile(1, 2, EncodeDateTime(2010, 2, 14, 21)));
  ASSERT_TRUE(LoadObservations());
  EXPECT_EQ(Data().ObsFile, "10021418.aon");
  // Kamber's heading has no spaced-out edition name.
  EXPECT_EQ(Data().ObsHeading, "Marvek observations: 14/02/10 18 UTC");
}

TEST_F(LoadObservationsTest, TorvenReadsTheEarlierFilesIntoEarlierSlots) {
  ProgramState state(TEdition::Torven, dir.path());
  const TDateTime t = EncodeDateTime(2010, 2, 14, 18);
  // Turns the day count into a date-time, moves it back by whole hours and converts back: 9 gives
  // 2010-02-14 09 UTC.
  const auto hoursBefore = [&](int h) { return ToDayCount(FromDayCount(t).addSecs(-h * 3600)); };
  // Earlier files 3 hours apart go into slot 48 - hours / 3: 3 h back is 47, 9 h back 45, 141 h
  // back 1, and 144 h back would be 0, which is no slot.
  dir.write("10021418.aok", MakeObservationFile(2, 4, t, 3, 0));
  // One step back: the last station is missing.
  dir.write("10021415.aok", MakeObservationFile(2, 3, hoursBefore(3), 3, 100));
  // Two steps back: no file. Three steps back: an extra station at the end, name in capitals.
  dir.write("10021409.AOK", MakeObservationFile(2, 6, hoursBefore(9), 3, 300));
  // 47 steps back is slot 1; 48 steps back is no slot any more.
  dir.write("10020821.aok", MakeObservationFile(2, 4, hoursBefore(141), 3, 4700));
  dir.write("10020818.aok", MakeObservationFile(2, 4, hoursBefore(144), 3, 4800));

  ASSERT_TRUE(LoadObservations());
  EXPECT_TRUE(state.dialogs.texts().isEmpty()) << state.dialogs.texts().join('\n').toStdString();
  const DataState& d = Data();
  EXPECT_EQ(d.ObsFile, "10021418.aok");
  // Torven sets the region letter to k.
  EXPECT_EQ(App().RegionLetter, "k");
  EXPECT_EQ(d.ObsCount, 4);
  EXPECT_EQ(d.SlotCount, 48);
  QList<int> present;
  for (int s = 1; s <= 48; ++s)
    if (d.SlotPresent[s]) present << s;
  // Slot 46 stays absent because no file exists for 12 UTC.
  EXPECT_EQ(present, (QList<int>{1, 45, 47, 48}));
  // The extra stations of the six-station file add no record; the list keeps the four of the
  // newest file.
  ASSERT_EQ(d.ObservationList.Count(), 4);
  for (int i = 0; i < 4; ++i) {
    const TobsRecord& r = d.ObservationList[i];
    EXPECT_EQ(r.Time[48], t) << i;
    EXPECT_EQ(r.Time[47] != 0, i < 3) << i;  // the station missing in that file stays missing
    // The gust of that station stays -99 as well.
    EXPECT_EQ(r.Gust[47] != -99, i < 3) << i;
    EXPECT_EQ(r.Time[46], 0) << i;
    EXPECT_EQ(r.Time[45], hoursBefore(9)) << i;
    // Slot 45 comes from the file built with offset 300, so record i matches 300 + i.
    EXPECT_EQ(r.Gust[45], MakeRecord("", "", 0, 0, 0, 3, 1, 300 + i).Gust[1]) << i;
    EXPECT_EQ(r.Time[1], hoursBefore(141)) << i;
    EXPECT_EQ(r.Id.toString(), QStringLiteral("D%1").arg(i));
  }
  EXPECT_EQ(d.ObsHeading, "Marvek  T O R V E N  observations: 14/02/10 18 UTC");

  // The next load starts with no slot present.
  for (const QString& f : QDir(dir.path()).entryList({"1002*"}, QDir::Files))
    if (f != "10021418.aok") QFile::remove(dir.file(f));
  // After the earlier files are removed only slot 48 is present, so the previous load's slots are
  // cleared first.
  ASSERT_TRUE(LoadObservations());
  for (int s = 1; s <= 48; ++s) EXPECT_EQ(d.SlotPresent[s], s == 48) << s;
}

TEST_F(LoadObservationsTest, DirectoriesArePassedOverAndTruncatedFilesStillLoad) {
  ProgramState state(TEdition::Osmara, dir.path());
  QDir().mkpath(dir.file("10021418.aon"));  // the newest name is taken by a directory...
  dir.write("10021415.aon", MakeObservationFile(2, 2, EncodeDateTime(2010, 2, 14, 15)));
  ASSERT_TRUE(LoadObservations());  // ...which is no data file: the older file is loaded
  EXPECT_EQ(Data().ObsFile, "10021415.aon");

  // A truncated newest file: the reader's message, and what could be read is loaded.
  dir.write("10021421.aon", MakeObservationFile(2, 2, EncodeDateTime(2010, 2, 14, 21)).left(200 + 50));
  EXPECT_TRUE(LoadObservations());
  EXPECT_EQ(state.dialogs.texts(),
            QStringList{"Error reading " + dir.file("10021421.aon") + " at position: 244 of  250"});
  EXPECT_EQ(Data().ObservationList.Count(), 2);
  EXPECT_EQ(Data().ObsFile, "10021421.aon");

  // A zero-filled newest file is damaged: nothing of it is loaded and the map is not opened.
  state.dialogs.messages.clear();
  // A zero-filled file fails: the earlier file's records and count stay, but slot 48 is cleared.
  dir.write("10021500.aon", QByteArray(50, '\0'));
  EXPECT_FALSE(LoadObservations());
  EXPECT_EQ(state.dialogs.texts(), QStringList{"Error with file /Datei defekt"});
  EXPECT_EQ(Data().ObsFile, "10021421.aon");
  EXPECT_EQ(Data().ObservationList.Count(), 2);
  EXPECT_EQ(Data().ObsCount, 2);
  EXPECT_FALSE(Data().SlotPresent[48]);
}

// For Torven a damaged earlier file gives one message but does not stop the load.
TEST_F(LoadObservationsTest, TorvenLeavesTheSlotOfADamagedEarlierFileAbsent) {
  ProgramState state(TEdition::Torven, dir.path());
  const TDateTime t = EncodeDateTime(2010, 2, 14, 18);
  dir.write("10021418.aok", MakeObservationFile(2, 2, t));
  dir.write("10021415.aok", QByteArray(400, '\0'));
  // t - 0.25 days is 6 hours back, 12 UTC, and so slot 46 at 3-hour steps.
  dir.write("10021412.aok", MakeObservationFile(2, 2, t - 0.25, 3, 10));
  ASSERT_TRUE(LoadObservations());
  EXPECT_EQ(state.dialogs.texts(), QStringList{"Error with file /Datei defekt"});
  const DataState& d = Data();
  // Slot 47 stays absent and station 1 has no time there.
  EXPECT_FALSE(d.SlotPresent[47]);
  EXPECT_TRUE(d.SlotPresent[46]);
  EXPECT_EQ(d.TimeStepHours, 3);
  EXPECT_EQ(d.ObservationList[1].Time[47], 0);
  EXPECT_EQ(d.ObservationList[1].Time[46], t - 0.25);
}
