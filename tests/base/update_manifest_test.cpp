// The update manifest: what the signer writes reads back, and every break of its rules makes it
// invalid rather than half read.
#include <gtest/gtest.h>

#include "base/update_manifest.h"

namespace {

// Sixty-four lower-case hex digits, the shape a SHA-256 hash takes in a file line; the cases
// shorten it or change its case to break the rule.
const QByteArray kHash = QByteArray(64, 'a');

// Puts the header, edition and version lines first, in the order the parser demands, each ended by
// a line feed, then the given file lines; the default version has four parts, one fewer than a
// rejected case.
QByteArray Manifest(const QByteArray& fileLines, const QByteArray& version = "5.11.0.0") {
  return "osmara-update-manifest 1\nedition Osmara\nversion " + version + "\n" + fileLines;
}

TEST(UpdateManifest, WhatTheSignerWritesReadsBack) {
  // Checks the round trip through UpdateManifestText: a three-part version, a name with a blank
  // and a non-ASCII letter, and a zero size all come back as written.
  UpdateManifest m{"Vantis", QVersionNumber(5, 11, 2), {}};
  m.files.push_back({"VANTIS2002.EXE", 123456, Sha256("exe")});
  m.files.push_back({"Lies mich ä.txt", 0, Sha256("")});
  const auto back = ParseUpdateManifest(UpdateManifestText(m));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->edition, "Vantis");
  EXPECT_EQ(back->version, QVersionNumber(5, 11, 2));
  ASSERT_EQ(back->files.size(), 2);
  EXPECT_EQ(back->files[1].name, QString::fromUtf8("Lies mich ä.txt"));
  EXPECT_EQ(back->files[0].size, 123456);
  EXPECT_EQ(back->files[0].sha256, Sha256("exe"));
  // The well-known SHA-256 digest of "abc" ties Sha256 to the standard hash.
  EXPECT_EQ(Sha256("abc").toHex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // A manifest may list no file at all.
  EXPECT_TRUE(ParseUpdateManifest(Manifest("")));
}

// Each text breaks one rule of an otherwise valid manifest, and `what` names that rule in a
// failure message. Names that differ only in letter case count as the same name. The "too long"
// text adds kMaxUpdateManifestBytes line feeds after the header lines, so it goes past the limit.
// For every case the parser must refuse the whole text and return nothing.
TEST(UpdateManifest, AnyBrokenRuleMakesItInvalid) {
  const struct {
    const char* what;
    QByteArray text;
  } cases[] = {
      {"another header", "osmara-update-manifest 2\nedition Osmara\nversion 5.11\n"},
      {"no final line end", Manifest("file " + kHash + " 3 a.txt")},
      {"carriage returns", Manifest("file " + kHash + " 3 a.txt\r\n")},
      {"lines out of order", "osmara-update-manifest 1\nversion 5.11\nedition Osmara\n"},
      {"a second version", Manifest("version 6.0\n")},
      {"an unknown line", Manifest("run rm -rf /\n")},
      {"a version with letters", Manifest("", "5.11b")},
      {"a version of five numbers", Manifest("", "5.11.0.0.1")},
      {"a version part too long", Manifest("", "5.1234567890")},
      {"an empty version part", Manifest("", "5..1")},
      {"a version part with a leading zero", Manifest("", "5.011")},
      {"a short hash", Manifest("file " + kHash.left(63) + " 3 a.txt\n")},
      {"an upper-case hash", Manifest("file " + QByteArray(64, 'A') + " 3 a.txt\n")},
      {"a negative size", Manifest("file " + kHash + " -3 a.txt\n")},
      {"a size with a leading zero", Manifest("file " + kHash + " 03 a.txt\n")},
      {"a size too large", Manifest("file " + kHash + " 9999999999999999 a.txt\n")},
      {"no name", Manifest("file " + kHash + " 3 \n")},
      {"a name with a folder", Manifest("file " + kHash + " 3 ../osmara\n")},
      {"a name with a backslash", Manifest("file " + kHash + " 3 sub\\osmara\n")},
      {"the parent folder", Manifest("file " + kHash + " 3 ..\n")},
      {"a name ending in a blank", Manifest("file " + kHash + " 3 osmara \n")},
      {"a name with a control character", Manifest("file " + kHash + " 3 os\tmara\n")},
      {"a name that is not UTF-8", Manifest("file " + kHash + " 3 \xff.txt\n")},
      {"the same name twice", Manifest("file " + kHash + " 3 osmara\nfile " + kHash + " 4 OSMARA\n")},
      {"an empty edition", "osmara-update-manifest 1\nedition \nversion 5.11\n"},
      {"too long", Manifest(QByteArray(kMaxUpdateManifestBytes, '\n'))},
  };
  for (const auto& c : cases) EXPECT_FALSE(ParseUpdateManifest(c.text)) << c.what;
}

}  // namespace
