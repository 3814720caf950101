#pragma once
// The text products of the demo service, written from the demo weather: synoptic situation and
// sea-area forecasts, warnings, latest observations, medium-range and coastal forecasts, the
// marine forecaster's notes, water levels, nautical warnings and the operator's information.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "demo/demo_sites.h"
#include "demo/demo_weather.h"

namespace demo {

// Text in the DOS code page with CR LF line ends: the German umlauts and sharp s become the bytes
// the program converts back (0x81 ü, 0x84 ä, 0x8E Ä, 0x94 ö, 0x99 Ö, 0x9A Ü, 0xE1 ß); other
// characters outside ASCII are spelled in ASCII.
QByteArray DosText(const QStringList& lines);
// Windows-1252 text with CR LF line ends.
QByteArray AnsiText(const QStringList& lines);

// What a sea area or a point does over a stretch of the forecast, summarised for the texts.
struct WeatherSummary {
  double dirStart = 0, dirEnd = 0;       // degrees the wind comes from
  int bftStartLow = 0, bftStartHigh = 0; // Beaufort at the start
  int bftEndLow = 0, bftEndHigh = 0;     // Beaufort at the end
  int bftMax = 0, gustBftMax = 0;
  bool rain = false, showers = false, thunder = false, snow = false, fog = false, drizzle = false;
  int visibilityKm = 30;      // the worst
  double seaMetres = 0;       // highest total sea
  double airTempMin = 0, airTempMax = 0;
};
WeatherSummary Summarise(const DemoWeather& weather, const Bounds& box, double fromHours, double toHours);
// "Südwest 6 bis 7, zunehmend 8, Böen 9, Regen, mittlere Sicht, See 3 Meter" and its English
// counterpart in lower case ("southwest 6 to 7, increasing 8, gusts 9, rain, moderate visibility,
// sea 3 metres").
QString SummaryText(const WeatherSummary& s, bool english, bool withSea = true);

// The products. `region` is "n", "s" or "k"; `obsTime` the time of the latest observations.
struct TextSet {
  QString name;
  QByteArray bytes;
};
std::vector<TextSet> RegionTexts(const DemoWeather& weather, QChar region, QChar suffix, TDateTime obsTime);
// The English synoptic situation with sea-area forecasts in the form the sea-area layer reads
// ("issued: hh utc on dd.mm.yyyy", "<area>:" lines, an "outlook" part up to tomorrow noon).
QStringList SeaAreaForecastLines(const DemoWeather& weather, QChar region);
// Observation report table of the stations at `obsTime`.
QStringList ObservationReport(const DemoWeather& weather, QChar region, TDateTime obsTime, bool english);
// Medium range for an area (Solwin "mifri" + area number + ".xxr").
QStringList AreaMediumRange(const DemoWeather& weather, const QString& areaName, const Bounds& box);
// Torven: medium range texts mifri1..4.xxk and the water-level texts kestrom_wvd0..7.xxk.
std::vector<TextSet> TorvenTexts(const DemoWeather& weather);
// Forecaster notes ("seemet.txt"), Kamber's "zusatz.txt", Delmar's "ZusatzF.txt".
QStringList ForecasterNotes(const DemoWeather& weather, QChar region);
QStringList KamberExtra(const DemoWeather& weather);
QStringList DelmarExtra(const DemoWeather& weather);
// Nautical warnings "navtex.txt" and the one-line summary "navmin.txt".
QStringList NavtexLines(const DemoWeather& weather);
QString NavtexSummary(const DemoWeather& weather);
// The operator's information file of an edition.
QStringList OperatorInfo(const DemoWeather& weather, const QString& editionName);

}  // namespace demo
