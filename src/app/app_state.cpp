/*
 * Holds the one process-wide AppState that App() hands out, the built-in plot palette, and a fixed
 * table that fills a TRegion4 with its areas.
 */
#include "app/app_state.h"

#include <QStringList>

#include "app/formatting.h"

namespace {
AppState g_app;
}

AppState& App() { return g_app; }

// Replaces every field with those of a default-constructed AppState.
void ResetAppState() { g_app = AppState(); }

const PlotPalette& BuiltInPlotColors() {
  static const PlotPalette colors = {0x000000, 0x008000, 0x808000, 0x008080, 0x0000FF, 0x800080,
                                     0xFF0000, 0x800000, 0xFFFFFF, 0xC0C0C0, 0x000080, 0xFFFF00};
  return colors;
}

// Indexes out of range give opaque black; stored colours get alpha 0xFF, so 0x008000 comes out as
// 0xFF008000.
QRgb PlotColor(int index) {
  if (index < 0 || index >= kPlotColorCount) return qRgb(0, 0, 0);
  return g_app.PlotColors[index] | 0xFF000000u;
}

// Each row holds six comma-separated fields: corner lat, corner lon, centre lat, centre lon, area
// code, name; a number that does not parse becomes 0. The loop reads TRegion4::kAreas rows, so
// that count must not exceed the rows listed.
void BuildParvolAreas(TRegion4& areas) {
  static const char* const rows[] = {
      "5035,-350,4975,-260,A6,english channel west", "5055,-170,5020,-55,A5,english channel east",
      "5410,0,5350,226,N11,southwestern northsea",   "5570,-160,5511,-70,N7,tyne",
      "5690,-270,5645,-180,N6,forth",                "5840,-360,5800,-230,N5,cromarty",
      "6080,20,6000,190,N1,viking",                  "6060,410,6020,465,N2,utsira",
      "5840,-80,5750,118,N4,forties",                "5770,420,5700,600,N9,fisher",
      "5590,-50,5530,168,N8,dogger",                 "5590,430,5490,590,N10,german bight",
      "5860,830,5820,942,14,skagerrak",              "5760,1063,5690,1130,13,kattegat",
      "5588,1020,5552,1090,12,belts and sound",      "5464,1012,5440,1180,11,western baltic",
      "5585,1430,5535,1529,10,southern baltic",      "5640,1720,5560,1890,9,southeastern baltic",
      "5815,1750,5755,1890,8,central baltic",        "5970,1920,5915,2043,7,northern baltic",
      "5812,2215,5780,2345,4,gulf of riga",          "6045,1880,6020,2056,4,sea of aaland",
  };
  areas = TRegion4();
  for (int i = 0; i < TRegion4::kAreas; ++i) {
    const QStringList f = QString::fromLatin1(rows[i]).split(',');
    areas.CornerLat[i] = ParseFloat(f[0]).value_or(0);
    areas.CornerLon[i] = ParseFloat(f[1]).value_or(0);
    areas.CentreLat[i] = ParseFloat(f[2]).value_or(0);
    areas.CentreLon[i] = ParseFloat(f[3]).value_or(0);
    areas.AreaCode[i] = f[4];
    areas.AreaName[i] = f[5];
  }
  areas.Count = TRegion4::kAreas;
}
