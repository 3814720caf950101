// osmara-tool departures: the departure planner's table: the same voyage for every departure in
// a range, with the worst wind, gust, wave and swell met and the warnings, judged against the
// ship's limits (Delmar) or "Limitff"/"Limitsea" (the other editions). A departure whose voyage
// runs past the end of the forecast says so ("beyond_forecast"); its values are those of the
// part the forecast covers.
#include <QJsonArray>
#include <QJsonObject>

#include "base/formatting.h"
#include "base/rounding.h"
#include "base/settings.h"
#include "command.h"
#include "voyage_tool.h"

namespace {

int Run(const QStringList& argList) {
  ToolArgs args(argList);
  const auto fromText = args.Option("--from");
  const auto toText = args.Option("--to");
  const auto everyText = args.Option("--every");
  ToolVoyage tv;
  const int loaded = fromText && toText && everyText && !args.MissingValue() ? LoadToolVoyage(args, tv) : -1;
  if (loaded < 0 || args.MissingValue() || !args.Rest().isEmpty()) return UsageError("departures");
  if (loaded) return loaded;
  const auto from = ParseToolTime(*fromText), to = ParseToolTime(*toText);
  if (!from || !to) return Fail("--from and --to must be \"YYYY-MM-DD HH:MM\"");
  bool ok = false;
  const double every = everyText->toDouble(&ok);
  if (!ok || !(every >= 0.25) || every > 240) return Fail("--every must be 0.25 to 240 hours");
  const double waveLimit = tv.delmar ? tv.ship.WavesH : Config().Limitsea;
  const double windLimit = tv.delmar ? BftToKt(int(Nearest(tv.ship.WindFf))) : Config().Limitff;
  const std::vector<PlannedDeparture> plan = PlanDepartures(
      [&](TDateTime departure) { return ToolVoyageFrom(tv, departure, std::nullopt); }, *from, *to, every,
      waveLimit, windLimit);
  if (plan.empty()) return Fail("no departure in that range lies in the forecast");
  double worst = 0;
  for (const PlannedDeparture& p : plan) worst = std::max(worst, p.Severity);
  const QString zone = plan.front().Result.Utc ? " UTC" : " LT";
  QJsonArray rows;
  for (const PlannedDeparture& p : plan) {
    const Voyage& v = p.Result;
    auto metres = [](double dm) { return dm >= 0 ? QJsonValue(dm / 10) : QJsonValue(); };
    rows.append(QJsonObject{
        {"departure", FormatDateTime("yyyy-mm-dd hh:nn", v.Departure) + zone},
        {"arrival", FormatDateTime("yyyy-mm-dd hh:nn", v.Departure + v.VoyageHours / 24) + zone},
        {"wind_kt", v.MaxWind >= 0 ? QJsonValue(v.MaxWind) : QJsonValue()},
        {"gust_kt", v.MaxGust >= 0 ? QJsonValue(v.MaxGust) : QJsonValue()},
        {"wave_m", metres(v.MaxWave)},
        {"swell_m", metres(v.MaxSwell)},
        {"warnings", QJsonArray::fromStringList(v.Warnings)},
        {"over_wind", p.OverWind},
        {"over_wave", p.OverWave},
        {"severity", p.Severity},
        {"worst", worst > 0 && p.Severity >= worst},
        // The voyage runs past the end of the forecast: the values cover only its first part.
        {"beyond_forecast", p.BeyondForecast},
    });
  }
  PrintJson(QJsonDocument(QJsonObject{{"ship", tv.delmar ? tv.ship.Name : Config().Name},
                                      {"from", tv.fromPort},
                                      {"to", tv.toPort},
                                      {"wave_limit_m", waveLimit},
                                      {"wind_limit_kt", windLimit},
                                      {"departures", rows}}));
  return 0;
}

ToolCommandRegistrar reg({"departures",
                          "--program-dir DIR --exe-name NAME --route NAME --from \"YYYY-MM-DD HH:MM\" "
                          "--to \"YYYY-MM-DD HH:MM\" --every HOURS [--speed KT] [--reverse]",
                          Run});

}  // namespace
