/*
 * Builds a temporary program directory for map tests. First, a square island and two corner specks
 * are cut into cells and written as two coastline files. Then a 5×5 grid of stations is filled
 * with 48 three-hourly slots of steadily varying weather. Each record goes into a forecast writer
 * and, with its last slot moved to the base time, into an observation writer. Both files are named
 * after the base time's stamp and saved under "Daten".
 */
#include "support/map_fixture.h"

#include <QDateTime>
#include <QDir>

#include "base/app_state.h"
#include "data/coastline_builder.h"
#include "data/forecast_loading.h"
#include "data/obs_loading.h"
#include "data/obs_record.h"
#include "data/station_file.h"

MapFixture::MapFixture(bool withCoastline) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // The base is the newest 00 or 12 UTC run of today: at 15:40 UTC it is 12:00, and at 07:10 UTC
  // it is 00:00.
  const int hour = now.time().hour() >= 12 ? 12 : 0;
  base = ToDayCount(QDateTime(now.date(), QTime(hour, 0), Qt::UTC));
  if (withCoastline) {
    // The last point repeats the first, which closes the outline.
    const CoastPolyline island = {{3.0, 54.0}, {6.0, 54.0}, {6.0, 56.0}, {3.0, 56.0}, {3.0, 54.0}};
    for (const char* name : {"seemap", "mapono"}) {
      std::vector<CoastSegment> segments = CutIntoCells(island);
      // The extent comes from the index: add two specks at the corners of the region.
      for (const CoastPolyline& speck : {CoastPolyline{{-0.5, 50.2}, {-0.4, 50.3}}, CoastPolyline{{9.5, 59.5}, {9.6, 59.6}}})
        for (const CoastSegment& s : CutIntoCells(speck)) segments.push_back(s);
      WriteCoastlineFiles(dir.file(name), segments, CoastIndexOrder::ByLatitude);
    }
  }
  QDir().mkpath(dir.file("Daten"));
  const QString stamp = FormatDateTime("yymmddhh", base);
  StationFileWriter obs(2, 1);
  StationFileWriter fc(2, 3);
  int n = 0;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j, ++n) {
      TobsRecord r;
      ResetObsRecord(r);
      // Odd numbers get "D"-prefixed identifiers and even numbers get five-digit ones, so n = 3
      // gives "D3" and n = 4 gives "10004".
      r.Id = n % 2 ? QString("D%1").arg(n) : QString("%1").arg(10000 + n);
      r.Name = QString("Stat%1").arg(n);
      // Rows run from 52.3 to 57.9 N in steps of 1.4, and columns from 0.4 to 8.4 E in steps of 2.
      r.Lat = 52.3 + i * 1.4;
      r.Lon = 0.4 + j * 2.0;
      for (int s = 1; s <= 48; ++s) {
        // Slot s lies (s−1)×3 hours after the base: slot 1 is the base itself, and slot 48 is 141
        // hours later.
        r.Time[s] = base + (s - 1) * 3 / 24.0;
        r.WindDir[s] = 200 + 3 * s + 5 * i;
        r.WindSpeed[s] = 10 + (s % 12) + 2 * j;
        r.Gust[s] = int(r.WindSpeed[s] * 1.4);
        r.Pressure[s] = 1000 + i * 3 - s * 0.2;
        r.AirTemp[s] = 8 - i + 0.1 * s;
        r.WaterTemp[s] = 9;
        r.CloudTotal[s] = (n + s) % 9;
        r.PresentWeather[s] = (n % 3 == 0) ? 61 : 2;
        r.TendencyCode[s] = (s % 8) + 1;
        r.TendencyAmount[s] = 12;
        r.Visibility[s] = 10;
        r.TotalWaveHeight[s] = 15 + s;
        r.WindSeaHeight[s] = 12;
        r.WindSeaDir[s] = 240;
        r.WindSeaPeriod[s] = 5;
        r.SwellHeight[s] = 20;
        r.SwellDir[s] = 300;
        r.SwellPeriod[s] = 9;
        r.CurrentSpeed[s] = 8;
        r.CurrentDir[s] = 45;
      }
      fc.AddStation(r, 48, 1);
      TobsRecord o = r;
      // The observation copy moves its slot 48 onto the base time.
      o.Time[48] = base;
      obs.AddStation(o, 1, 48);
    }
  observationFile = stamp + ".aon";
  obs.Save(dir.file("Daten/" + observationFile));
  ForecastSelectors sel;
  sel.RegionLetter = "n";
  // The eight question marks of the edition's mask are replaced by the eight-character stamp.
  forecastFile = ForecastMask(TEdition::Osmara, false, sel).replace("????????", stamp);
  fc.Save(dir.file("Daten/" + forecastFile));
}
