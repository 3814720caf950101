/*
 * Runs the built osmara-tool settings command on a temporary program directory that holds a CRLF
 * ini file, then checks the command's JSON output and the file's bytes. Each --set takes
 * Section.Key=value, and only --save writes the file back. The first test checks that accepted
 * values are adjusted as the dialog adjusts them, and that failing or unsaved runs leave the file
 * as it was. The second test checks that refused values fail, name their key in the error and
 * leave the file untouched.
 */
#include <QFile>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "support/process.h"
#include "support/test_env.h"

// osmara-tool settings --set: the dialog's rules from the command line.
TEST(SettingsToolSet, AppliesTheDialogRulesAndSaves) {
  TempDir dir;
  // The starting ship data are Class=1 with Motor=0, so the expected speeds below come from the
  // class that is set.
  dir.write("osmara.ini", "[Allgemeines]\r\nProgramm Pfad=" + dir.path().toUtf8() + "\r\nDaten Pfad=" +
                              dir.path().toUtf8() + "D/\r\n[Schiffsdaten]\r\nSchiffstyp=1\r\nMotor=0\r\nClass=1\r\n");
  ProcessResult r = RunBuiltProgram(
      "osmara-tool", {"settings", "--program-dir", dir.path(), "--exe-name", "osmara", "--set", "Schiffsdaten.Class=4",
                      "--set", "Abfolge.Karten Intervall=181", "--set", "Abfolge.Bild Intervall=0", "--save"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const QJsonObject o = r.json().object();
  // Class 4 gives a ship speed of 9.2, and Motor is recomputed as 0.4 of it, which is 3.68.
  EXPECT_DOUBLE_EQ(o["ShipSpeed"].toDouble(), 9.2);
  const QJsonObject s = o["settings"].toObject();
  EXPECT_EQ(s["Schiffsdaten"].toObject()["Class"].toInt(), 4);
  EXPECT_DOUBLE_EQ(s["Schiffsdaten"].toObject()["Motor"].toDouble(), 0.4 * 9.2);
  // Intervals past either end wrap round: Karten Intervall 181 becomes 2 and Bild Intervall 0
  // becomes 1200.
  EXPECT_EQ(s["Abfolge"].toObject()["Karten Intervall"].toInt(), 2);
  EXPECT_EQ(s["Abfolge"].toObject()["Bild Intervall"].toInt(), 1200);
  QFile f(dir.file("osmara.ini"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray saved = f.readAll();
  // The saved file keeps its CRLF line endings.
  EXPECT_TRUE(saved.contains("Karten Intervall=2\r\n"));
  EXPECT_TRUE(saved.contains("Class=4\r\n"));

  // Without --save the file stays; a bad value fails the command and writes nothing.
  r = RunBuiltProgram("osmara-tool", {"settings", "--program-dir", dir.path(), "--exe-name", "osmara", "--set",
                                      "Schiffsdaten.Class=7"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Class 7 gives 11.8 in the output, but without --save the file still holds Class=4.
  EXPECT_DOUBLE_EQ(r.json().object()["ShipSpeed"].toDouble(), 11.8);
  // The bad cases are a font size that is no number, a key without a section, an argument without
  // "=", a password key, and --set without an argument.
  for (const QStringList& bad : {QStringList{"--set", "Drucker.Font Size=zehn", "--save"},
                                 QStringList{"--set", "Nowhere=1", "--save"}, QStringList{"--set", "NoValue", "--save"},
                                 QStringList{"--set", "Server.FTP Pw=geheim", "--save"},
                                 QStringList{"--set"}}) {
    r = RunBuiltProgram("osmara-tool", QStringList{"settings", "--program-dir", dir.path(), "--exe-name", "osmara"} + bad);
    EXPECT_NE(r.exitCode, 0) << bad.join(' ').toStdString();
    EXPECT_FALSE(r.err.isEmpty());
    // The password value must not be echoed on either stream, not even in the error.
    EXPECT_FALSE((r.out + r.err).contains("geheim"));
  }
  QFile again(dir.file("osmara.ini"));
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  // The byte comparison shows that neither the unsaved run nor any failing run wrote the file.
  EXPECT_EQ(again.readAll(), saved);
}

// What the dialog refuses, the command line refuses too, naming the key, and writes nothing: an
// empty data path (it failed every later read), a data directory that holds the program, a
// deletion age that would delete today's data, values outside the dialog's choices.
TEST(SettingsToolSet, RefusesWhatTheDialogRefuses) {
  TempDir dir;
  // A Server login is stored so that a value which smuggles in a "[Server]" line would show up as
  // a change.
  const QByteArray ini = "[Allgemeines]\r\nProgramm Pfad=" + dir.path().toUtf8() + "\r\nDaten Pfad=" +
                         dir.path().toUtf8() + "D/\r\n[Server]\r\nLoginName=kunde7\r\n";
  dir.write("osmara.ini", ini);
  // Each pair holds the --set argument and the key that the error text must contain.
  const QStringList refused[] = {
      {"Allgemeines.Daten Pfad=", "Allgemeines.Daten Pfad"},
      {"Allgemeines.Daten Pfad=" + dir.path(), "Allgemeines.Daten Pfad"},
      {"Allgemeines.Daten Pfad=/", "Allgemeines.Daten Pfad"},
      {"Allgemeines.LoeschTag=-1000", "Allgemeines.LoeschTag"},
      {"Allgemeines.FF Unit=7", "Allgemeines.FF Unit"},
      {"Proxy/GPS.Port=70000", "Proxy/GPS.Port"},
      {"Schiffsdaten.Limitff=-5", "Schiffsdaten.Limitff"},
      {"Region.Strecke=R\n[Server]\nLoginName=X", "Region.Strecke"},
  };
  for (const QStringList& c : refused) {
    const ProcessResult r = RunBuiltProgram(
        "osmara-tool", {"settings", "--program-dir", dir.path(), "--exe-name", "osmara", "--set", c[0], "--save"});
    EXPECT_NE(r.exitCode, 0) << c[0].toStdString();
    EXPECT_TRUE(r.err.contains(c[1].toUtf8())) << r.err.toStdString();
    QFile f(dir.file("osmara.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is compared after every refused case, not only once at the end.
    EXPECT_EQ(f.readAll(), ini) << c[0].toStdString();
  }
  // A subdirectory of the program directory is accepted, and the DataDir output keeps its trailing
  // slash.
  const ProcessResult r = RunBuiltProgram("osmara-tool", {"settings", "--program-dir", dir.path(), "--exe-name", "osmara",
                                                          "--set", "Allgemeines.Daten Pfad=" + dir.path() + "Wetter/",
                                                          "--set", "Allgemeines.LoeschTag=30", "--save"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.json().object()["DataDir"].toString(), dir.path() + "Wetter/");
}
