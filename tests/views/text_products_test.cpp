// Text products: file names by edition, region and language, the side bar's rules, reading the
// DOS code page, and the printout of all pages.
#include <QFontMetricsF>
#include <QPainter>
#include <QDir>
#include <gtest/gtest.h>

#include "base/translation.h"
#include "support/recording_paint_device.h"
#include "support/test_env.h"
#include "views/text_products.h"

namespace {

// Collects the captions of a folder's items in their order, so a whole folder can be compared
// against one expected list.
QStringList Captions(const TextBarFolder& f) {
  QStringList out;
  for (const TextBarItem& i : f.items) out << i.caption;
  return out;
}

// Asks TextProductFileName for items 0 to count-1 of one folder. This lets a test compare every
// file name that a region's bar would open with a single expected list.
QStringList Files(const TextNaming& n, const QString& dataDir, int folder, int count) {
  QStringList out;
  for (int i = 0; i < count; ++i) out << TextProductFileName(n, dataDir, folder, i);
  return out;
}

// Builds the naming input that TextProductFileName and TextTitle read. By default it is German,
// region "n" and area number 0.
TextNaming Naming(TEdition e, const char* region = "n", bool english = false, int area = 0) {
  TextNaming n;
  n.edition = e;
  n.regionLetter = QString::fromLatin1(region);
  n.english = english;
  n.areaNumber = area;
  return n;
}

// The active language is global state. SetUp and TearDown both put it back to German, so a test
// that switches to English, such as the titles test, cannot change the captions and titles another
// test expects.
class TextProducts : public ::testing::Test {
 protected:
  void SetUp() override { SetActiveLanguage(Language::German); }
  void TearDown() override { SetActiveLanguage(Language::German); }
};

}  // namespace

// Only two files exist in the directory. The English cases show that an English name is chosen
// only when its file is there. German names come back whether or not the file exists, and an empty
// expectation means the edition has no product at that place.
TEST_F(TextProducts, FileNamesByEditionRegionAndLanguage) {
  TempDir dir;
  dir.write("lagee.xxn", "x");
  dir.write("Mifrie.xxs", "x");
  // An item of -1 is accepted as well. In Torven it names the file before item 0: folder 1 gives
  // mifri1.xxk for -1 and mifri4.xxk for item 2, and folder 2 runs from kestrom_wvd0 for -1 to
  // kestrom_wvd7 for item 6.
  struct Case {
    TEdition edition;
    const char* region;
    bool english;
    int folder, item;
    const char* expected;
  } cases[] = {
      {TEdition::Osmara, "n", false, 0, 0, "lage.xxn"},
      {TEdition::Osmara, "n", true, 0, 0, "lagee.xxn"},    // the English file is there
      {TEdition::Osmara, "n", true, 0, 1, "warn.xxn"},     // no "warne.xxn": the German file
      {TEdition::Osmara, "s", false, 0, 1, "meld.xxs"},    // the south has no warnings
      {TEdition::Osmara, "n", false, 0, 2, "meld.xxn"},
      {TEdition::Osmara, "n", false, 0, 3, ""},            // nothing in this edition
      {TEdition::Osmara, "n", false, 1, 0, "mifrin.xxn"},
      {TEdition::Osmara, "n", true, 1, 1, "Mifrio.xxn"},   // carries its extension: kept
      {TEdition::Osmara, "s", true, 1, 2, "Mifrie.xxs"},
      {TEdition::Osmara, "n", true, 1, 2, "Mifri.xxn"},
      {TEdition::Osmara, "s", false, 1, 3, "Kueste.xxs"},
      {TEdition::Kamber, "n", false, 0, 0, "lage.xxp"},
      {TEdition::Kamber, "n", false, 1, 3, "Kueste.xxn"},  // the coast takes the region, not the suffix
      {TEdition::Kamber, "n", false, 0, 3, "zusatz.txt"},
      {TEdition::Torven, "n", false, 0, 0, "lage.xxk"},
      {TEdition::Torven, "n", true, 0, 2, "seemet.txt"},
      {TEdition::Torven, "n", false, 1, -1, "mifri1.xxk"},
      {TEdition::Torven, "n", true, 1, 2, "mifri4.xxk"},
      {TEdition::Torven, "n", false, 2, -1, "kestrom_wvd0.xxk"},
      {TEdition::Torven, "n", false, 2, 6, "kestrom_wvd7.xxk"},
      {TEdition::Solwin, "n", false, 1, 0, "mifri07.xxr"},
      {TEdition::Solwin, "s", false, 0, 2, "seemet.txt"},
      {TEdition::Solwin, "n", false, 0, 2, "meld.xxn"},
      {TEdition::Solwin, "n", false, 0, 3, "seemet.txt"},
      {TEdition::Vantis, "s", false, 0, 2, "seemet.txt"},
      {TEdition::Delmar, "n", false, 0, 2, "ZusatzF.txt"},
      {TEdition::Delmar, "n", false, 0, 3, "zusatzF.txt"},
  };
  // Every case runs with area number 7, which is why the Solwin forecast comes out as
  // "mifri07.xxr". With area 3 in the bars test it is "mifri03.xxr", so the number is written with
  // two digits. The streamed text names the edition, region, language and folder/item of a failing
  // case.
  for (const Case& c : cases) {
    const TextNaming n = Naming(c.edition, c.region, c.english, 7);
    EXPECT_EQ(TextProductFileName(n, dir.path(), c.folder, c.item), QString::fromLatin1(c.expected))
        << InfoOf(c.edition).name << " " << c.region << (c.english ? " en " : " de ") << c.folder << "/" << c.item;
  }
}

// Only some editions put the region before the caption. Osmara follows the region letter, Torven
// stays "Nordeuropa" even for "s", and Solwin gives the caption alone. The English case shows that
// the prefix follows the active language.
TEST_F(TextProducts, TitlesByEditionAndRegion) {
  EXPECT_EQ(TextTitle(Naming(TEdition::Osmara, "n"), "Wetterlage"), "Nordeuropa Wetterlage");
  EXPECT_EQ(TextTitle(Naming(TEdition::Osmara, "s"), "Wetterlage"), QString::fromUtf8("Südeuropa Wetterlage"));
  EXPECT_EQ(TextTitle(Naming(TEdition::Torven, "s"), "Wetterlage"), "Nordeuropa Wetterlage");
  EXPECT_EQ(TextTitle(Naming(TEdition::Solwin, "n"), "Mittelfrist"), "Mittelfrist");
  SetActiveLanguage(Language::English);
  EXPECT_EQ(TextTitle(Naming(TEdition::Parvol, "s"), "warnings"), "southeurope warnings");
}

// Create has to come before Activate. Activate returns the first product to show, here folder 0
// item 0, since nothing turns off opening on the current reports.
TEST_F(TextProducts, MainEditionRegionSwitchRemovesAndRestoresTheNorthItems) {
  TempDir dir;
  TextBar bar(TEdition::Osmara);
  bar.Create("n");
  const TextProductRequest first = bar.Activate("n");
  EXPECT_EQ(first.folder, 0);
  EXPECT_EQ(first.item, 0);
  EXPECT_EQ(first.caption, "Wetterlage");
  const QStringList northReports = {"Wetterlage", "Warnungen", "Wettermeldungen"};
  const QStringList northForecasts = {"Mittelfrist Westteil", "Mittelfrist Ostteil", "Wetterentwicklung",
                                      QString::fromUtf8("Küstenstationen")};
  EXPECT_EQ(bar.Folders()[0].caption, "Aktuelle Meldungen");
  EXPECT_EQ(bar.Folders()[1].caption, "Vorhersagen");
  EXPECT_EQ(Captions(bar.Folders()[0]), northReports);
  EXPECT_EQ(Captions(bar.Folders()[1]), northForecasts);
  // Icon and description belong to the item, not to its position. After the switch to "s", item 1
  // is "Wettermeldungen" with icon 1; back in "n" it is "Warnungen" with icon 9 again.
  EXPECT_EQ(bar.Folders()[0].items[1].icon, 9);
  EXPECT_EQ(bar.Folders()[0].items[1].description, "Warnhinweise");

  // The south drops "Warnungen" from the reports and the last two forecasts. The remaining reports
  // map to files with the "s" suffix, as the Files call shows.
  bar.SwitchRegion("s");
  const TextNaming south = Naming(TEdition::Osmara, "s");
  EXPECT_EQ(Captions(bar.Folders()[0]), QStringList({"Wetterlage", "Wettermeldungen"}));
  EXPECT_EQ(bar.Folders()[0].items[1].icon, 1);
  EXPECT_EQ(Files(south, dir.path(), 0, 2), QStringList({"lage.xxs", "meld.xxs"}));
  EXPECT_EQ(Captions(bar.Folders()[1]), QStringList({"Mittelfrist Westteil", "Mittelfrist Ostteil"}));
  EXPECT_FALSE(bar.NorthItemsPresent());

  // Switching back puts the north items into their old positions, not at the end of the folders.
  bar.SwitchRegion("n");
  EXPECT_EQ(Captions(bar.Folders()[0]), northReports);
  EXPECT_EQ(Captions(bar.Folders()[1]), northForecasts);
  EXPECT_EQ(bar.Folders()[0].items[1].icon, 9);
  // Switching twice in the same region changes nothing.
  bar.SwitchRegion("n");
  EXPECT_EQ(Captions(bar.Folders()[1]), northForecasts);
}

TEST_F(TextProducts, OpenedInTheSouthStartsWithoutTheNorthItems) {
  TextBar bar(TEdition::Osmara);
  // The flag is set before Create. The bar then starts on folder 1, and Create in "s" builds the
  // folders without the north items from the start.
  bar.SetOpenedOnCurrentReports(false);
  bar.Create("s");
  const TextProductRequest first = bar.Activate("s");
  EXPECT_EQ(first.folder, 1);
  EXPECT_EQ(first.item, 0);
  EXPECT_EQ(bar.ActiveFolder(), 1);
  EXPECT_EQ(Captions(bar.Folders()[0]), QStringList({"Wetterlage", "Wettermeldungen"}));
  EXPECT_EQ(bar.Folders()[1].items.size(), 2);
}

// Each row belongs to one edition and holds the following: which folder the bar opens on, the
// captions of the first two folders, whether the forecast folder is enabled, and how many folders
// there are. Delmar is the row with a disabled forecast folder, Torven the one with three folders.
TEST_F(TextProducts, EditionBars) {
  TempDir dir;
  struct Case {
    TEdition edition;
    bool onReports;
    QStringList reports, forecasts;
    bool forecastsEnabled;
    int folders;
    QString opens;  // the file of the first product
  };
  const Case cases[] = {
      {TEdition::Torven, false, {"Wetterlage", "Warnungen", "Seemeteorologe"},
       {"Wetterentwicklung", "Mittelfrist Westteil", "Mittelfrist Ostteil"}, true, 3, "mifri1.xxk"},
      {TEdition::Delmar, true, {"Wetterlage", "Warnungen", "Zusatzinformationen"},
       {"Mittelfrist Westteil", "Mittelfrist Ostteil", "Wetterentwicklung"}, false, 2, "lage.xxn"},
      {TEdition::Solwin, false, {"Wetterlage", "Warnungen", "Wettermeldungen", "Seemeteorologe"}, {"Mittelfrist"},
       true, 2, "mifri03.xxr"},
      {TEdition::Kamber, true, {"Wetterlage", "Warnungen", "Wettermeldungen", "Zusatzinformationen"},
       {"Mittelfrist Westteil", "Mittelfrist Ostteil", "Wetterentwicklung"}, true, 2, "lage.xxp"},
      {TEdition::Parvol, false, {"Wetterlage", "Warnungen", "Wettermeldungen"},
       {"Mittelfrist Westteil", "Mittelfrist Ostteil", "Wetterentwicklung"}, true, 2, "mifrin.xxn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(InfoOf(c.edition).name);
    TextBar bar(c.edition);
    bar.SetOpenedOnCurrentReports(c.onReports);
    bar.Create("n");
    const TextProductRequest first = bar.Activate("n");
    ASSERT_EQ(bar.Folders().size(), c.folders);
    EXPECT_EQ(Captions(bar.Folders()[0]), c.reports);
    EXPECT_EQ(Captions(bar.Folders()[1]), c.forecasts);
    EXPECT_EQ(bar.Folders()[1].enabled, c.forecastsEnabled);
    // The opening request is turned into a file name with area 3, so folder and item of the first
    // product are checked together.
    EXPECT_EQ(TextProductFileName(Naming(c.edition, "n", false, 3), dir.path(), first.folder, first.item), c.opens);
  }
}

// FolderChanged returns an optional request for the product to open when a folder is selected. The
// ASSERTs stop the test before an empty one is dereferenced.
TEST_F(TextProducts, TorvenFoldersOpenWithoutRebuildingTheBar) {
  TempDir dir;
  TextBar bar(TEdition::Torven);
  bar.Create("n");
  bar.Activate("n");
  const TextNaming n = Naming(TEdition::Torven);
  // Items 0 to 2 of the Torven forecast folder map to mifri2 to mifri4. The product the folder
  // opens with, asked for through FolderChanged(1), maps to mifri1.xxk.
  EXPECT_EQ(Files(n, dir.path(), 1, 3), QStringList({"mifri2.xxk", "mifri3.xxk", "mifri4.xxk"}));
  const auto forecasts = bar.FolderChanged(1);
  ASSERT_TRUE(forecasts);
  EXPECT_EQ(TextProductFileName(n, dir.path(), forecasts->folder, forecasts->item), "mifri1.xxk");
  EXPECT_EQ(bar.Folders()[1].items.size(), 3);  // not a second "Wetterentwicklung"
  // The third folder opens on "Allgemeiner Hinweis", the kestrom_wvd0 file, and lists seven items,
  // the first being the North Sea coast.
  const auto levels = bar.FolderChanged(2);
  ASSERT_TRUE(levels);
  EXPECT_EQ(levels->caption, "Allgemeiner Hinweis");
  EXPECT_EQ(TextProductFileName(n, dir.path(), levels->folder, levels->item), "kestrom_wvd0.xxk");
  EXPECT_EQ(Captions(bar.Folders()[2]).size(), 7);
  EXPECT_EQ(bar.Folders()[2].items[0].caption, QString::fromUtf8("Nordseeküste"));
  // After FolderChanged(0) the bar reports that it stands on the current reports.
  const auto reports = bar.FolderChanged(0);
  ASSERT_TRUE(reports);
  EXPECT_EQ(reports->folder, 0);
  EXPECT_TRUE(bar.OpenedOnCurrentReports());
  // The south shows nothing new in Torven.
  EXPECT_FALSE(bar.SwitchRegion("s"));
}

// Each case pairs raw file bytes with the expected lines. The expected strings fix how the DOS
// code page turns into umlauts and ß, and how line ends and zero bytes are handled.
TEST_F(TextProducts, ReadsTheDosCodePage) {
  struct Case {
    QByteArray bytes;
    QStringList lines;
  } cases[] = {
      {QByteArray("M\x81nster\r\n", 9), {QString::fromUtf8("Münster")}},
      {QByteArray("\x84\x8E\x94\x99\x81\x9A\xE1", 7), {QString::fromUtf8("äÄöÖüÜß")}},
      {"a\r\nb\nc", {"a", "b", "c"}},               // CR LF, LF, no line end at the close
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},           // an empty line stays
      {"\r\n", {""}},
      {QByteArray("x\0y", 3), {"x y"}},              // a zero byte would cut the line in the memo
      {QByteArray("\x80\xA7", 2), {QString::fromUtf8("€§")}},  // read as Windows-1252 otherwise
      {"", {QString::fromUtf8("Datei nicht gefunden oder keine Information vorhanden")}},
  };
  // A line end at the close adds no empty line: "a\r\n\r\nb\r\n" gives three lines and "\r\n" one
  // empty line. Empty input yields the not-found text as the only line. On failure the input is
  // printed as hex, because the bytes are not readable text.
  for (const Case& c : cases) EXPECT_EQ(ReadTextProduct(c.bytes), c.lines) << c.bytes.toHex().constData();
}

// ReadTextProductFile reports through found whether text was read. A missing file, an empty file
// and a directory of that name all give the same single not-found line and set found to false.
TEST_F(TextProducts, MissingEmptyUnreadableAndLargeFiles) {
  TempDir dir;
  const QStringList notFound = {TextNotFoundMessage()};
  bool found = true;
  EXPECT_EQ(ReadTextProductFile(dir.path(), "lage.xxn", &found), notFound);
  EXPECT_FALSE(found);
  dir.write("empty.xxn", "");
  EXPECT_EQ(ReadTextProductFile(dir.path(), "empty.xxn", &found), notFound);
  EXPECT_FALSE(found);
  // A directory in the way of the file cannot be read as text.
  ASSERT_TRUE(QDir(dir.path()).mkdir("meld.xxn"));
  EXPECT_EQ(ReadTextProductFile(dir.path(), "meld.xxn", &found), notFound);
  EXPECT_FALSE(found);
  // Letter case of the name does not matter.
  dir.write("LAGE.XXN", "Wetterlage\r\n");
  // The lookup finds "LAGE.XXN" when asked for "lage.xxn", and found becomes true.
  EXPECT_EQ(ReadTextProductFile(dir.path(), "lage.xxn", &found), QStringList({"Wetterlage"}));
  EXPECT_TRUE(found);
  // Several megabytes of text: every line arrives.
  QByteArray big;
  // Each line carries one code-page byte, so the check of the last line shows that decoding held
  // to the end. The size ASSERT keeps the file above 4 MB whatever the line length is.
  for (int i = 0; i < 100000; ++i) big += "Zeile " + QByteArray::number(i) + " mit \x81 und Text bis zur Breite\r\n";
  ASSERT_GT(big.size(), 4 * 1024 * 1024);
  dir.write("big.xxn", big);
  // The found pointer is optional; this call leaves it out.
  const QStringList lines = ReadTextProductFile(dir.path(), "big.xxn");
  ASSERT_EQ(lines.size(), 100000);
  EXPECT_EQ(lines.last(), QString::fromUtf8("Zeile 99999 mit ü und Text bis zur Breite"));
}

TEST_F(TextProducts, PrintsAllPagesWithTheHeaderOnEach) {
  // A4 less small margins, in tenths of a millimetre.
  TextPrintPage page{QSizeF(200, 287), 10, "Courier New"};
  QStringList lines;
  for (int i = 1; i <= 100; ++i) lines << QStringLiteral("Zeile %1").arg(i);
  // The device is ten times the page size in each direction. The 20 mm margin therefore lands at
  // 200, and the bottom limit at 2870 - 100 = 2770.
  RecordingPaintDevice dev(QSize(2000, 2870));
  int breaks = 0;
  int pages = 0;
  {
    QPainter p(&dev);
    // The callback runs once for each page break.
    pages = DrawTextPages(p, page, "Nordeuropa Wetterlage", lines, [&] { ++breaks; });
  }
  // Lines start 33 mm down, 5 mm apart, and stop 10 mm above the bottom: 49 a page.
  EXPECT_EQ(pages, 3);
  // 100 lines split into 49, 49 and 2, so 3 pages give 2 breaks.
  EXPECT_EQ(breaks, 2);
  QList<RecordedOp> texts = dev.Ops(RecordedOp::Text);
  // Returns the first recorded text whose string matches exactly. When there is none, it adds a
  // failure and returns an empty op instead of stopping.
  auto find = [&](const QString& text) {
    for (const RecordedOp& op : texts)
      if (op.text == text) return op;
    ADD_FAILURE() << "no text " << text.toStdString();
    return RecordedOp();
  };
  const RecordedOp heading = find("Marvek Nautabt OSMARA / Nordeuropa Wetterlage");
  // The heading starts at the top-left margin (200, 200) and is bold with pixel size 40, which is
  // 4 mm on this device.
  EXPECT_NEAR(heading.TopLeft().x(), 200, 0.5);
  EXPECT_NEAR(heading.TopLeft().y(), 200, 0.5);
  EXPECT_TRUE(heading.font.bold());
  EXPECT_EQ(heading.font.pixelSize(), 40);
  const RecordedOp pageNo = find("Seite 3");
  // The page number is placed at x 1800, 20 mm in from the right side of the 2000-wide device.
  EXPECT_NEAR(pageNo.TopLeft().x(), 1800, 0.5);
  const RecordedOp firstLine = find("Zeile 1");
  EXPECT_NEAR(firstLine.TopLeft().x(), 200, 0.5);
  EXPECT_NEAR(firstLine.TopLeft().y(), 330, 0.5);
  EXPECT_FALSE(firstLine.font.bold());
  EXPECT_NEAR(find("Zeile 49").TopLeft().y(), 330 + 48 * 50, 0.5);
  EXPECT_NEAR(find("Zeile 50").TopLeft().y(), 330, 0.5);  // first line of page 2
  EXPECT_NEAR(find("Zeile 100").TopLeft().y(), 330 + 1 * 50, 0.5);
  const QList<RecordedOp> rules = dev.Ops(RecordedOp::Line);
  // One rule is drawn per page under the heading: at y 280 from the left margin to the right edge,
  // with a pen 3 wide.
  ASSERT_EQ(rules.size(), 3);
  EXPECT_EQ(rules[0].P1(), QPointF(200, 280));
  EXPECT_EQ(rules[0].P2(), QPointF(2000, 280));
  EXPECT_DOUBLE_EQ(rules[0].pen.widthF(), 3);
  // An empty text still prints its header; a full page does not leave an empty one behind.
  RecordingPaintDevice one;
  QPainter p1(&one);
  // Even an empty list yields one page with its header. 49 lines still fit on one page; the 50th
  // opens a second page.
  EXPECT_EQ(DrawTextPages(p1, page, "T", {}, {}), 1);
  EXPECT_EQ(DrawTextPages(p1, page, "T", lines.mid(0, 49), {}), 1);
  EXPECT_EQ(DrawTextPages(p1, page, "T", lines.mid(0, 50), {}), 2);
}

TEST_F(TextProducts, PrintedLinesWrapAtTheRightEdge) {
  // 200 mm less the 20 mm at the left, in a typewriter font 4 mm high (2.4 mm a letter): 75.
  TextPrintPage page{QSizeF(200, 287), 10, "Courier New"};
  QString words;
  while (words.size() < 300) words += "Nordwest 6 bis 7, ";
  RecordingPaintDevice dev(QSize(2000, 2870));
  {
    QPainter p(&dev);
    DrawTextPages(p, page, "T", {"vorher", words.trimmed(), "a\tb", "danach"}, {});
  }
  QStringList rows;
  for (const RecordedOp& op : dev.Ops(RecordedOp::Text)) {
    // Anything above the first body line at 330 belongs to the header and is left out.
    if (op.TopLeft().y() < 330 - 0.5) continue;  // the header
    rows << op.text;
    const QFontMetricsF fm(op.font, &dev);
    // The right end of every printed row is measured with the device's metrics for the font
    // actually used; it may not pass the right edge at 2000.
    EXPECT_LE(op.TopLeft().x() + fm.horizontalAdvance(op.text), 2000 + 0.5) << op.text.toStdString();
  }
  // The seven rows are "vorher", at least four wrapped rows, the tab row and "danach".
  ASSERT_GE(rows.size(), 7);
  EXPECT_EQ(rows.first(), "vorher");
  EXPECT_EQ(rows.last(), "danach");
  EXPECT_EQ(rows[rows.size() - 2], "a       b");  // the tab to its stop at 8
  // The first row and the last two are dropped, and the rest is joined with single spaces. Getting
  // the phrase back shows that wraps break only at spaces and lose no word.
  EXPECT_EQ(rows.mid(1, rows.size() - 3).join(' '), words.trimmed());  // every word, in order
}
