#include <QFile>
#include <gtest/gtest.h>

#include "base/codepage.h"
#include "base/ini_file.h"
#include "support/test_env.h"

TEST(IniFile, ReadsTheLinesOfASettingsText) {
  IniFile ini;
  ASSERT_TRUE(ini.LoadBytes("stray=before any section\r\n"
                            "[Allgemeines]\r\n"
                            "Daten Pfad = /daten/ \r\n"
                            "; a comment=no key\r\n"
                            "LoeschTag=4\r\n"
                            "loeschtag=9\r\n"
                            "no equals sign\r\n"
                            "Name=\"Seeadler\"\r\n"
                            "Quote='\r\n"
                            "  [ Server ]  \n"
                            "DF\xDC=0421\n"
                            "Leer=\n"
                            "[allgemeines]\n"
                            "Language=44\n"
                            "[Offen\n"
                            "x=1"));
  struct Case { const char* section; const char* key; std::optional<QString> want; };
  const Case cases[] = {
      {"Allgemeines", "Daten Pfad", "/daten/"},  // blanks around key and value go
      {"ALLGEMEINES", "LOESCHTAG", "4"},         // letter case does not matter; first line wins
      {"Allgemeines", "Name", "Seeadler"},        // one pair of quotes goes
      {"Allgemeines", "Quote", "'"},              // a lone quote stays
      {"Allgemeines", "Language", "44"},          // a repeated section continues the first
      {"Allgemeines", "; a comment", std::nullopt},
      {"Allgemeines", "stray", std::nullopt},
      {"Allgemeines", "no equals sign", std::nullopt},
      {"Server", "DFÜ", "0421"},                  // Windows-1252 key
      {"Server", "dfü", "0421"},
      {"Server", "Leer", ""},
      {"Offen", "x", "1"},                        // a section without ']' and a last line without end
      {"Fehlt", "x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ini.Value(c.section, c.key), c.want) << c.section << " / " << c.key;
  QStringList sections;
  for (const IniFile::Section& s : ini.Sections()) sections << s.name;
  EXPECT_EQ(sections, (QStringList{"Allgemeines", "Server", "Offen"}));
  EXPECT_EQ(ini.Sections()[0].entries.size(), 5);  // Daten Pfad, LoeschTag, Name, Quote, Language
}

// A CR on its own ends a line too, so no name or value read ever holds a line break, and the
// writer refuses one: written out it would break into lines of their own.
TEST(IniFile, LineBreaksNeverInsideANameOrValue) {
  IniFile ini;
  ASSERT_TRUE(ini.LoadBytes("[Region]\rStrecke=R\r[Server]\rLoginName=X\r\n[A]\nk=v\rw=1\n"));
  EXPECT_EQ(ini.Value("Region", "Strecke"), QString("R"));
  EXPECT_EQ(ini.Value("Server", "LoginName"), QString("X"));
  EXPECT_EQ(ini.Value("A", "k"), QString("v"));
  EXPECT_EQ(ini.Value("A", "w"), QString("1"));
  EXPECT_FALSE(ini.FirstLineBreak().has_value());

  TempDir dir;
  ASSERT_TRUE(ini.Save(dir.file("out.ini")));
  const QByteArray before = [&] {
    QFile f(dir.file("out.ini"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  struct Case { QString section, key, value; std::pair<QString, QString> found; };
  const Case cases[] = {
      {"Region", "Strecke", "R\n[Server]\nLoginName=Y", {"Region", "Strecke"}},
      {"Region", "Strecke", "R\rX", {"Region", "Strecke"}},
      {"Region", "Neu\nKey", "1", {"Region", "Neu\nKey"}},
      {"Neu\r\n", "k", "1", {"Neu\r\n", ""}},
  };
  for (const Case& c : cases) {
    IniFile broken = ini;
    broken.SetValue(c.section, c.key, c.value);
    EXPECT_EQ(broken.FirstLineBreak(), c.found) << c.value.toStdString();
    QString error;
    EXPECT_FALSE(broken.Save(dir.file("out.ini"), &error));
    EXPECT_FALSE(error.isEmpty());
    QFile f(dir.file("out.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
  }
}

TEST(IniFile, DamagedOrMissingInputHoldsNothing) {
  IniFile ini;
  ASSERT_TRUE(ini.LoadBytes("[A]\nk=v\n"));
  // A zero-filled file (what a crash can leave) or any binary is no settings text.
  EXPECT_FALSE(ini.LoadBytes(QByteArray(512, '\0')));
  EXPECT_TRUE(ini.Sections().isEmpty());
  ASSERT_TRUE(ini.LoadBytes("[A]\nk=v\n"));
  EXPECT_FALSE(ini.LoadBytes(QByteArray("[A]\nk=v\0w\n", 10)));
  EXPECT_FALSE(ini.Value("A", "k").has_value());

  TempDir dir;
  ASSERT_TRUE(ini.LoadBytes("[A]\nk=v\n"));
  EXPECT_FALSE(ini.Load(dir.file("missing.ini")));
  EXPECT_TRUE(ini.Sections().isEmpty());
  EXPECT_FALSE(ini.Load(dir.path()));  // a directory
  dir.write("zeros.ini", QByteArray(64, '\0'));
  EXPECT_FALSE(ini.Load(dir.file("zeros.ini")));
  dir.write("good.ini", "[A]\r\nk=v\r\n");
  ASSERT_TRUE(ini.Load(dir.file("good.ini")));
  EXPECT_EQ(ini.Value("a", "K"), QString("v"));
  EXPECT_TRUE(IniFile().LoadBytes(""));  // an empty file is an empty settings text
}

TEST(IniFile, WritesKeysAsSpelledInTheOrderGiven) {
  IniFile ini;
  ini.SetValue("Server", "FTP Name", "kunde");
  ini.SetValue("Allgemeines", "Daten Pfad", "/d/");
  ini.SetValue("server", "ftp name", "andere");  // replaces the value, keeps the first spelling
  ini.SetValue("Server", "DFÜ", "0421");
  EXPECT_EQ(ini.ToText(), "[Server]\r\nFTP Name=andere\r\nDFÜ=0421\r\n\r\n[Allgemeines]\r\nDaten Pfad=/d/\r\n");
  TempDir dir;
  QString error;
  ASSERT_TRUE(ini.Save(dir.file("out.ini"), &error)) << error.toStdString();
  QFile f(dir.file("out.ini"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), StringToCp1252(ini.ToText()));  // Windows-1252 on disk
  EXPECT_FALSE(ini.Save(dir.file("no/such/dir/out.ini"), &error));
  EXPECT_FALSE(error.isEmpty());
}

// Every key of a large file is found under its own name and kept in its place. How the time grows
// with the number of keys is measured in bench/ini_read_bench.cpp, not here.
TEST(IniFile, LargeFilesKeepEveryKeyAndSection) {
  QByteArray text = "[Keys]\r\n";
  for (int i = 0; i < 20000; ++i) text += "Key " + QByteArray::number(i) + "=" + QByteArray::number(i * 7) + "\r\n";
  for (int i = 0; i < 20000; ++i) text += "[Section " + QByteArray::number(i) + "]\r\nA=" + QByteArray::number(i) + "\r\n";
  IniFile ini;
  ASSERT_TRUE(ini.LoadBytes(text));
  ASSERT_EQ(ini.Sections().size(), 20001);
  ASSERT_EQ(ini.Sections()[0].entries.size(), 20000);
  for (int i = 0; i < 20000; ++i) {
    ASSERT_EQ(ini.Value("keys", "KEY " + QString::number(i)), QString::number(i * 7)) << i;
    ASSERT_EQ(ini.Value("section " + QString::number(i), "a"), QString::number(i)) << i;
    ASSERT_EQ(ini.Sections()[0].entries[i].key, "Key " + QString::number(i));
    ASSERT_EQ(ini.Sections()[i + 1].name, "Section " + QString::number(i));
  }
  // Merging one file into another, as saving keeps the keys it does not own.
  IniFile merged;
  for (const IniFile::Section& s : ini.Sections())
    for (const IniFile::Entry& e : s.entries)
      if (!merged.Value(s.name, e.key)) merged.SetValue(s.name, e.key, e.value);
  EXPECT_EQ(merged.ToText(), ini.ToText());
}
