#pragma once
// Station records and station data files for the data tests, written with the program's own writer.
#include <QString>

#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "data/data_state.h"
#include "data/obs_record.h"
#include "data/station_file.h"
#include "platform/dialogs.h"

namespace fixtures {

// A record whose every element differs by slot, by element and by `seed`, with slot times
// first, first + step, ... for `slots` slots (the other slots stay missing).
inline TobsRecord MakeRecord(const QString& id, const QString& name, double lat, double lon, TDateTime first,
                             int stepHours, int slots, int seed = 0) {
  TobsRecord r;
  ResetObsRecord(r);
  r.Id = id;
  r.Name = name;
  r.Lat = lat;
  r.Lon = lon;
  for (int s = 1; s <= slots; ++s) {
    // Through the date conversion, so that the times equal those the reader computes.
    r.Time[s] = ToDayCount(FromDayCount(first).addSecs(qint64(s - 1) * stepHours * 3600));
    int k = 0;
    for (const ObsValueField& f : ObsValueFields()) {
      ++k;
      const int base = seed * 1000 + s * 31 + k;
      if (f.real) (r.*f.real)[s] = base + 0.25 * (k % 4);  // quarters are exact in the file
      else (r.*f.integer)[s] = base;
    }
  }
  return r;
}

// A file of `stations` records of `slots` slots each.
inline QByteArray MakeFile(int dataKind, int stations, int slots, TDateTime first, int stepHours = 6,
                           int seed = 0) {
  StationFileWriter w(dataKind, stepHours);
  for (int i = 0; i < stations; ++i)
    w.AddStation(MakeRecord(QStringLiteral("S%1").arg(i), QStringLiteral("Point %1").arg(i), 50 + i, 5 + i,
                            first, stepHours, slots, seed + i),
                 slots);
  return w.Bytes();
}

// An observation file of the newest kind: one time record per station, from slot 48.
inline QByteArray MakeObservationFile(int dataKind, int stations, TDateTime time, int stepHours = 3, int seed = 0) {
  StationFileWriter w(dataKind, stepHours);
  for (int i = 0; i < stations; ++i) {
    TobsRecord r = MakeRecord(QStringLiteral("D%1").arg(i), QStringLiteral("Station %1").arg(i), 54 + 0.5 * i,
                              8 + 0.5 * i, time, stepHours, 1, seed + i);
    // Move the values of slot 1 into slot 48, where observation files are written from.
    for (const ObsValueField& f : ObsValueFields()) {
      if (f.real) (r.*f.real)[kMaxSlots] = (r.*f.real)[1];
      else (r.*f.integer)[kMaxSlots] = (r.*f.integer)[1];
    }
    r.Time[kMaxSlots] = r.Time[1];
    w.AddStation(r, 1, kMaxSlots);
  }
  return w.Bytes();
}

// Clean program state for one test: edition, data directory, English texts, recorded messages.
class ProgramState {
 public:
  explicit ProgramState(TEdition edition, const QString& dataDir) : scoped_(&dialogs) {
    ResetAppState();
    ResetConfig();
    ResetDataState();
    App().Edition = edition;
    App().DataDir = dataDir;
    App().RegionLetter = QStringLiteral("n");
    SetActiveLanguage(Language::English);
  }
  ~ProgramState() { SetActiveLanguage(Language::German); }

  platform::RecordingDialogs dialogs;

 private:
  platform::ScopedDialogs scoped_;
};

}  // namespace fixtures
