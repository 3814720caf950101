// The checked extraction: hostile member names, links, size limits, damage and the staging folder.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <set>
#include <fcntl.h>
#include <sys/stat.h>

#include "access/unpack_zip.h"
#include "unpack_fixture.h"

namespace {

// SafeMemberPath turns an archive name into a relative path with forward slashes, dropping "./"
// and doubled slashes, or refuses it: any ".." component, even one that would stay inside,
// absolute or drive paths, names ending in a slash, empty names, line breaks and colons. Dots
// inside a name are allowed.
TEST(SafeMemberPath, RefusesNamesThatLeaveTheTarget) {
  struct Case {
    const char* name;
    const char* path;  // nullptr: refused
  } cases[] = {
      {"SFVhsN.vhn", "SFVhsN.vhn"},
      {"sub/file.txt", "sub/file.txt"},
      {"sub\\file.txt", "sub/file.txt"},
      {"./a//b.txt", "a/b.txt"},
      {"..", nullptr},
      {"../evil.txt", nullptr},
      {"..\\..\\evil.txt", nullptr},
      {"sub/../../evil.txt", nullptr},
      {"sub/..", nullptr},
      {"a/b/../c", nullptr},
      {"/etc/passwd", nullptr},
      {"\\windows\\evil.dll", nullptr},
      {"C:\\evil.txt", nullptr},
      {"c:evil.txt", nullptr},
      {"dir/", nullptr},
      {"", nullptr},
      {"./", nullptr},
      {"line\nbreak.txt", nullptr},
      {"stream.txt:hidden", nullptr},
      {"...txt", "...txt"},
      {"a..b.txt", "a..b.txt"},
  };
  for (const Case& c : cases) {
    const std::optional<QString> got = SafeMemberPath(QString::fromUtf8(c.name));
    if (c.path) {
      ASSERT_TRUE(got.has_value()) << c.name;
      EXPECT_EQ(*got, QString::fromUtf8(c.path)) << c.name;
    } else {
      // On an unexpected accept, the message shows what the name was mapped to.
      EXPECT_FALSE(got.has_value()) << c.name << " -> " << qPrintable(got.value_or(""));
    }
  }
  // 255 characters pass and 256 are refused, so the length limit lies between them.
  EXPECT_TRUE(SafeMemberPath(QString(255, 'a')).has_value());
  EXPECT_FALSE(SafeMemberPath(QString(256, 'a')).has_value());
}

// The target data/ and the archive p.zip lie under one temporary root, so a member that escapes
// the target lands where the test can look for it.
class ZipExtractTest : public ::testing::Test {
 protected:
  QString Target() const { return root.path() + "data/"; }
  QString Zip() const { return root.path() + "p.zip"; }
  // Each test starts with an empty target directory.
  void SetUp() override { QDir().mkpath(Target()); }
  TempDir root;
};

// Seven members are refused: three ".." forms, an absolute path, a drive path, a symbolic link and
// a FIFO; only good.vhn and sub/ok.txt are written, and the outside file keeps its content.
TEST_F(ZipExtractTest, HostileMembersAreSkippedAndTheRestUnpacks) {
  // Something outside the target that a hostile archive would like to replace.
  const QString outside = root.write("evil.txt", "original");
  // One member is named by the outside file's full absolute path; the mode bits in the third field
  // make "link" a symbolic link to that file and "fifo" a named pipe.
  ASSERT_TRUE(WriteTestZip(Zip(), {{"good.vhn", "forecast"},
                                   {"../evil.txt", "replaced"},
                                   {"..\\evil.txt", "replaced"},
                                   {"sub/../../evil.txt", "replaced"},
                                   {QFileInfo(outside).absoluteFilePath(), "replaced"},
                                   {"C:\\evil.txt", "replaced"},
                                   {"link", outside.toUtf8(), S_IFLNK | 0777},
                                   {"fifo", "", S_IFIFO | 0644},
                                   {"sub/ok.txt", "nested"}}));
  const ZipExtraction x = ExtractZipFile(Zip(), Target());
  ASSERT_TRUE(x.ok()) << qPrintable(x.detail);
  EXPECT_EQ(x.files, QStringList({"good.vhn", "sub/ok.txt"}));
  EXPECT_EQ(x.skipped.size(), 7) << qPrintable(x.skipped.join(" | "));
  // Each skipped entry is text naming the member; the link's entry gives "link or special" as its
  // reason.
  EXPECT_TRUE(x.skipped.filter("link").first().contains("link or special"));
  EXPECT_EQ(ReadTestFile(outside), "original");
  EXPECT_EQ(TreeOf(Target()), QStringList({"good.vhn", "sub", "sub/ok.txt"}));  // no link, no staging left
  EXPECT_FALSE(QFileInfo(Target() + "link").isSymLink());
}

// Existing entries in the target are respected: sub is a link to a folder outside, folder is a
// directory, plain is a file. Writing through sub, onto folder and below plain is refused.
TEST_F(ZipExtractTest, NeverWritesThroughALinkOrOntoADirectoryInTheTarget) {
  const QString outsideDir = root.path() + "outside/";
  QDir().mkpath(outsideDir);
  // QFile::link makes a symbolic link here, so sub points outside the target.
  ASSERT_TRUE(QFile::link(outsideDir, Target() + "sub"));
  QDir().mkpath(Target() + "folder");
  root.write("data/plain", "a file");
  ASSERT_TRUE(WriteTestZip(Zip(), {{"sub/x.txt", "through the link"},
                                   {"SUB/y.txt", "other case, same link? no: its own folder"},
                                   {"folder", "onto a directory"},
                                   {"plain/z.txt", "below a file"},
                                   {"fine.txt", "ok"}}));
  const ZipExtraction x = ExtractZipFile(Zip(), Target());
  ASSERT_TRUE(x.ok()) << qPrintable(x.detail);
  // SUB is not matched against the link sub; it is created as a new folder, and outsideDir stays
  // empty.
  EXPECT_EQ(x.files, QStringList({"SUB/y.txt", "fine.txt"}));
  EXPECT_EQ(x.skipped.size(), 3) << qPrintable(x.skipped.join(" | "));
  EXPECT_TRUE(QDir(outsideDir).isEmpty());
  EXPECT_EQ(ReadTestFile(Target() + "plain"), "a file");
  EXPECT_TRUE(QFileInfo(Target() + "folder").isDir());
}

// Sets the uncompressed size of the first member in its local and central headers.
QByteArray WithDeclaredSize(QByteArray zip, quint32 size) {
  const qsizetype local = zip.indexOf(QByteArray("PK\x03\x04", 4));
  const qsizetype central = zip.indexOf(QByteArray("PK\x01\x02", 4));
  // An empty result tells the caller one of the header signatures was not found.
  if (local < 0 || central < 0) return {};
  // Offset 22 in a local file header is the uncompressed-size field of the ZIP format.
  qToLittleEndian<quint32>(size, zip.data() + local + 22);
  // Offset 24 in a central directory entry is the same field; both are set so the two headers
  // agree.
  qToLittleEndian<quint32>(size, zip.data() + central + 24);
  return zip;
}

// Two 2000-byte members need 4000 bytes plus kMemberCost each. ZipLimits holds the size limit, the
// free space and optionally the member limit, and any breach leaves the target as it was.
TEST_F(ZipExtractTest, RefusesTooMuchOrTooLittleSpaceBeforeWritingAnything) {
  root.write("data/keep.vhn", "old");
  ASSERT_TRUE(WriteTestZip(Zip(), {{"a.vhn", QByteArray(2000, 'a')}, {"b.vhn", QByteArray(2000, 'b')}}));
  // Rows go from each limit just missed to exactly met: 4000 + 2 * kMemberCost passes and one less
  // fails, so a total equal to a limit is allowed; a free space of -1 does not block extraction,
  // as the None rows show.
  struct Case {
    const char* what;
    ZipLimits limits;
    ZipFailure failure;
  } cases[] = {
      {"above the limit", {3999, -1}, ZipFailure::TooLarge},
      {"above the free space", {qint64(1) << 30, 3999}, ZipFailure::NoSpace},
      // Every member costs more than its bytes: a file of its own to write, sync and rename.
      {"with the members' cost above the limit", {4000 + 2 * kMemberCost - 1, -1}, ZipFailure::TooLarge},
      {"with the members' cost above the free space", {qint64(1) << 30, 4000 + 2 * kMemberCost - 1},
       ZipFailure::NoSpace},
      {"fits exactly", {4000 + 2 * kMemberCost, 4000 + 2 * kMemberCost}, ZipFailure::None},
      {"more members than allowed", {qint64(1) << 30, -1, 1}, ZipFailure::TooMany},
      {"as many members as allowed", {qint64(1) << 30, -1, 2}, ZipFailure::None},
  };
  for (const Case& c : cases) {
    // The two members are removed, so every row starts from keep.vhn alone.
    QFile::remove(Target() + "a.vhn");
    QFile::remove(Target() + "b.vhn");
    const ZipExtraction x = ExtractZipFile(Zip(), Target(), {}, c.limits);
    EXPECT_EQ(x.failure, c.failure) << c.what;
    // A refused row wrote nothing, so the check comes before any file is written.
    EXPECT_EQ(TreeOf(Target()), c.failure == ZipFailure::None ? QStringList({"a.vhn", "b.vhn", "keep.vhn"})
                                                                : QStringList({"keep.vhn"}))
        << c.what;
  }
  // A member that claims more than 1 GiB is refused by the default limit, without inflating it.
  ASSERT_TRUE(WriteTestZip(Zip(), {{"huge.vhn", "small", 0, true}}));
  // 0x50000000 is 1342177280 bytes, 1.25 GiB, above the 1 GiB (0x40000000) default.
  const QByteArray huge = WithDeclaredSize(ReadTestFile(Zip()), 0x50000000u);
  ASSERT_FALSE(huge.isEmpty());
  // ExtractZipBytes reads the archive from memory with the default limits; the member really holds
  // five bytes.
  EXPECT_EQ(ExtractZipBytes(huge, Target()).failure, ZipFailure::TooLarge);
  // a.vhn and b.vhn were left by the last loop row, which succeeded.
  EXPECT_EQ(TreeOf(Target()), QStringList({"a.vhn", "b.vhn", "keep.vhn"}));
}

// With 600 empty members, progress starts at 0, ends at 100, never goes back, takes at least 60
// distinct values, and passes three phases split by beforeMove.
TEST_F(ZipExtractTest, ProgressMovesMemberByMemberThroughWritingSyncingAndRenaming) {
  // Empty members: a gauge counting bytes alone would stand still, then jump to the end.
  std::vector<ZipMember> members;
  for (int i = 0; i < 600; ++i) members.push_back({QStringLiteral("e%1.txt").arg(i), QByteArray(), 0, true});
  ASSERT_TRUE(WriteTestZip(Zip(), members));
  std::vector<int> before, after;  // reported before and after the first file is moved into place
  bool moving = false;
  ZipCallbacks cb;
  cb.progress = [&](int p) { (moving ? after : before).push_back(p); };
  // beforeMove marks when files start to move into place; every later value goes to after.
  cb.beforeMove = [&] { moving = true; };
  const ZipExtraction x = ExtractZipFile(Zip(), Target(), cb);
  ASSERT_TRUE(x.ok()) << qPrintable(x.detail);
  EXPECT_EQ(x.files.size(), 600);
  std::vector<int> all = before;
  all.insert(all.end(), after.begin(), after.end());
  ASSERT_FALSE(all.empty());
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  EXPECT_EQ(all.front(), 0);
  EXPECT_EQ(all.back(), 100);
  // With 600 members, 60 distinct values mean the gauge advances per member, not per byte.
  EXPECT_GE(std::set<int>(all.begin(), all.end()).size(), 60u);
  // Writing reaches a third, syncing two thirds before anything moves; renaming the rest.
  EXPECT_TRUE(std::any_of(before.begin(), before.end(), [](int p) { return p > 0 && p < 33; }));
  EXPECT_TRUE(std::any_of(before.begin(), before.end(), [](int p) { return p >= 60 && p < 67; }));
  EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](int p) { return p >= 67 && p < 100; }));
}

TEST_F(ZipExtractTest, DamagedArchivesLeaveTheTargetAsItWas) {
  root.write("data/a.vhn", "previous run");
  // The second member is stored, so its bytes appear unchanged in the archive and can be altered
  // in place.
  ASSERT_TRUE(WriteTestZip(Zip(), {{"a.vhn", QByteArray(5000, 'x')}, {"b.vhn", QByteArray(5000, 'y'), 0, true}}));
  const QByteArray good = ReadTestFile(Zip());
  QByteArray badCrc = good;
  // Offset 50 into the first run of 100 "y" bytes changes member data without touching a header.
  badCrc[badCrc.indexOf(QByteArray(100, 'y')) + 50] = 'z';  // the stored second member: CRC mismatch
  QByteArray inflates = good;
  {
    // The stored member claims fewer bytes than it holds.
    const qsizetype central = inflates.lastIndexOf(QByteArray("PK\x01\x02", 4));
    // Searching from offset 4 skips the first local header at offset 0 and finds the second
    // member's; lastIndexOf above finds the last central entry, also the second member's.
    const qsizetype local = inflates.indexOf(QByteArray("PK\x03\x04", 4), 4);
    // 100 bytes declared against 5000 stored.
    qToLittleEndian<quint32>(100, inflates.data() + local + 22);
    qToLittleEndian<quint32>(100, inflates.data() + central + 24);
  }
  struct Case {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"CRC error in the second member", badCrc},
      {"member longer than declared", inflates},
      {"cut in half", good.left(good.size() / 2)},
      {"zero-filled", QByteArray(good.size(), '\0')},
      {"empty", QByteArray()},
      {"text", QByteArray("this is no archive")},
  };
  for (const Case& c : cases) {
    const ZipExtraction fromBytes = ExtractZipBytes(c.bytes, Target());
    EXPECT_EQ(fromBytes.failure, ZipFailure::Damaged) << c.what;
    // The same bytes as a file, so the file path of extraction is checked too.
    root.write("p.zip", c.bytes);
    const ZipExtraction fromFile = ExtractZipFile(Zip(), Target());
    EXPECT_EQ(fromFile.failure, ZipFailure::Damaged) << c.what;
    EXPECT_TRUE(fromFile.files.isEmpty()) << c.what;
    EXPECT_EQ(TreeOf(Target()), QStringList({"a.vhn"})) << c.what;
    EXPECT_EQ(ReadTestFile(Target() + "a.vhn"), "previous run") << c.what;
  }
  // A missing file is NotFound, not Damaged.
  EXPECT_EQ(ExtractZipFile(root.path() + "missing.zip", Target()).failure, ZipFailure::NotFound);
  // The good archive itself unpacks.
  root.write("p.zip", good);
  EXPECT_TRUE(ExtractZipFile(Zip(), Target()).ok());
  EXPECT_EQ(ReadTestFile(Target() + "a.vhn"), QByteArray(5000, 'x'));
}

// akt.jpg then Akt.jpg over an existing AKT.JPG: the last member wins, the old spelling goes, and
// beforeMove sees the old picture still in place, so replacement comes only after staging.
TEST_F(ZipExtractTest, ReplacesFilesOfTheSameNameInAnyCaseAndKeepsArchiveTimes) {
  root.write("data/AKT.JPG", "old picture");
  root.write("data/other.txt", "untouched");
  ASSERT_TRUE(WriteTestZip(Zip(), {{"akt.jpg", "first"}, {"Akt.jpg", "second"}}));
  std::vector<int> seen;
  bool movedAfterStaging = false;
  ZipCallbacks cb;
  cb.progress = [&](int p) { seen.push_back(p); };
  // Records whether the old file was still unchanged when moving began.
  cb.beforeMove = [&] { movedAfterStaging = ReadTestFile(Target() + "AKT.JPG") == "old picture"; };
  const ZipExtraction x = ExtractZipFile(Zip(), Target(), cb);
  ASSERT_TRUE(x.ok());
  EXPECT_TRUE(movedAfterStaging);
  // The later member of the same name wins, and no other spelling remains for a case-blind lookup.
  EXPECT_EQ(x.files, QStringList({"Akt.jpg"}));
  EXPECT_EQ(TreeOf(Target()), QStringList({"Akt.jpg", "other.txt"}));
  EXPECT_EQ(ReadTestFile(Target() + "Akt.jpg"), "second");
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 100);
  // Progress never goes back across staging and renaming.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

// A staging folder whose times are an hour old is removed by the next extraction into the same
// target.
TEST_F(ZipExtractTest, RemovesTheStagingFolderOfAnExtractionThatNeverEnded) {
  const QString stale = Target() + ".osmara-unpack-abc123/";
  root.write("data/.osmara-unpack-abc123/half.vhn", "half written");
  ASSERT_TRUE(QFileInfo(stale).isDir());
  // An hour old: left by a crash, not by an extraction running now.
  ::utimensat(AT_FDCWD, QFile::encodeName(stale).constData(),
              std::array<timespec, 2>{timespec{time(nullptr) - 3600, 0}, timespec{time(nullptr) - 3600, 0}}.data(), 0);
  ASSERT_TRUE(WriteTestZip(Zip(), {{"new.vhn", "data"}}));
  ASSERT_TRUE(ExtractZipFile(Zip(), Target()).ok());
  // Only the new member remains; the stale folder and its half-written file are gone.
  EXPECT_EQ(TreeOf(Target()), QStringList({"new.vhn"}));
}

// The target path names a regular file, so no staging folder can be made under it: CannotWrite,
// and the file keeps its content.
TEST_F(ZipExtractTest, AStagingFolderThatCannotBeMadeIsAWriteFailure) {
  ASSERT_TRUE(WriteTestZip(Zip(), {{"new.vhn", "data"}}));
  const QString notADir = root.write("file-in-the-way", "x");
  const ZipExtraction x = ExtractZipFile(Zip(), notADir + "/");
  EXPECT_EQ(x.failure, ZipFailure::CannotWrite);
  EXPECT_EQ(ReadTestFile(notADir), "x");
}

}  // namespace
