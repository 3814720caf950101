// The station data file: byte layout, data kinds, strings, short files and the reading modes.
#include <gtest/gtest.h>

#include <QDir>
#include <QtEndian>
#include <array>
#include <cmath>

#include "data/real48.h"

#include "data/station_fixtures.h"
#include "support/test_env.h"

using namespace fixtures;

namespace {

// One DataKind 2 station "10147" / "Hamburg" at 53.5N 10E with one time record, 2010-02-14 18 UTC.
// Written out by hand so that the layout is pinned independently of the writer.
const char* const kPinnedHex =
    // header: DataKind, TimeStepHours, SlotCount, Id, Name, Lat, Lon
    "02000000" "03000000" "01000000"
    "05" "3130313437" "00"
    "07" "48616d62757267" "0000000000"
    "860000000056" "840000000020"
    // base block: year, month, day, hour, WindDir 270, WindSpeed 12.5, Pressure 1013, reserved,
    // Gust 25, TendencyCode 3, TendencyAmount -12
    "da070000" "02000000" "0e000000" "12000000"
    "890000000007" "840000000048" "8a000000407d" "0000"
    "19000000" "03000000" "f4ffffff"
    // weather block: Visibility 20, ww 61, WeatherExtra -99, clouds 8 5 2 1, AirTemp -2.5,
    // DewPoint -99, WaterTemp 4, reserved, Precipitation 5, WeatherExtra2 7, ElementX 123
    "14000000" "3d000000" "9dffffff" "08000000" "05000000" "02000000" "01000000"
    "8200000000a0" "8700000000c6" "830000000000" "0000"
    "05000000" "07000000" "7b000000"
    // sea block: wave heights, directions, periods, extras, CurrentSpeed 1.5, CurrentDir 90
    "0f000000" "0a000000" "fa000000" "04000000" "0c000000" "2c010000" "08000000" "01000000" "02000000"
    "810000000040" "870000000034";

QByteArray Pinned() { return QByteArray::fromHex(kPinnedHex); }

struct Loaded {
  TobsList list;
  int count = -1;
  ObsFileStatus status = ObsFileStatus::Read;
};

}  // namespace

class StationFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  ProgramState state{TEdition::Osmara, dir.path()};

  Loaded Read(const QByteArray& bytes, bool forecastMode = true, int slot = 48) {
    Loaded l;
    l.status = ReadObsFile(l.list, dir.write("file.vhn", bytes), l.count, slot, forecastMode);
    return l;
  }
  QStringList Messages() const { return state.dialogs.texts(); }
};

TEST_F(StationFileTest, PinnedLayoutDecodesEveryFieldAndTheWriterReproducesIt) {
  const QByteArray bytes = Pinned();
  ASSERT_EQ(bytes.size(), 44 + 48 + 60 + 48);
  Loaded l = Read(bytes);
  EXPECT_EQ(l.status, ObsFileStatus::Read);
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
  ASSERT_EQ(l.count, 1);
  ASSERT_EQ(l.list.Count(), 1);
  const TobsRecord& r = l.list[0];
  EXPECT_EQ(r.Id.toString(), "10147");
  EXPECT_EQ(r.Name.toString(), "Hamburg");
  EXPECT_EQ(r.Lat, 53.5);
  EXPECT_EQ(r.Lon, 10.0);
  EXPECT_EQ(Data().TimeStepHours, 3);
  EXPECT_EQ(Data().SlotCount, 1);
  EXPECT_EQ(r.Time[1], EncodeDateTime(2010, 2, 14, 18));
  EXPECT_EQ(r.WindDir[1], 270.0);
  EXPECT_EQ(r.WindSpeed[1], 12.5);
  EXPECT_EQ(r.Pressure[1], 1013.0);
  EXPECT_EQ(r.Gust[1], 25);
  EXPECT_EQ(r.TendencyCode[1], 3);
  EXPECT_EQ(r.TendencyAmount[1], -12);
  EXPECT_EQ(r.Visibility[1], 20);
  EXPECT_EQ(r.PresentWeather[1], 61);
  EXPECT_EQ(r.WeatherExtra[1], -99);
  EXPECT_EQ(r.CloudTotal[1], 8);
  EXPECT_EQ(r.CloudLow[1], 5);
  EXPECT_EQ(r.CloudMedium[1], 2);
  EXPECT_EQ(r.CloudHigh[1], 1);
  EXPECT_EQ(r.AirTemp[1], -2.5);
  EXPECT_EQ(r.DewPoint[1], -99.0);
  EXPECT_EQ(r.WaterTemp[1], 4.0);
  EXPECT_EQ(r.Precipitation[1], 5);
  EXPECT_EQ(r.WeatherExtra2[1], 7);
  EXPECT_EQ(r.ElementX[1], 123);
  EXPECT_EQ(r.TotalWaveHeight[1], 15);
  EXPECT_EQ(r.WindSeaHeight[1], 10);
  EXPECT_EQ(r.WindSeaDir[1], 250);
  EXPECT_EQ(r.WindSeaPeriod[1], 4);
  EXPECT_EQ(r.SwellHeight[1], 12);
  EXPECT_EQ(r.SwellDir[1], 300);
  EXPECT_EQ(r.SwellPeriod[1], 8);
  EXPECT_EQ(r.WindSeaExtra[1], 1);
  EXPECT_EQ(r.SwellExtra[1], 2);
  EXPECT_EQ(r.CurrentSpeed[1], 1.5);
  EXPECT_EQ(r.CurrentDir[1], 90.0);
  // The slots after the only time record stay missing.
  EXPECT_EQ(r.Time[2], 0);
  EXPECT_EQ(r.WindSpeed[2], -99.0);
  EXPECT_EQ(r.Gust[2], -99);

  StationFileWriter w(2, 3);
  w.AddStation(r, 1);
  EXPECT_EQ(w.Bytes().toHex().toStdString(), bytes.toHex().toStdString());
}

TEST_F(StationFileTest, WriterRoundTripsEveryValueOfEveryKind) {
  for (int kind : {0, 1, 2, 3}) {
    const QByteArray bytes = MakeFile(kind, 3, 48, EncodeDateTime(2009, 12, 31, 12), 6, 7);
    Loaded first = Read(bytes);
    ASSERT_EQ(first.list.Count(), 3) << kind;
    StationFileWriter w(kind, 6);
    w.AddList(first.list, 48);
    EXPECT_EQ(w.Bytes(), bytes) << "kind " << kind;
    // The values come back exactly as the fixture made them for the blocks the kind carries.
    const TobsRecord expected = MakeRecord("S2", "Point 2", 52, 7, EncodeDateTime(2009, 12, 31, 12), 6, 48, 9);
    const TobsRecord& got = first.list[2];
    EXPECT_EQ(got.Time[48], expected.Time[48]);
    EXPECT_EQ(got.WindSpeed[48], expected.WindSpeed[48]);
    EXPECT_EQ(got.CurrentDir[48], station_file::HasSeaBlock(kind) ? expected.CurrentDir[48] : -99.0);
    EXPECT_EQ(got.AirTemp[48], station_file::HasWeatherBlock(kind) ? expected.AirTemp[48] : -99.0);
  }
}

TEST_F(StationFileTest, DataKindDecidesWhichElementsAreRead) {
  // Weather elements: Visibility .. ElementX; sea elements: TotalWaveHeight .. CurrentDir.
  const auto isWeather = [](const QString& n) {
    static const QStringList w{"Visibility", "PresentWeather", "WeatherExtra", "CloudTotal", "CloudLow",
                               "CloudMedium", "CloudHigh", "AirTemp", "DewPoint", "WaterTemp",
                               "Precipitation", "WeatherExtra2", "ElementX"};
    return w.contains(n);
  };
  const auto isSea = [](const QString& n) {
    static const QStringList s{"TotalWaveHeight", "WindSeaHeight", "WindSeaDir", "WindSeaPeriod", "SwellHeight",
                               "SwellDir", "SwellPeriod", "WindSeaExtra", "SwellExtra", "CurrentSpeed",
                               "CurrentDir"};
    return s.contains(n);
  };
  const struct { int kind; bool weather; bool sea; } cases[] = {
      {1, true, false}, {2, true, true}, {3, false, true}, {0, false, false}, {7, false, false}};
  for (const auto& c : cases) {
    // Two stations: the second is only found at the right place when the first was sized right.
    Loaded l = Read(MakeFile(c.kind, 2, 4, EncodeDateTime(2010, 1, 1)));
    ASSERT_EQ(l.list.Count(), 2) << c.kind;
    EXPECT_TRUE(Messages().isEmpty()) << c.kind;
    const TobsRecord& r = l.list[1];
    EXPECT_EQ(r.Id.toString(), "S1");
    EXPECT_EQ(r.Time[4], EncodeDateTime(2010, 1, 1, 18));
    for (const ObsValueField& f : ObsValueFields()) {
      const QString name = QLatin1String(f.name);
      const bool expected = isWeather(name) ? c.weather : isSea(name) ? c.sea : true;
      for (int s = 1; s <= 4; ++s)
        EXPECT_EQ(f.Value(r, s) != -99, expected) << "kind " << c.kind << " " << f.name << " slot " << s;
    }
  }
}

TEST_F(StationFileTest, StringsAreWindows1252AndNeverReadPastTheirField) {
  QByteArray bytes = Pinned();
  // Id: length byte 200 (over-long), Name: length 255 with Windows-1252 letters.
  bytes[12] = char(200);
  const QByteArray name = QByteArray("\x80" "ber K\xe4" "pt'n Ost", 13);
  bytes[19] = char(255);
  for (int i = 0; i < 12; ++i) bytes[20 + i] = name[i];
  Loaded l = Read(bytes);
  ASSERT_EQ(l.list.Count(), 1);
  EXPECT_EQ(l.list[0].Id.toString(), "10147" + QString(QChar(0)));
  EXPECT_EQ(l.list[0].Name.toString(), QString::fromUtf8("€ber Käpt'n "));
  EXPECT_EQ(l.list[0].Lat, 53.5);  // the fields after the strings are unaffected

  // The writer keeps the first 6 and 12 characters and encodes them in Windows-1252.
  TobsRecord r = l.list[0];
  r.Id = QStringLiteral("ABCDEFGH");
  EXPECT_EQ(r.Id.toString(), "ABCDEF");
  StationFileWriter w(2, 3);
  w.AddStation(r, 1);
  const QByteArray out = w.Bytes();
  EXPECT_EQ(out.mid(12, 7), QByteArray("\x06" "ABCDEF", 7));
  EXPECT_EQ(out.mid(19, 13), QByteArray("\x0c") + name.left(12));
}

TEST_F(StationFileTest, ShortFilesKeepWhatWasReadAndNameThePosition) {
  const TDateTime t0 = EncodeDateTime(2010, 3, 1, 0);
  const QByteArray full = MakeFile(2, 2, 3, t0);  // 2 x (44 + 3 x 156) = 1024 bytes
  ASSERT_EQ(full.size(), 1024);
  const struct {
    const char* what;
    qsizetype size;
    int records;        // records in the list afterwards
    qint64 position;    // position named in the message
    int lastFullSlot;   // of the last record: slots with every block read
    bool baseOfNext;    // the slot after them has its base block
  } cases[] = {
      {"empty file", 0, 0, 0, 0, false},
      {"inside the first header", 20, 0, 0, 0, false},
      {"inside a sea block of slot 2", 44 + 156 + 48 + 60 + 10, 1, 44 + 156 + 48 + 60, 1, true},
      {"inside a base block", 44 + 156 + 5, 1, 44 + 156, 1, false},
      {"after a header", 512 + 44, 2, 556, 0, false},
      {"inside the second header", 512 + 43, 1, 512, 3, false},
  };
  for (const auto& c : cases) {
    state.dialogs.messages.clear();
    Loaded l = Read(full.left(c.size));
    EXPECT_EQ(l.status, ObsFileStatus::ReadError) << c.what;
    EXPECT_EQ(l.list.Count(), c.records) << c.what;
    EXPECT_EQ(l.count, c.records) << c.what;
    const QString file = dir.file("file.vhn");
    EXPECT_EQ(Messages(), QStringList{"Error reading " + file + " at position: " + QString::number(c.position) +
                                      " of  " + QString::number(c.size)})
        << c.what;
    if (c.records == 0) continue;
    const TobsRecord& r = l.list[c.records - 1];
    for (int s = 1; s <= 3; ++s) {
      const bool complete = s <= c.lastFullSlot;
      EXPECT_EQ(r.CurrentDir[s] != -99, complete) << c.what << " slot " << s;
      EXPECT_EQ(r.Time[s] != 0, complete || (c.baseOfNext && s == c.lastFullSlot + 1)) << c.what << " slot " << s;
    }
  }
  // The same in the second of two points of 48 full time records, cut in each block of slot 30:
  // nothing of the first point may show through.
  const QByteArray long48 = MakeFile(2, 2, 48, t0);
  const qsizetype second = 44 + 48 * 156;
  const struct { int within; int lastFull; bool base; bool weather; } cuts[] = {
      {3, 29, false, false}, {48 + 3, 29, true, false}, {48 + 60 + 3, 29, true, true}};
  for (const auto& c : cuts) {
    state.dialogs.messages.clear();
    const qsizetype cut = second + 44 + 29 * 156 + c.within;
    Loaded l = Read(long48.left(cut));
    ASSERT_EQ(l.list.Count(), 2);
    EXPECT_EQ(Messages(), QStringList{"Error reading " + dir.file("file.vhn") + " at position: " +
                                      QString::number(cut - 3) + " of  " + QString::number(cut)});
    const TobsRecord& r = l.list[1];
    const TobsRecord expected = MakeRecord("S1", "Point 1", 51, 6, t0, 6, 48, 1);
    for (int s = 0; s <= 48; ++s) {
      const bool full = s >= 1 && s <= c.lastFull;
      const bool at = s == c.lastFull + 1;
      EXPECT_EQ(r.Time[s], full || (at && c.base) ? expected.Time[s] : 0) << c.within << " slot " << s;
      EXPECT_EQ(r.Gust[s], full || (at && c.base) ? expected.Gust[s] : -99) << c.within << " slot " << s;
      EXPECT_EQ(r.AirTemp[s], full || (at && c.weather) ? expected.AirTemp[s] : -99) << c.within << " slot " << s;
      EXPECT_EQ(r.SwellExtra[s], full ? expected.SwellExtra[s] : -99) << c.within << " slot " << s;
      EXPECT_EQ(r.CurrentDir[s], full ? expected.CurrentDir[s] : -99) << c.within << " slot " << s;
    }
    EXPECT_EQ(l.list[0].CurrentDir[48], MakeRecord("S0", "", 50, 5, t0, 6, 48, 0).CurrentDir[48]);
  }

  const auto& m = state.dialogs.messages.last();
  EXPECT_EQ(m.type, platform::MsgType::Warning);
  ASSERT_EQ(m.buttons.size(), 1);
  EXPECT_EQ(m.buttons[0].id, platform::mbOK);
}

TEST_F(StationFileTest, MissingAndUnopenableFilesLeaveTheListAlone) {
  Loaded l = Read(MakeFile(2, 2, 2, EncodeDateTime(2010, 1, 1)));
  ASSERT_EQ(l.list.Count(), 2);
  l.count = 17;
  state.dialogs.messages.clear();

  EXPECT_EQ(ReadObsFile(l.list, dir.file("none.vhn"), l.count, 48, true), ObsFileStatus::Missing);
  EXPECT_EQ(ReadObsFile(l.list, dir.file("none.aon"), l.count, 48, false), ObsFileStatus::Missing);
  QDir().mkpath(dir.file("adir.aon"));
  EXPECT_EQ(ReadObsFile(l.list, dir.file("adir.aon"), l.count, 48, false), ObsFileStatus::CannotOpen);
  EXPECT_EQ(Messages(), (QStringList{"No forecasts found/keine Vorhersagedaten gefunden",
                                     "No actuals found/Keine Aktuellen Daten gefunden",
                                     "Error with file /Datei defekt"}));
  EXPECT_EQ(l.list.Count(), 2);
  EXPECT_EQ(l.count, 17);

  // A name differing only in letter case is the same file.
  dir.write("UPPER.VHN", MakeFile(1, 1, 1, EncodeDateTime(2010, 1, 1)));
  EXPECT_EQ(ReadObsFile(l.list, dir.file("upper.vhn"), l.count, 48, true), ObsFileStatus::Read);
  EXPECT_EQ(l.list.Count(), 1);
}

TEST_F(StationFileTest, ObservationModeFillsOneSlot) {
  const TDateTime t = EncodeDateTime(2010, 2, 14, 18);
  // A header that announces two time records: both go to slot 48, the second wins.
  StationFileWriter w(1, 3);
  TobsRecord r = MakeRecord("D1", "Arkona", 54.7, 13.4, t - 0.125, 3, 2);
  w.AddStation(r, 2);
  Loaded l = Read(w.Bytes(), false, 48);
  ASSERT_EQ(l.list.Count(), 1);
  EXPECT_EQ(l.list[0].Time[48], t);
  EXPECT_EQ(l.list[0].WindSpeed[48], r.WindSpeed[2]);
  EXPECT_EQ(l.list[0].Time[1], 0);
  EXPECT_EQ(l.list[0].Time[2], 0);
  EXPECT_EQ(Data().SlotCount, 2);
}

TEST_F(StationFileTest, OlderObservationFileUpdatesRecordsByPosition) {
  const TDateTime t = EncodeDateTime(2010, 2, 14, 18);
  Loaded l = Read(MakeObservationFile(2, 3, t), false, 48);
  ASSERT_EQ(l.list.Count(), 3);

  // Fewer stations, other identifiers and a header announcing 5 records: one record per station
  // is read, by position.
  StationFileWriter fewer(2, 3);
  for (int i = 0; i < 2; ++i) {
    TobsRecord r = MakeRecord(QStringLiteral("X%1").arg(i), "other", 0, 0, t - 0.125, 3, 1, 50 + i);
    StationHeader h{2, 3, 5, r.Id, r.Name, 0, 0};
    fewer.AddHeader(h);
    fewer.AddTimeRecord(r, 1);
  }
  int count = 0;
  EXPECT_EQ(ReadObsFile(l.list, dir.write("older.aon", fewer.Bytes()), count, 47, false), ObsFileStatus::Read);
  EXPECT_EQ(count, 2);
  ASSERT_EQ(l.list.Count(), 3);
  EXPECT_EQ(l.list[0].Id.toString(), "D0");
  EXPECT_EQ(l.list[1].Time[47], t - 0.125);
  EXPECT_EQ(l.list[1].Gust[47], MakeRecord("X1", "", 0, 0, t, 3, 1, 51).Gust[1]);
  EXPECT_EQ(l.list[2].Time[47], 0);  // the third station is not in that file
  EXPECT_EQ(l.list[2].Gust[47], -99);
  EXPECT_EQ(Data().SlotCount, 5);

  // More stations than the list: reading stops silently after the last list record.
  const QByteArray more = MakeObservationFile(2, 5, t - 0.25, 3, 70);
  count = 0;
  EXPECT_EQ(ReadObsFile(l.list, dir.write("more.aon", more), count, 46, false), ObsFileStatus::Read);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(l.list.Count(), 3);
  EXPECT_EQ(l.list[2].Time[46], t - 0.25);
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
}

TEST_F(StationFileTest, HeaderFieldsUseTheirLow16BitsAndExcessTimeRecordsAreSkipped) {
  const TDateTime t0 = EncodeDateTime(2010, 5, 1, 0);
  StationFileWriter w(3, 1);
  TobsRecord first = MakeRecord("A", "first", 1, 2, t0, 1, 48);
  // 50 time records: slots 49 and 50 cannot be held, but the next station must still be found.
  w.AddHeader({3, 0x70001, 0x10000 + 50, "A", "first", 1, 2});
  for (int s = 1; s <= 50; ++s) w.AddTimeRecord(first, s);
  w.AddStation(MakeRecord("B", "second", 3, 4, t0, 1, 2), 2);
  Loaded l = Read(w.Bytes());
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
  ASSERT_EQ(l.list.Count(), 2);
  EXPECT_EQ(l.list[0].Time[48], first.Time[48]);
  EXPECT_EQ(l.list[1].Id.toString(), "B");
  EXPECT_EQ(l.list[1].Time[2], EncodeDateTime(2010, 5, 1, 1));
  EXPECT_EQ(Data().SlotCount, 2);
  EXPECT_EQ(Data().TimeStepHours, 1);

  // The 50-record header alone (as the last one) leaves SlotCount at the 48 slots there are; cut in
  // its 50th record, the 48 slots stay whole.
  for (int kind : {2, 3}) {
    StationFileWriter only(kind, 1);
    only.AddHeader({kind, 0x70001, 50, "A", "first", 1, 2});
    for (int s = 1; s <= 50; ++s) only.AddTimeRecord(first, s);
    Loaded cut = Read(only.Bytes().chopped(10));
    EXPECT_EQ(Data().SlotCount, 48);
    ASSERT_EQ(cut.list.Count(), 1);
    EXPECT_EQ(cut.list[0].Time[48], first.Time[48]);
    EXPECT_EQ(cut.list[0].CurrentDir[48], first.CurrentDir[48]);
    EXPECT_EQ(Messages().size(), 1);
    state.dialogs.messages.clear();
  }
}

TEST_F(StationFileTest, ImpossibleDatesGiveNoTime) {
  const TDateTime first = EncodeDateTime(2010, 1, 1);
  QByteArray bytes = MakeFile(2, 1, 6, first);
  const auto put = [&](int slot, int offset, int32_t v) {
    qToLittleEndian<qint32>(v, bytes.data() + 44 + (slot - 1) * 156 + offset);
  };
  put(2, 8, 33);      // 1 January, but day 33
  put(3, 4, 13);      // month 13
  put(4, 0, 0);       // year 0
  put(5, 8, 0x10001); // day 1 in its low 16 bits
  Loaded l = Read(bytes);
  ASSERT_EQ(l.list.Count(), 1);
  const TobsRecord& r = l.list[0];
  EXPECT_EQ(r.Time[1], first);
  EXPECT_EQ(r.Time[2], 0);
  EXPECT_EQ(r.Time[3], 0);
  EXPECT_EQ(r.Time[4], 0);
  EXPECT_EQ(r.Time[5], EncodeDateTime(2010, 1, 1, 0));
  EXPECT_EQ(r.Time[6], EncodeDateTime(2010, 1, 2, 6));
  EXPECT_NE(r.WindSpeed[2], -99);  // the values are still read
}

TEST_F(StationFileTest, NewRecordsReplaceTheList) {
  Loaded l = Read(MakeFile(2, 4, 2, EncodeDateTime(2010, 1, 1)));
  ASSERT_EQ(l.list.Count(), 4);
  EXPECT_EQ(ReadObsFile(l.list, dir.write("two.aon", MakeObservationFile(2, 2, EncodeDateTime(2010, 1, 2))),
                        l.count, 48, false),
            ObsFileStatus::Read);
  EXPECT_EQ(l.list.Count(), 2);
  EXPECT_EQ(l.count, 2);
  EXPECT_EQ(l.list[1].Id.toString(), "D1");
}

TEST_F(StationFileTest, DamagedFilesAreReadAsFarAsTheyGo) {
  // Random bytes overwritten and random lengths: every load ends with the list and the counter in
  // step and at most one message.
  const QByteArray good = MakeFile(2, 3, 5, EncodeDateTime(2010, 1, 1));
  uint32_t x = 12345;
  const auto next = [&] {
    x = x * 1664525u + 1013904223u;
    return x >> 8;
  };
  for (int i = 0; i < 300; ++i) {
    QByteArray bad = good.left(qsizetype(next() % (good.size() + 1)));
    for (int k = 0; k < 4 && !bad.isEmpty(); ++k) bad[qsizetype(next() % bad.size())] = char(next());
    state.dialogs.messages.clear();
    Loaded l = Read(bad, i % 2 == 0, i % 3 == 0 ? 48 : 47);
    EXPECT_LE(Messages().size(), 1) << i;
    if (i % 2 == 0 || i % 3 == 0) EXPECT_EQ(l.count, l.list.Count()) << i;
    EXPECT_LE(Data().SlotCount, 48);
    EXPECT_GE(Data().TimeStepHours, 1);
    // Every record comes with at least a header and one base block of the file.
    EXPECT_LE(l.list.Count(), bad.size() / (44 + 48) + 1) << i;
  }
}

// Headers no station has: a time step of 0 hours (the slot arithmetic divides by it) or, where a
// record is made, no time record at all. Zero-filled files (an unpacking or a power cut that did
// not finish) are made of such headers; each would otherwise cost a whole record in memory.
TEST_F(StationFileTest, DamagedHeadersRefuseTheWholeFile) {
  const QByteArray good = MakeFile(2, 2, 3, EncodeDateTime(2010, 3, 1));  // two stations of 512 bytes
  const auto secondHeader = [&](int32_t stepHours, int32_t slotCount) {
    QByteArray b = good;
    qToLittleEndian<qint32>(stepHours, b.data() + 512 + 4);
    qToLittleEndian<qint32>(slotCount, b.data() + 512 + 8);
    return b;
  };
  const struct {
    const char* what;
    QByteArray bytes;
    bool forecastMode;
  } cases[] = {
      {"zero-filled forecast file", QByteArray(3700, '\0'), true},
      {"zero-filled observation file", QByteArray(3700, '\0'), false},
      {"zeros after the first station", good.left(512) + QByteArray(4000, '\0'), true},
      {"time step 0", secondHeader(0, 3), true},
      {"time step 0 in its low 16 bits", secondHeader(0x10000, 3), false},
      {"no time record", secondHeader(6, 0), true},
      {"no time record in the low 16 bits", secondHeader(6, 0x20000), false},
  };
  for (const auto& c : cases) {
    Loaded l = Read(MakeFile(1, 4, 2, EncodeDateTime(2010, 1, 1), 3));
    ASSERT_EQ(l.list.Count(), 4);
    state.dialogs.messages.clear();
    EXPECT_EQ(ReadObsFile(l.list, dir.write("bad.vhn", c.bytes), l.count, 48, c.forecastMode),
              ObsFileStatus::Damaged)
        << c.what;
    EXPECT_EQ(Messages(), QStringList{"Error with file /Datei defekt"}) << c.what;
    // Nothing of the file: the list, its count, the time step and the slot count stay as they were.
    EXPECT_EQ(l.count, 4) << c.what;
    ASSERT_EQ(l.list.Count(), 4) << c.what;
    EXPECT_EQ(l.list[3].Id.toString(), "S3") << c.what;
    EXPECT_EQ(Data().TimeStepHours, 3) << c.what;
    EXPECT_EQ(Data().SlotCount, 2) << c.what;
  }
  EXPECT_EQ(state.dialogs.messages.last().type, platform::MsgType::Warning);

  // An older observation file with a damaged header leaves its slot missing everywhere, also in
  // the stations read before the damage; one time record per station is read there whatever the
  // header says, so a slot count of 0 is no damage.
  const TDateTime t = EncodeDateTime(2010, 2, 14, 18);
  Loaded l = Read(MakeObservationFile(2, 3, t), false, 48);
  ASSERT_EQ(l.list.Count(), 3);
  QByteArray older = MakeObservationFile(2, 3, t - 0.125, 3, 50);
  qToLittleEndian<qint32>(0, older.data() + 2 * 200 + 4);
  int count = -1;
  EXPECT_EQ(ReadObsFile(l.list, dir.write("older.aon", older), count, 47, false), ObsFileStatus::Damaged);
  EXPECT_EQ(count, -1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(l.list[i].Time[47], 0) << i;
    EXPECT_EQ(l.list[i].Gust[47], -99) << i;
    EXPECT_EQ(l.list[i].Time[48], t) << i;
  }
  qToLittleEndian<qint32>(3, older.data() + 2 * 200 + 4);
  for (int i = 0; i < 3; ++i) qToLittleEndian<qint32>(0, older.data() + i * 200 + 8);
  EXPECT_EQ(ReadObsFile(l.list, dir.write("older.aon", older), count, 47, false), ObsFileStatus::Read);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(l.list[2].Time[47], t - 0.125);
}

// The bytes of a file in memory read as the file does, through buffers of any size: small ones
// make the reader move what is left to the front and fill again many times per station.
TEST_F(StationFileTest, BytesInMemoryReadAsTheFileThroughAnyBuffer) {
  const QByteArray full = MakeFile(2, 3, 48, EncodeDateTime(2010, 3, 1), 6, 5);
  const auto same = [](const TobsRecord& a, const TobsRecord& b) {
    if (a.Id.toString() != b.Id.toString() || a.Name.toString() != b.Name.toString() || a.Lat != b.Lat ||
        a.Lon != b.Lon)
      return false;
    for (int s = 0; s <= kMaxSlots; ++s) {
      if (a.Time[s] != b.Time[s]) return false;
      for (const ObsValueField& f : ObsValueFields())
        if (f.Value(a, s) != f.Value(b, s)) return false;
    }
    return true;
  };
  for (const qsizetype size : {full.size(), full.size() - 100, qsizetype(44 + 156 * 10 + 7)}) {
    const QByteArray bytes = full.left(size);
    state.dialogs.messages.clear();
    const Loaded fromFile = Read(bytes);
    const QStringList fileMessages = Messages();
    for (const int buffer : {0, 1, 156, 157, 300, 7532, 100000}) {
      state.dialogs.messages.clear();
      TobsList list;
      int count = -1;
      EXPECT_EQ(ReadObsBytes(list, bytes, dir.file("file.vhn"), count, 48, true, buffer), fromFile.status)
          << size << " " << buffer;
      EXPECT_EQ(Messages(), fileMessages) << size << " " << buffer;
      EXPECT_EQ(count, fromFile.count) << size << " " << buffer;
      ASSERT_EQ(list.Count(), fromFile.list.Count()) << size << " " << buffer;
      for (int i = 0; i < list.Count(); ++i) EXPECT_TRUE(same(list[i], fromFile.list[i])) << size << " " << buffer;
    }
  }
}

// A large file of arbitrary bytes where the values go (reals with any exponent, sign and fraction,
// zero exponents with a fraction, -99 and the extremes of int32; dates that do not exist; more and
// fewer time records than a record holds), read whole and through a small buffer, against the
// values worked out from the bytes by the definition of the format.
TEST_F(StationFileTest, LargeFilesOfArbitraryValuesDecodeByTheDefinition) {
  uint64_t x = 0x2545F4914F6CDD1Dull;
  const auto next = [&] {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  const auto int32At = [](const QByteArray& b, qsizetype at) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | uint8_t(b[at + k]);
    return int32_t(v);
  };
  const auto realAt = [](const QByteArray& b, qsizetype at) {
    const auto byte = [&](int k) { return uint8_t(b[at + k]); };
    if (byte(0) == 0) return 0.0;
    uint64_t f = byte(5) & 0x7F;
    for (int k = 4; k >= 1; --k) f = (f << 8) | byte(k);
    const double m = std::ldexp(1.0 + double(f) / double(uint64_t(1) << 39), int(byte(0)) - 129);
    return (byte(5) & 0x80) ? -m : m;
  };
  for (const int kind : {2, 1, 3, 0}) {
    const int size = station_file::TimeRecordSize(kind);
    QByteArray bytes;
    struct Expect { int slots; qsizetype first; };  // time records and where they start
    std::vector<Expect> expected;
    for (int i = 0; i < 300; ++i) {
      const int slots = std::array{48, 48, 48, 47, 50, 5, 49}[i % 7];
      StationHeader h;
      h.DataKind = kind;
      h.SlotCount = slots;
      h.Id = QString("S%1").arg(i);
      h.Name = "Point";
      h.Lat = 54.25;
      h.Lon = -3.5;
      bytes += EncodeStationHeader(h);
      expected.push_back({slots, bytes.size()});
      for (int n = 0; n < slots; ++n) {
        QByteArray t(size, '\0');
        for (auto& c : t) c = char(next());
        const int month = int(next() % 14), day = 1 + int(next() % 31);  // month 0, 13, 31 April
        const int32_t date[] = {int32_t(2009 + (next() % 3) + (int32_t(next() % 3) << 16)), month, day,
                                int32_t(next() % 24)};
        for (int k = 0; k < 4; ++k) qToLittleEndian<qint32>(date[k], t.data() + 4 * k);
        // Now and then the missing values and the extremes.
        for (int at = 16; at + 4 <= size; at += 4)
          if (next() % 5 == 0)
            qToLittleEndian<qint32>(std::array{-99, INT32_MIN, INT32_MAX, 0}[next() % 4], t.data() + at);
        if (next() % 3 == 0) t[16] = 0;  // a zero exponent with a fraction: 0
        if (next() % 3 == 0) DoubleToReal48(-99.0, reinterpret_cast<unsigned char*>(t.data() + 22));
        bytes += t;
      }
    }
    const Loaded whole = Read(bytes);
    ASSERT_EQ(whole.status, ObsFileStatus::Read) << kind;
    TobsList small;
    int count = 0;
    ASSERT_EQ(ReadObsBytes(small, bytes, "file", count, 1, true, 157), ObsFileStatus::Read) << kind;
    ASSERT_EQ(whole.list.Count(), 300);
    ASSERT_EQ(small.Count(), 300);
    // Offsets of the elements in a time record, in the order of ObsValueFields.
    std::vector<int> offsets = {16, 22, 28, 36, 40, 44};
    const int w = station_file::kBaseBlockSize;
    for (int o : {0, 4, 8, 12, 16, 20, 24, 28, 34, 40, 48, 52, 56}) offsets.push_back(w + o);
    const int sea = w + (station_file::HasWeatherBlock(kind) ? station_file::kWeatherBlockSize : 0);
    for (int o : {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 42}) offsets.push_back(sea + o);
    for (int i = 0; i < 300; ++i)
      for (const TobsList* list : std::array<const TobsList*, 2>{&whole.list, &small}) {
        const TobsRecord& r = (*list)[i];
        ASSERT_EQ(r.Id.toString(), QString("S%1").arg(i));
        for (int s = 0; s <= kMaxSlots; ++s) {
          const bool present = s >= 1 && s <= expected[i].slots;
          const qsizetype t = expected[i].first + qsizetype(s - 1) * size;
          TDateTime time = 0;
          if (present) {
            const int y = int32At(bytes, t) & 0xFFFF, m = int32At(bytes, t + 4), d = int32At(bytes, t + 8);
            if (QDate(y, m, d).isValid()) time = EncodeDateTime(y, m, d, int32At(bytes, t + 12));
          }
          ASSERT_EQ(r.Time[s], time) << kind << " " << i << " " << s;
          for (size_t k = 0; k < ObsValueFields().size(); ++k) {
            const ObsValueField& f = ObsValueFields()[k];
            const bool inFile = f.block == ObsBlock::Base ||
                                (f.block == ObsBlock::Weather && station_file::HasWeatherBlock(kind)) ||
                                (f.block == ObsBlock::Sea && station_file::HasSeaBlock(kind));
            double want = -99;
            if (present && inFile) want = f.real ? realAt(bytes, t + offsets[k]) : int32At(bytes, t + offsets[k]);
            ASSERT_EQ(f.Value(r, s), want) << kind << " " << i << " " << s << " " << f.name;
          }
        }
      }
  }
}

TEST(ObsRecord, SixByteRealsDecodeToTheirDefinedValue) {
  // (-1)^sign x (1 + f / 2^39) x 2^(e - 129), for a spread of bit patterns.
  uint64_t x = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 20000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    unsigned char b[6];
    for (int k = 0; k < 6; ++k) b[k] = static_cast<unsigned char>(x >> (8 * k));
    if (i % 100 == 0) b[0] = static_cast<unsigned char>(i % 3 == 0 ? 1 : 255);  // the extremes
    uint64_t f = b[5] & 0x7F;
    for (int k = 4; k >= 1; --k) f = (f << 8) | b[k];
    const double magnitude = std::ldexp(1.0 + double(f) / double(uint64_t(1) << 39), int(b[0]) - 129);
    const double expected = b[0] == 0 ? 0.0 : (b[5] & 0x80) ? -magnitude : magnitude;
    ASSERT_EQ(Real48ToDouble(b), expected) << i;
  }
}

TEST(ObsRecord, ResetAndSeaStations) {
  TobsRecord r = MakeRecord("WXYZ", "n", 0, 0, 40000, 6, 48);
  ResetObsRecord(r);
  for (int s = 0; s <= 48; ++s) {
    EXPECT_EQ(r.Time[s], 0);
    for (const ObsValueField& f : ObsValueFields()) EXPECT_EQ(f.Value(r, s), -99) << f.name << " " << s;
  }
  for (const char* id : {"D123", "E1", "S", "W99"}) {
    r.Id = QString::fromLatin1(id);
    EXPECT_TRUE(IsSeaStation(r)) << id;
  }
  for (const char* id : {"10147", "d123", "A", ""}) {
    r.Id = QString::fromLatin1(id);
    EXPECT_FALSE(IsSeaStation(r)) << id;
  }
}

TEST(DataStateLists, ResetEmptiesBothLists) {
  Data().ObservationList.AddNew();
  Data().ForecastList.AddNew();
  Data().SlotCount = 48;
  ResetDataState();
  EXPECT_TRUE(Data().ObservationList.isEmpty());
  EXPECT_TRUE(Data().ForecastList.isEmpty());
  EXPECT_EQ(Data().SlotCount, 12);
  EXPECT_EQ(Data().TimeStepHours, 6);
}
