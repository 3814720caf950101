// The demo's ferry operator: a few ships with weekly timetables on Baltic and North Sea
// crossings, written into the ship and route tables of a program directory.
#include "demo_ferries.h"

#include "base/settings.h"
#include "ferries/db_table.h"
#include "ferries/route_db.h"

namespace {

// Points are stored in the order latitude, then longitude.
struct DemoRoute {
  const char* name;
  const char* from;
  const char* to;
  std::vector<std::pair<double, double>> points;  // lat, lon
};

// Courses along the usual fairways; every point lies at sea.
const std::vector<DemoRoute>& Routes() {
  // A function-local static, built once on the first call and shared by every later call.
  static const std::vector<DemoRoute> routes = {
      {"Kiel-Oslo", "Kiel", "Oslo",
       {{54.37, 10.17}, {54.52, 10.28}, {54.80, 10.80}, {55.30, 10.95}, {55.95, 11.05}, {56.60, 11.40},
        {57.30, 11.40}, {57.85, 10.95}, {58.50, 10.60}, {59.00, 10.55}, {59.45, 10.60}, {59.88, 10.72}}},
      {"Kiel-Goeteborg", "Kiel", "Goeteborg",
       {{54.37, 10.17}, {54.52, 10.28}, {54.80, 10.80}, {55.30, 10.95}, {55.95, 11.05}, {56.60, 11.45},
        {57.30, 11.60}, {57.68, 11.80}}},
      {"Rostock-Trelleb", "Rostock", "Trelleborg", {{54.18, 12.10}, {54.40, 12.25}, {55.00, 12.80}, {55.36, 13.15}}},
      {"Puttg-Rodby", "Puttgarden", "Rodby", {{54.51, 11.23}, {54.64, 11.35}}},
      {"Hirtsh-Kristian", "Hirtshals", "Kristiansand", {{57.60, 9.96}, {57.85, 9.40}, {58.14, 8.00}}},
      {"Esbjerg-Harwich", "Esbjerg", "Harwich",
       {{55.45, 8.40}, {55.40, 7.60}, {54.80, 5.50}, {53.70, 3.50}, {52.60, 2.40}, {51.95, 1.30}}},
  };
  return routes;
}

// speed is written to the integer field "Speed"; wavesH and windFf go to "Waves_h" and "Wind_ff".
struct DemoShip {
  const char* name;
  const char* callSign;
  const char* route;
  int speed;
  double wavesH, windFf;
  // Departures of every day: from the first port, from the second port.
  QStringList out, back;
  // Empty weekend lists mean the weekday times also apply on the weekend.
  QStringList weekendOut = {}, weekendBack = {};  // Saturday and Sunday, when they differ
};

const std::vector<DemoShip>& Ships() {
  static const std::vector<DemoShip> ships = {
      {"Nordlys", "LNOR3", "Kiel-Oslo", 20, 6.0, 9.0, {"14:00"}, {"14:00"}},
      {"Skagerrak Star", "LSKS2", "Kiel-Oslo", 19, 6.0, 9.0, {"18:30"}, {"10:00"}, {}, {"10:00", "19:00"}},
      {"Kattegat Link", "SKAT1", "Kiel-Goeteborg", 18, 5.0, 8.0, {"18:45"}, {"19:00"}},
      {"Baltic Bridge", "DBAL4", "Rostock-Trelleb", 17, 4.5, 8.0, {"07:00", "15:00", "22:45"},
       {"07:30", "15:30", "23:00"}},
      {"Fehmarn Express", "DFEH1", "Puttg-Rodby", 12, 3.0, 7.0, {"06:15", "08:15", "10:15", "12:15", "14:15", "16:15"},
       {"07:15", "09:15", "11:15", "13:15", "15:15", "17:15"}},
      {"Jutland Runner", "OJUT2", "Hirtsh-Kristian", 30, 3.5, 7.0, {"08:00", "20:45"}, {"12:15", "16:30"},
       {"11:00"}, {"16:30"}},
      {"North Sea Trader", "OZNS5", "Esbjerg-Harwich", 18, 5.0, 8.0, {"18:45"}, {"17:45"}},
  };
  return ships;
}

}  // namespace

int WriteDemoFerries(const QString& programDir, QString* error) {
  TDModulef module(programDir, TDModulef::TAccess::CreateMissing);
  // A missing ship table counts as a failure to open, just like a database that did not open.
  if (!module.DatabaseOpen() || !module.TblShip || !module.TblShip->Open()) {
    if (error) *error = module.OpenError();
    return -1;
  }
  // A ship table that holds ships already is the operator's own: it stays.
  if (!module.TblShip->IsEmpty()) return 0;
  // The ship table stays closed while the routes are saved and is opened again before the ships
  // are appended.
  module.TblShip->Close();
  for (const DemoRoute& r : Routes()) {
    StoredRoute route;
    route.RouteName = QString::fromLatin1(r.name);
    route.From = QString::fromLatin1(r.from);
    route.To = QString::fromLatin1(r.to);
    // Each point goes to the same index in Lat and Lon; the longest route, Kiel-Oslo, has 12
    // points.
    route.Count = int(r.points.size());
    for (size_t i = 0; i < r.points.size(); ++i) {
      route.Lat[i] = r.points[i].first;
      route.Lon[i] = r.points[i].second;
    }
    if (!module.SaveRoute(route, true)) {
      if (error) *error = "cannot store the route " + route.RouteName;
      return -1;
    }
  }
  TDbTable& ships = *module.TblShip;
  if (!ships.Open()) return -1;
  int written = 0;
  for (const DemoShip& s : Ships()) {
    // The && chain stops at the first field that fails to set. Every ship gets the same "FaxNr"
    // and a wave and wind direction of 270.
    bool ok = ships.Append() && ships.SetText("Name", QString::fromUtf8(s.name)) &&
              ships.SetText("Call_sgn", QString::fromLatin1(s.callSign)) && ships.SetText("FaxNr", "0049431000") &&
              ships.SetText("RouteName", QString::fromLatin1(s.route)) && ships.SetInteger("Speed", s.speed) &&
              ships.SetReal("Waves_h", s.wavesH) && ships.SetReal("Waves_dir", 270) &&
              ships.SetReal("Wind_ff", s.windFf) && ships.SetReal("Wind_dir", 270);
    // Days 1 and 7 are the weekend. For example, Jutland Runner leaves at 11:00 and returns at
    // 16:30 on those days and uses its two weekday times on days 2 to 6. Skagerrak Star has no
    // weekend outbound list, so its weekends keep 18:30 out but return at 10:00 and 19:00.
    for (int day = 1; day <= 7 && ok; ++day) {
      const bool weekend = day == 1 || day == 7;
      const QStringList& out = weekend && !s.weekendOut.isEmpty() ? s.weekendOut : s.out;
      const QStringList& back = weekend && !s.weekendBack.isEmpty() ? s.weekendBack : s.back;
      // Outbound departures fill timetable slots 1–6 and return departures fill slots 7–12; any
      // time past the sixth in a list is dropped. Fehmarn Express uses exactly six slots in each
      // direction.
      for (int k = 0; k < out.size() && k < 6 && ok; ++k) ok = ships.SetText(TimetableField(day, k + 1), out[k]);
      for (int k = 0; k < back.size() && k < 6 && ok; ++k) ok = ships.SetText(TimetableField(day, k + 7), back[k]);
    }
    // A failed field or a failed Post reports the table's last error together with the ship's
    // name.
    if (!ok || !ships.Post()) {
      if (error) *error = "cannot store the ship " + QString::fromUtf8(s.name) + ": " + ships.LastError();
      return -1;
    }
    ++written;
  }
  ships.Close();
  // With every ship stored, this returns 7.
  return written;
}

// The first route of the demo list, which the first two ships sail.
QString DemoFerryRoute() { return QStringLiteral("Kiel-Oslo"); }
