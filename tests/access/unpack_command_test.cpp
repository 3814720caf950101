// osmara-tool unpack, backup and restore: the dialog's steps run headless on a program directory.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "support/process.h"
#include "unpack_fixture.h"

namespace {

// Without a settings file the language follows the country code, as on a first start.
QProcessEnvironment Country(const char* code) {
  // The environment holds only this variable.
  QProcessEnvironment env;
  env.insert("OSMARA_COUNTRY", code);
  return env;
}

// Collects a JSON array's strings; anything that is not an array gives an empty list.
QStringList Strings(const QJsonValue& v) {
  QStringList out;
  for (const QJsonValue& x : v.toArray()) out << x.toString();
  return out;
}

TEST(UnpackCommand, UnpacksAPackageFoundIgnoringCaseAndReportsFailures) {
  TempDir prog;
  // The second member's name leads out of the target directory.
  ASSERT_TRUE(WriteTestZip(prog.file("sfvhsnw.zip"), {{"26121612.vhn", "forecast"}, {"../x.txt", "escape"}}));
  ProcessResult r = RunBuiltProgram("osmara-tool", {"unpack", "--program-dir", prog.path(), "--exe-name", "osmara",
                                                    "--package", "SFVhsNw.zip"});
  ASSERT_EQ(r.exitCode, 0) << r.err.constData();
  QJsonObject o = r.json().object();
  EXPECT_TRUE(o["ok"].toBool());
  EXPECT_EQ(Strings(o["files"]), QStringList({"26121612.vhn"}));
  // The escaping member is reported as skipped and is not extracted.
  EXPECT_EQ(Strings(o["skipped"]).size(), 1);
  EXPECT_EQ(ReadTestFile(prog.file("Daten/26121612.vhn")), "forecast");

  // The messages are those of the dialog in the language of the settings.
  r = RunBuiltProgram("osmara-tool", {"unpack", "--program-dir", prog.path(), "--exe-name", "osmara", "--package",
                                      "SFMainN.zip"}, Country("49"));
  // Exit code 1 marks a failure reported in the JSON.
  EXPECT_EQ(r.exitCode, 1);
  o = r.json().object();
  EXPECT_FALSE(o["ok"].toBool());
  // Country 49 gives the German message. The path is the program directory followed by Daten/.
  EXPECT_EQ(o["error"].toString(), QString::fromUtf8("Kein gültiges Zip-Archiv gefunden!: ") + prog.path() + "Daten/SFMainN.zip");

  // 64 zero bytes are not a zip archive, so the file is reported as corrupt.
  prog.write("Daten/SFMainN.zip", QByteArray(64, '\0'));
  r = RunBuiltProgram("osmara-tool", {"unpack", "--program-dir", prog.path(), "--exe-name", "osmara", "--package",
                                      "SFMainN.zip"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.json().object()["error"].toString(), "zip-archiv SFMainN.zip corrupt");

  r = RunBuiltProgram("osmara-tool", {"unpack", "--program-dir", prog.path(), "--exe-name", "osmara"});
  // With no --package the tool exits with 2 rather than 1.
  EXPECT_EQ(r.exitCode, 2);
}

TEST(UnpackCommand, BackupAndRestore) {
  TempDir prog;
  ProcessResult r = RunBuiltProgram("osmara-tool", {"restore", "--program-dir", prog.path(), "--exe-name", "osmara"},
                                    Country("44"));
  EXPECT_EQ(r.exitCode, 1);
  // Country 44 gives English.
  EXPECT_EQ(r.json().object()["error"].toString(), "No valid backup file found");

  ASSERT_TRUE(WriteTestZip(prog.file("bak/Osmara32.bck"), {{"akt.jpg", "backed up"}}));
  prog.write("Daten/akt.jpg", "newer");
  // The backup's akt.jpg replaces the newer copy in Daten/.
  r = RunBuiltProgram("osmara-tool", {"restore", "--program-dir", prog.path(), "--exe-name", "osmara"});
  ASSERT_EQ(r.exitCode, 0) << r.err.constData();
  EXPECT_EQ(Strings(r.json().object()["files"]), QStringList({"akt.jpg"}));
  EXPECT_EQ(ReadTestFile(prog.file("Daten/akt.jpg")), "backed up");

  // No kind switched on (no settings file): nothing to back up, the archive stays.
  r = RunBuiltProgram("osmara-tool", {"backup", "--program-dir", prog.path(), "--exe-name", "osmara"});
  ASSERT_EQ(r.exitCode, 0) << r.err.constData();
  EXPECT_TRUE(r.json().object()["ok"].toBool());
  EXPECT_EQ(Strings(r.json().object()["files"]), QStringList());
  // With nothing to back up, the existing backup archive is left as it was.
  EXPECT_EQ(TestZipNames(prog.file("bak/Osmara32.bck")), QStringList({"akt.jpg"}));
}

}  // namespace
