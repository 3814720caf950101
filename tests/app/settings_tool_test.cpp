/*
 * Runs the built command-line tool's settings command on a temporary ini file and checks three
 * things: its JSON report, that the password value stays hidden, and what `--save` writes back. It
 * also checks how the tool handles an executable name without an edition and a missing option
 * value.
 */
#include <QJsonObject>
#include <gtest/gtest.h>

#include "support/process.h"
#include "support/test_env.h"

TEST(SettingsTool, ReportsStartStateAndSaves) {
  TempDir dir;
  // The ini file uses CRLF line ends, as the saved file does. `Nord=651` and `Paket=7` are the raw
  // values that the report below turns into 65.1 and area number 7.
  dir.write("delmar.ini", "[Allgemeines]\r\nProgramm Pfad=" + dir.path().toUtf8() + "\r\nDaten Pfad=" +
                              dir.path().toUtf8() + "D/\r\n[Region]\r\nNord=651\r\nPaket=7\r\n"
                              "[Proxy/GPS]\r\nPass=geheim\r\n");
  ProcessResult r = RunBuiltProgram("osmara-tool", {"settings", "--program-dir", dir.path(), "--exe-name", "delmar", "--save"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const QJsonObject o = r.json().object();
  EXPECT_EQ(o["Edition"].toString(), "Delmar");
  EXPECT_TRUE(o["Loaded"].toBool());
  EXPECT_EQ(o["DataDir"].toString(), dir.path() + "D/");
  EXPECT_EQ(o["AreaNumber"].toInt(), 7);
  const QJsonObject s = o["settings"].toObject();
  EXPECT_DOUBLE_EQ(s["Region"].toObject()["Nord"].toDouble(), 65.1);
  // A password that is set comes back masked as "***". The checks below also require that it
  // appears in neither output stream nor in the saved file.
  EXPECT_EQ(s["Proxy/GPS"].toObject()["Pass"].toString(), "***");
  // A password absent from the file is reported as an empty string, not masked. Keys the file
  // lacks, such as Icons, still appear in the report.
  EXPECT_EQ(s["Server"].toObject()["FTP Pw"].toString(), "");
  EXPECT_TRUE(s["Plotoptios"].toObject().contains("Icons"));
  EXPECT_FALSE(s["Region"].toObject().contains("Karte"));
  EXPECT_FALSE(r.out.contains("geheim"));
  EXPECT_FALSE(r.err.contains("geheim"));
  QFile f(dir.file("delmar.ini"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray saved = f.readAll();
  // Saving writes the package number padded to two digits, followed by CRLF.
  EXPECT_TRUE(saved.contains("Paket=07\r\n"));
  EXPECT_FALSE(saved.contains("geheim"));

  // An executable name without an edition key still exits with 0, and Edition is null in the
  // report.
  r = RunBuiltProgram("osmara-tool", {"settings", "--program-dir", dir.path(), "--exe-name", "weather"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.json().object()["Edition"].isNull());
  // `--program-dir` given without its value makes the tool exit with 2.
  r = RunBuiltProgram("osmara-tool", {"settings", "--program-dir"});
  EXPECT_EQ(r.exitCode, 2);
}
