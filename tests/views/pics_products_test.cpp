// Picture products: the newest file of a section whatever its format, section captions by
// edition, the film's frames and steps, the fitted and scrolled geometry, damaged pictures.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include "base/translation.h"
#include "support/test_env.h"
#include "views/pics_products.h"

namespace {

// Writes `name` with the given age in minutes before a fixed time.
QString WriteAged(const TempDir& dir, const QString& name, const QByteArray& bytes, int minutesOld) {
  // Writes the file first, then reopens it, since QFile::setFileTime works only on an open file.
  const QString path = dir.write(name, bytes);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadWrite));
  // Ages count back from one fixed moment, so only the differences in minutes decide which file is
  // newest, not the clock at test time.
  const QDateTime base(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC);
  EXPECT_TRUE(f.setFileTime(base.addSecs(-60 * minutesOld), QFileDevice::FileModificationTime));
  return path;
}

// Encodes a solid blue image as PNG in memory, 40 by 30 unless told otherwise, so tests get real
// picture bytes without touching disk.
QByteArray Png(int w = 40, int h = 30) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

class PicsProducts : public ::testing::Test {
 protected:
  // The expected captions are German; each test starts again in German, even after one switches to
  // English.
  void SetUp() override { SetActiveLanguage(Language::German); }
};

}  // namespace

TEST_F(PicsProducts, TheNewestFileOfASectionWinsWhateverItsFormat) {
  // An age of -1 for the .bak file means no such file is written for that case.
  struct Case {
    int pngAge, pdfAge, bakAge;
    const char* expected;
    PictureType type;
  } cases[] = {
      {10, 20, -1, "nk00.png", PictureType::Png},
      {20, 10, -1, "nk02.pdf", PictureType::Pdf},
      {10, 10, -1, "nk00.png", PictureType::Png},  // a tie: the first found
      {20, 10, 1, "nk02.pdf", PictureType::Pdf},   // a newer file that is no picture is passed over
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteAged(dir, "nk00.png", Png(), c.pngAge);
    WriteAged(dir, "nk02.pdf", "%PDF-1.4", c.pdfAge);
    // The JPEG is always far older than the others, so it never wins and only shows that older
    // pictures are passed over.
    WriteAged(dir, "nk03.jpg", "x", 500);
    if (c.bakAge >= 0) WriteAged(dir, "nk01.bak", "x", c.bakAge);
    const PictureFile f = FindNewestPicture(dir.path(), SectionMasks(TEdition::Osmara, 0));
    EXPECT_EQ(f.name, c.expected) << c.pngAge << "/" << c.pdfAge;
    EXPECT_EQ(f.type, c.type);
    EXPECT_EQ(f.path, dir.file(c.expected));
  }
  // An empty folder and a folder that does not exist both give type None instead of failing.
  TempDir empty;
  EXPECT_EQ(FindNewestPicture(empty.path(), SectionMasks(TEdition::Osmara, 1)).type, PictureType::None);
  EXPECT_EQ(FindNewestPicture(empty.file("missing/"), SectionMasks(TEdition::Osmara, 1)).type, PictureType::None);
}

TEST_F(PicsProducts, TypesByExtension) {
  const std::pair<const char*, std::optional<PictureType>> cases[] = {
      {"nk00.bmp", PictureType::Bmp}, {"NK00.PNG", PictureType::Png}, {"nk13.pdf", PictureType::Pdf},
      {"akt.jpg", PictureType::Jpg},  {"x.jpeg", PictureType::Jpg},   {"nk00.gif", std::nullopt},
      {"nk00", std::nullopt},         {"nk00.png.part", std::nullopt},
  };
  // Types follow the last extension regardless of case, so "NK00.PNG" is a PNG, "x.jpeg" counts as
  // JPEG and "nk00.png.part" is nothing.
  for (const auto& [name, type] : cases) EXPECT_EQ(PictureTypeOfName(name), type) << name;
  EXPECT_EQ(PictureFormatName(PictureType::Jpg), "jpg");
  // None has an empty format name.
  EXPECT_EQ(PictureFormatName(PictureType::None), "");
}

TEST_F(PicsProducts, SectionCaptionsByEdition) {
  TempDir plain;
  TempDir regional;
  // Skagerrak is newer than Ostsee, so the regional section takes its caption from the Skagerrak
  // chart.
  WriteAged(regional, "nk_Ostsee.png", Png(), 30);
  WriteAged(regional, "nk_Skagerrak.png", Png(), 10);
  WriteAged(regional, "nk09.png", Png(), 10);
  struct Case {
    TEdition edition;
    const TempDir* dir;
    QStringList captions;
  };
  const QString ice = "Eis-/Hurrikankarte";
  // Each case lists one caption per section in order; an empty string means the edition offers
  // nothing in that section.
  const Case cases[] = {
      {TEdition::Osmara, &plain,
       {"Bodenanalyse", "Vorhersage 1ter Tag", "Vorhersage 2ter Tag", "Vorhersage 3ter Tag", "", "Satellitenbild",
        "Satellitenfilm"}},
      {TEdition::Delmar, &regional,
       {"Bodenanalyse", "Vorhersage 1ter Tag", "Vorhersage 2ter Tag", "Vorhersage 3ter Tag", ice, "", "Skagerrak"}},
      {TEdition::Delmar, &plain,
       {"Bodenanalyse", "Vorhersage 1ter Tag", "Vorhersage 2ter Tag", "Vorhersage 3ter Tag", ice, "", ""}},
      {TEdition::Parvol, &plain,
       {"Bodenanalyse", "Vorhersage 1ter Tag", "Vorhersage 2ter Tag", "Vorhersage 3ter Tag", ice, "Satellitenbild", ""}},
      // The area editions offer the later days only when their charts came.
      {TEdition::Solwin, &plain, {"Bodenanalyse", "Vorhersage 1ter Tag", "", "", "", "", ""}},
      {TEdition::Vantis, &regional, {"Bodenanalyse", "Vorhersage 1ter Tag", "Vorhersage 2ter Tag", "", "", "", ""}},
      {TEdition::Torven, &plain,
       {"Bodenanalyse", "Vorhersage 1ter Tag", "Vorhersage 2ter Tag", "Vorhersage 3ter Tag", "", "", ""}},
  };
  for (const Case& c : cases) {
    QStringList captions;
    for (int s = 0; s < kPicsSectionCount; ++s) captions << SectionCaption(c.edition, s, c.dir->path());
    EXPECT_EQ(captions, c.captions) << InfoOf(c.edition).name;
  }
  // DescribeSection picks the same newest regional file that gave the caption "Skagerrak".
  const PictureSection chart = DescribeSection(TEdition::Delmar, regional.path(), 6);
  EXPECT_EQ(chart.file.name, "nk_Skagerrak.png");
  // Only the "nk_" prefix and the last extension are stripped, so the inner ".v2" stays.
  EXPECT_EQ(RegionalChartName("nk_Deutsche Bucht.v2.png"), "Deutsche Bucht.v2");
  SetActiveLanguage(Language::English);
  // Switching the language changes the caption returned for the same section.
  EXPECT_EQ(SectionCaption(TEdition::Kamber, 4, plain.path()), "Ice /hurrican chart");
}

TEST_F(PicsProducts, FilmFramesInTimeOrder) {
  TempDir dir;
  // Left out: letters, a non-digit in the last place, "akt.jpg" and a name with nine digits.
  for (const char* name : {"00010106.jpg", "99123118.jpg", "00010100.jpg", "99123112.jpg", "abcdefgh.jpg",
                           "0001010x.jpg", "akt.jpg", "000101000.jpg"})
    dir.write(name, "x");
  // The last frames of 1999 before the first of 2000; names that are no frame numbers are left out.
  EXPECT_EQ(FilmFrames(dir.path()), QStringList({"99123112.jpg", "99123118.jpg", "00010100.jpg", "00010106.jpg"}));
  // A two-digit year of 00 gets 100000000 added, so "00010100" keys as 100010100 and sorts after
  // "99123112" at 99123112.
  EXPECT_EQ(FilmFrameKey("00010100.jpg"), 100010100);
  EXPECT_EQ(FilmFrameKey("12121600.JPG"), 12121600);
  // A sign counts as no digit, so "+1212160" has no key.
  EXPECT_EQ(FilmFrameKey("+1212160.jpg"), std::nullopt);

  TempDir many;
  // Fourteen frames numbered 00 to 13 exceed the limit, so the four oldest, 00 to 03, are dropped.
  for (int i = 0; i < 14; ++i) many.write(QStringLiteral("261216%1.jpg").arg(i, 2, 10, QLatin1Char('0')), "x");
  // Frames of an earlier film beside a new one: the newest ten.
  const QStringList ten = FilmFrames(many.path());
  ASSERT_EQ(ten.size(), kFilmMaxFrames);
  EXPECT_EQ(ten.first(), "26121604.jpg");
  EXPECT_EQ(ten.last(), "26121613.jpg");
  // A missing folder gives an empty list.
  EXPECT_TRUE(FilmFrames(many.file("missing/")).isEmpty());
}

TEST_F(PicsProducts, EightFramesStepOneToEightAndBackToOne) {
  QStringList frames;
  for (int i = 1; i <= 8; ++i) frames << QStringLiteral("2612160%1.jpg").arg(i);
  FilmSequence film(frames);
  // Positions are 1-based; the list starts with the position before the first step.
  std::vector<int> positions{film.Position()};
  QStringList targets;
  for (int i = 0; i < 9; ++i) {
    const auto [from, to] = film.Step();
    // Each step reports as "from" the frame at the position held before the step.
    EXPECT_EQ(from, frames[positions.back() - 1]);
    positions.push_back(film.Position());
    targets << to;
  }
  // After frame 8 the position wraps to 1 instead of running past the end.
  EXPECT_EQ(positions, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 1, 2}));
  // Steps seven to nine move 7 to 8, 8 to 1 and 1 to 2, so their targets are frames[7], frames[0]
  // and frames[1].
  EXPECT_EQ(targets.mid(6, 3), QStringList({frames[7], frames[0], frames[1]}));
  film.Restart();
  EXPECT_EQ(film.Position(), 1);
  FilmSequence one({"26121600.jpg"});
  // With a single frame, a step goes from that frame back to itself.
  EXPECT_EQ(one.Step(), std::make_pair(QString("26121600.jpg"), QString("26121600.jpg")));
  FilmSequence none;
  // An empty sequence steps between two empty names.
  EXPECT_EQ(none.Step(), std::make_pair(QString(), QString()));
}

// A 40-pixel margin on each side leaves 800 by 600 of an 880 by 680 area; the picture is scaled to
// fit that space keeping its aspect ratio and then centred, e.g. 1600 by 800 becomes 800 by 400 at
// y 40 + (600 - 400) / 2 = 140.
TEST_F(PicsProducts, FittedAndScrolledGeometry) {
  struct Case {
    QSize area, picture;
    QRect expected;
  } cases[] = {
      {{880, 680}, {1600, 800}, {40, 140, 800, 400}},   // wide: fills the width, centred vertically
      {{880, 680}, {300, 600}, {290, 40, 300, 600}},    // tall: fills the height, centred horizontally
      {{880, 680}, {80, 60}, {40, 40, 800, 600}},       // small pictures are enlarged
      {{881, 681}, {3, 1}, {40, 207, 801, 267}},        // 801 / 3 = 267
      {{80, 500}, {100, 100}, {}},                      // no room left
      {{880, 680}, {0, 0}, {}},
  };
  // With an area 80 wide nothing is left after the margins, and a 0 by 0 picture cannot be scaled,
  // so both give an empty rectangle.
  for (const Case& c : cases)
    EXPECT_EQ(FitPictureRect(c.area, c.picture), c.expected) << c.area.width() << "x" << c.area.height();

  // A tall picture at natural size starts scrolled to its bottom.
  const QSize area(800, 600), tall(1000, 1500);
  const ScrollView v = ScrollViewFor(area, tall);
  // The content is the picture plus the two 40-pixel margins, 1000 + 80 by 1500 + 80.
  EXPECT_EQ(v.content, QSize(1080, 1580));
  // The maximum scroll is content minus area: 1080 - 800 = 280 and 1580 - 600 = 980.
  EXPECT_EQ(v.maximum, QPoint(280, 980));
  const QPoint start = InitialScroll(v, area, tall);
  EXPECT_EQ(start, QPoint(0, 980));
  // The origin is the margin less the scroll: 40 - 0 and 40 - 980.
  EXPECT_EQ(v.PictureOrigin(start), QPoint(40, -940));
  // Clamping holds each axis between 0 and its maximum.
  EXPECT_EQ(v.ClampScroll(QPoint(-5, 5000)), QPoint(0, 980));
  const ScrollView small = ScrollViewFor(area, QSize(100, 100));
  // A picture smaller than the area cannot scroll at all.
  EXPECT_EQ(small.maximum, QPoint(0, 0));
  EXPECT_EQ(InitialScroll(small, area, QSize(100, 100)), QPoint(0, 0));
}

TEST_F(PicsProducts, DamagedPicturesDecodeToNothing) {
  const QByteArray png = Png(64, 48);
  ASSERT_EQ(DecodePicture(png, PictureType::Png).size(), QSize(64, 48));
  // Every case is damaged, so each of the three decoders must return a null image, whatever type
  // is declared.
  const std::pair<const char*, QByteArray> cases[] = {
      {"truncated", png.left(png.size() / 2)},
      {"header only", png.left(24)},
      {"zero-filled", QByteArray(png.size(), '\0')},
      {"empty", QByteArray()},
      {"text", "this is no picture at all"},
      {"huge size in the header", QByteArray::fromHex("424d360000000000000036000000280000002"
                                                      "14e0000214e000001001800000000000000000013"
                                                      "0b0000130b00000000000000000000")},
  };
  for (const auto& [what, bytes] : cases) {
    EXPECT_TRUE(DecodePicture(bytes, PictureType::Png).isNull()) << what;
    EXPECT_TRUE(DecodePicture(bytes, PictureType::Bmp).isNull()) << what;
    EXPECT_TRUE(DecodePicture(bytes, PictureType::Jpg).isNull()) << what;
  }
  // A PNG saved under the name of a BMP is still shown.
  EXPECT_EQ(DecodePicture(png, PictureType::Bmp).size(), QSize(64, 48));
  EXPECT_TRUE(DecodePicture(png, PictureType::Pdf).isNull());
  TempDir dir;
  // A file that does not exist loads as a null image.
  EXPECT_TRUE(LoadPictureFile(dir.file("missing.png"), PictureType::Png).isNull());
  EXPECT_EQ(LoadPictureFile(dir.write("ok.png", png), PictureType::Png).width(), 64);
}

TEST_F(PicsProducts, AJpegCutShortIsDamagedNotAGreyPicture) {
  // A picture with detail all over, so that every part of the file carries picture data.
  QImage image(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, "JPEG"));
  // A whole JPEG ends with the FF D9 end marker; the cases are measured against that.
  ASSERT_TRUE(jpeg.endsWith(QByteArray("\xFF\xD9", 2)));
  const std::tuple<const char*, QByteArray, bool> cases[] = {
      {"whole", jpeg, true},
      {"with bytes after its end", jpeg + QByteArray(100, '\0'), true},
      // Qt's reader gives a picture for these, grey where the data end.
      {"two thirds", jpeg.left(jpeg.size() * 2 / 3), false},
      {"without its end marker", jpeg.left(jpeg.size() - 2), false},
  };
  for (const auto& [what, bytes, whole] : cases)
    EXPECT_EQ(DecodePicture(bytes, PictureType::Jpg).isNull(), !whole) << what;
  TempDir dir;
  // Loading from a file applies the same rule: a JPEG cut in half gives a null image.
  EXPECT_TRUE(LoadPictureFile(dir.write("akt.jpg", jpeg.left(jpeg.size() / 2)), PictureType::Jpg).isNull());
}
