/*
 * Covers how a download package is named for each edition. BuildPackageName turns an edition, the
 * dialog's selection, a login name and a previous display name into a file name and a display
 * name, with a valid flag. ClickPackageButton and OpenPackageSelection change the selection the
 * way a button click and opening the dialog do. PackageButtonShown tells which buttons an edition
 * offers. The osmara-tool package-name command reads an edition's settings file and prints the
 * same names as JSON. Display names follow the active language, so the language is set and put
 * back.
 */
#include <QJsonObject>
#include <gtest/gtest.h>

#include "access/package_name.h"
#include "base/translation.h"
#include "support/process.h"
#include "support/test_env.h"

namespace {

// One row: the edition, region and part letters, button kind, area number, map caption, and the
// expected file and display names.
struct NameCase {
  TEdition edition;
  const char* region;
  const char* part;
  int kind;
  int area;
  const char* mapCaption;
  const char* file;
  const char* paketname;
};

TEST(PackageName, FileAndDisplayNameOfEveryEdition) {
  SetActiveLanguage(Language::German);
  using E = TEdition;
  // Where an edition has no display rule, the previous name passed in ("old") is kept. Some
  // editions show the login name instead. Area numbers appear with two digits, as 3 in "sfreg03".
  // For one edition the map file depends on the caption: "Karten Süd" gives one file name and
  // every other caption gives another.
  const NameCase cases[] = {
      {E::Osmara, "s", "", kRBMain, 0, "", "SFMainS.zip", "Gesamtpaket/S"},
      {E::Osmara, "n", "w", kRBVhs, 0, "", "SFVhsNw.zip", "Vorhersagen/N"},
      {E::Osmara, "", "e", kRBVhs, 0, "", "SFVhsNe.zip", "Vorhersagen/N"},  // no region yet: north
      {E::Osmara, "n", "", kRBMap, 0, "", "SFMapN.zip", "Karten/N"},
      {E::Osmara, "s", "", kRBMap, 0, "", "SFMapS.zip", "Karten/S"},
      {E::Osmara, "n", "", kRBSatFi, 0, "", "SFSatFi.zip", "Satellitenfilm/N"},
      {E::Osmara, "n", "", kRBSmall, 0, "", "SFsmallN.zip", "Aktuelle Daten/N"},
      {E::Osmara, "n", "", kRBHaupt, 0, "", "SFHauptN.zip", "Hauptpaket/N"},
      {E::Osmara, "n", "", kRBUpdate, 0, "", "SFupdat.zip", "Update"},
      {E::Torven, "n", "", kRBMain, 0, "", "SFMainK.zip", "Gesamtpaket/K"},
      {E::Torven, "s", "", kRBSmall, 0, "", "SFsmallK.zip", "Aktuelle Daten/K"},
      {E::Torven, "n", "", kRBUpdate, 0, "", "SFKupdat.zip", "Update"},
      {E::Delmar, "n", "", kRBMain, 0, "", "kx1234.zip", "kx1234"},
      {E::Delmar, "n", "", kRBVhs, 0, "", "vx1234.zip", "kx1234"},
      {E::Delmar, "n", "w", kRBMain, 0, "", "kx1234w.zip", "kx1234"},
      {E::Delmar, "n", "w", kRBVhs, 0, "", "vx1234w.zip", "kx1234"},
      {E::Delmar, "s", "w", kRBMap, 0, "", "SFMapSw.zip", "old"},  // no display rule: kept
      {E::Delmar, "n", "", kRBUpdate, 0, "", "SFFupdat.zip", "Update"},
      {E::Parvol, "n", "", kRBMain, 0, "", "sffkx1234.zip", "kx1234"},
      {E::Parvol, "n", "", kRBUpdate, 0, "", "SFMupdat.zip", "Update"},
      {E::Kamber, "n", "e", kRBVhs, 0, "", "vx1234e.zip", "kx1234"},
      {E::Kamber, "n", "", kRBUpdate, 0, "", "SFPupdat.zip", "Update"},
      {E::Vantis, "n", "w", kRBMain, 3, "", "sfreg03.zip", "Biscaya"},  // no part letter
      {E::Vantis, "s", "e", kRBMain, 12, "", "sfreg12.zip", "Biscaya"},
      {E::Vantis, "n", "", kRBMap, 3, "", "sfbmap.zip", "Karten"},
      {E::Vantis, "n", "", kRBUpdate, 3, "", "SFLupdat.zip", "Update"},
      {E::Solwin, "n", "", kRBMain, 7, "", "sfreg07.zip", "Biscaya"},
      {E::Solwin, "n", "", kRBMap, 7, "Karten Süd", "SFAMap.zip", "Karten"},
      {E::Solwin, "n", "", kRBMap, 7, "Karten Nord", "sfrmap.zip", "Karten"},
      {E::Solwin, "n", "", kRBMap, 7, "Karten", "sfrmap.zip", "Karten"},
      {E::Solwin, "n", "w", kRBUpdate, 7, "", "SFRupdat.zip", "Update"},
  };
  for (const NameCase& c : cases) {
    // Every row uses the same area name, and the caption is read as UTF-8 for the "ü" it may hold.
    PackageSelection s{c.region, c.part, c.kind, c.area, "Biscaya", QString::fromUtf8(c.mapCaption)};
    const PackageName n = BuildPackageName(c.edition, s, "kx1234", "old");
    const QString row = QStringLiteral("%1 %2%3 kind %4 area %5")
                            .arg(InfoOf(c.edition).name, c.region, c.part).arg(c.kind).arg(c.area);
    EXPECT_TRUE(n.valid) << qPrintable(row);
    EXPECT_EQ(n.fileName, c.file) << qPrintable(row);
    EXPECT_EQ(n.paketname, c.paketname) << qPrintable(row);
  }
  // The multi-request button never builds a name.
  PackageSelection multi{"n", "", kRBMultirequest};
  EXPECT_FALSE(BuildPackageName(TEdition::Osmara, multi, "kx1234", "").valid);
  // The display name is built again with the language switched to English, and German is put back
  // afterwards for any later test.
  SetActiveLanguage(Language::English);
  PackageSelection vhs{"n", "w", kRBVhs};
  EXPECT_EQ(BuildPackageName(TEdition::Osmara, vhs, "", "").paketname, "Forecasts/N");
  SetActiveLanguage(Language::German);
}

// In Osmara, clicking any button other than forecasts clears the part letter, while forecasts keep
// it.
TEST(PackageName, OsmaraDropsThePartForEveryPackageButForecasts) {
  // Charts chosen after forecasts of the west part: only forecasts come split.
  PackageSelection s{"n", "w", kRBVhs};
  ClickPackageButton(TEdition::Osmara, s, kRBMap);
  EXPECT_EQ(s.partLetter, "");
  EXPECT_EQ(BuildPackageName(TEdition::Osmara, s, "", "").fileName, "SFMapN.zip");
  s = {"n", "e", kRBMain};
  ClickPackageButton(TEdition::Osmara, s, kRBVhs);
  EXPECT_EQ(s.partLetter, "e");
  // Other editions keep the part whatever the package.
  s = {"n", "w", kRBVhs};
  ClickPackageButton(TEdition::Delmar, s, kRBMap);
  EXPECT_EQ(s.partLetter, "w");
}

// Opening the dialog settles the region, kind and part. An empty region becomes "n". A kind that
// is unknown, hidden in the edition, or the update button falls back to the main package. The part
// letter is lower-cased.
TEST(PackageName, OpeningTheDialogSettlesTheSelection) {
  struct Case {
    TEdition edition;
    const char* region;
    const char* part;
    int kind;
    const char* wantRegion;
    int wantKind;
  } cases[] = {
      {TEdition::Osmara, "", "", 0, "n", kRBMain},
      {TEdition::Osmara, "s", "", 6, "s", kRBSatFi},
      {TEdition::Osmara, "n", "", 7, "n", kRBMain},       // update is never preselected
      {TEdition::Osmara, "n", "W", 2, "n", kRBVhs},       // a part means forecasts
      {TEdition::Delmar, "n", "w", 3, "n", kRBMain},      // button hidden in Delmar
      {TEdition::Delmar, "n", "w", 4, "n", kRBVhs},
      {TEdition::Vantis, "n", "", 12, "n", kRBMain},      // "Paket" is the area there
      {TEdition::Torven, "n", "", 5, "n", kRBMain},
  };
  for (const Case& c : cases) {
    PackageSelection s{c.region, c.part, c.kind};
    OpenPackageSelection(c.edition, s);
    EXPECT_EQ(s.regionLetter, c.wantRegion) << InfoOf(c.edition).name << " " << c.kind;
    EXPECT_EQ(s.kind, c.wantKind) << InfoOf(c.edition).name << " " << c.kind;
    EXPECT_EQ(s.partLetter, QString(c.part).toLower());
  }
}

// The digits of every tag from 0 to 9 that the edition shows are joined. Torven's "137", for
// example, means buttons 1, 3 and 7.
TEST(PackageName, ButtonsShownByEdition) {
  using E = TEdition;
  const std::pair<E, const char*> cases[] = {
      {E::Osmara, "1234567"}, {E::Parvol, "1234567"}, {E::Torven, "137"},
      {E::Delmar, "1457"},    {E::Kamber, "1457"},    {E::Solwin, "157"}, {E::Vantis, "157"},
  };
  for (auto [e, shown] : cases) {
    QString got;
    for (int tag = 0; tag <= 9; ++tag)
      if (PackageButtonShown(e, tag)) got += QString::number(tag);
    EXPECT_EQ(got, shown) << InfoOf(e).name;
  }
}

TEST(PackageNameTool, BuildsTheNameForTheEditionsSettings) {
  TempDir dir;
  // The settings give part w, package 4 and the login name. The flags override kind, part and
  // region: kind 5 with region s gives SFMapSw, keeping the settings' part w.
  dir.write("delmar.ini", "[Allgemeines]\r\nProgramm Pfad=" + dir.path().toUtf8() + "\r\nDaten Pfad=" +
                              dir.path().toUtf8() + "D/\r\n[Region]\r\nEastWest=w\r\nPaket=4\r\n"
                              "[Server]\r\nLoginName=kx1234\r\n");
  const QStringList base{"package-name", "--program-dir", dir.path(), "--exe-name", "delmar"};
  struct Case {
    QStringList flags;
    int exitCode;
    const char* file;
  } cases[] = {
      {{"--kind", "1"}, 0, "kx1234w.zip"},
      {{"--kind", "4", "--part", "e"}, 0, "vx1234e.zip"},
      {{"--kind", "5", "--region", "s"}, 0, "SFMapSw.zip"},
      {{"--kind", "8"}, 1, ""},           // never shown
      {{"--kind", "3"}, 1, ""},           // hidden in Delmar
      {{"--kind", "0"}, 1, ""},
      {{"--kind", "4", "--part", "x"}, 1, ""},
      {{"--kind"}, 2, ""},
  };
  for (const Case& c : cases) {
    const ProcessResult r = RunBuiltProgram("osmara-tool", base + c.flags);
    EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(c.flags.join(' ')) << r.err.toStdString();
    if (c.exitCode == 0) {
      EXPECT_EQ(r.json().object()["file"].toString(), c.file) << qPrintable(c.flags.join(' '));
      EXPECT_EQ(r.json().object()["Paketname"].toString(), "kx1234");
    }
  }
  // Osmara: the part letter goes with any click but forecasts; the region comes from the flag.
  const ProcessResult r = RunBuiltProgram(
      "osmara-tool", {"package-name", "--program-dir", dir.path(), "--exe-name", "osmara", "--kind", "5",
                      "--region", "s", "--part", "w"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.json().object()["file"].toString(), "SFMapS.zip");
  EXPECT_EQ(r.json().object()["Paketname"].toString(), "Karten/S");
}

}  // namespace
