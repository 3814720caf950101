#include <QPdfWriter>
#include <gtest/gtest.h>

#include "base/rounding.h"
#include "support/recording_paint_device.h"
#include "support/test_env.h"
#include "views/preview_sheet.h"
#include "views/report.h"

namespace {

QStringList Lines(int n) {
  QStringList lines;
  for (int i = 1; i <= n; ++i) lines << QString("line %1 of the text").arg(i, 3, 10, QChar('0'));
  return lines;
}

}  // namespace

TEST(MemoReport, OneDetailBandPerLineInOrder) {
  TfrmNeedData report(Lines(100));
  const ReportDocument doc = LayoutReport(report);
  EXPECT_EQ(doc.BandCount(), 100);
  ASSERT_FALSE(doc.pages.isEmpty());
  EXPECT_EQ(doc.pages.first().first(), "line 001 of the text");
  EXPECT_EQ(doc.pages.last().last(), "line 100 of the text");
  QStringList all;
  for (const QStringList& page : doc.pages) all += page;
  EXPECT_EQ(all, Lines(100));
  EXPECT_EQ(doc.title, "Marvek Nautabt OSMARA");
}

TEST(MemoReport, RecordsAndProgressAsTheReportAsks) {
  TfrmNeedData report({"a", "b", "c", "d"});
  QList<int> progress;
  QStringList captions;
  // Twice: the report starts again from the first line before each printing.
  for (int run = 0; run < 2; ++run) {
    report.QuickRep1BeforePrint();
    progress.clear();
    captions.clear();
    while (report.QuickRep1NeedData()) {
      captions << report.QRLabel1Caption();
      progress << report.Progress();
    }
    progress << report.Progress();
    EXPECT_EQ(captions, QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(progress, QList<int>({0, 25, 50, 75, 100}));
  }
}

TEST(MemoReport, PagesOfA4) {
  EXPECT_EQ(ReportGeometry::LinesPerPage(), 54);  // (297 - 2 x 12.7 - 10.6) / 4.8
  struct Case {
    int lines;
    QList<int> perPage;
  };
  const Case cases[] = {{0, {0}},          {1, {1}},          {54, {54}}, {55, {54, 1}},
                        {120, {54, 54, 12}}, {162, {54, 54, 54}}};
  for (const Case& c : cases) {
    TfrmNeedData report(Lines(c.lines));
    QList<int> arrived;
    const ReportDocument doc = LayoutReport(report, {}, [&](int n) { arrived << n; });
    QList<int> perPage;
    for (const QStringList& p : doc.pages) perPage << int(p.size());
    EXPECT_EQ(perPage, c.perPage) << c.lines;
    // Each page is announced once, as it is complete.
    QList<int> want;
    for (int i = 1; i <= c.perPage.size(); ++i) want << i;
    EXPECT_EQ(arrived, want) << c.lines;
  }
}

TEST(MemoReport, EveryPageHasItsHeaderAndTheLinesBelowIt) {
  TfrmNeedData report(Lines(120));
  report.SetHeading("Marvek Nautabt OSMARA / Seewetterbericht");
  const ReportDocument doc = LayoutReport(report);
  ASSERT_EQ(doc.PageCount(), 3);
  const double pxPerMm = 300 / 25.4;
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    RecordingPaintDevice dev(QSize(2480, 3508), 300);
    {
      QPainter p(&dev);
      DrawReportPage(p, doc, page, pxPerMm);
    }
    const QList<RecordedOp> texts = dev.Ops(RecordedOp::Text);
    ASSERT_EQ(texts.size(), 2 + doc.pages[page - 1].size());
    const QStringList t = dev.Texts();
    ASSERT_TRUE(t.contains("Marvek Nautabt OSMARA / Seewetterbericht"));
    ASSERT_TRUE(t.contains(QString::number(page)));
    for (const RecordedOp& op : texts) {
      const QPointF at = op.transform.map(op.TopLeft()) / pxPerMm;  // millimetres from the sheet's corner
      if (op.text == doc.heading) {
        EXPECT_NEAR(at.x(), 12.7, 0.3);
        EXPECT_NEAR(at.y(), 12.7, 0.6);
        EXPECT_TRUE(op.font.bold());
        EXPECT_TRUE(op.font.underline());
      } else if (op.text == QString::number(page)) {
        EXPECT_GT(at.x(), 190.0);  // right-aligned in the band
        EXPECT_LT(at.x(), 210.0 - 12.7);
      } else {
        const int row = int(doc.pages[page - 1].indexOf(op.text));
        ASSERT_GE(row, 0) << op.text.toStdString();
        EXPECT_NEAR(at.x(), 12.7, 0.3);
        EXPECT_NEAR(at.y(), 12.7 + 10.6 + 4.8 * row, 0.6) << row;
        EXPECT_EQ(op.font.pixelSize(), 353);  // 10 pt in hundredths of a millimetre
        EXPECT_LE(op.transform.map(op.TopLeft()).y() / pxPerMm, 297.0 - 12.7);
      }
    }
  }
}

TEST(MemoReport, PrintsThePagesAskedFor) {
  TempDir dir;
  TfrmNeedData report(Lines(120));
  const ReportDocument doc = LayoutReport(report);
  struct Case {
    int from, to, pages;
  };
  const Case cases[] = {{0, 0, 3}, {2, 3, 2}, {3, 3, 1}, {2, 9, 2}, {-4, 1, 1}};
  for (const Case& c : cases) {
    QPdfWriter writer(dir.file("r.pdf"));
    writer.setResolution(300);
    EXPECT_EQ(PrintReport(doc, writer, c.from, c.to), c.pages) << c.from << ".." << c.to;
    EXPECT_EQ(writer.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(writer.pageLayout().orientation(), QPageLayout::Portrait);
  }
}

TEST(SheetPreview, PageAreaFitsTheLandscapeSheet) {
  // A4 landscape at 300 dpi with 4.2 mm strips: 3408 x 2380 pixels printable.
  const QSize sheet = SheetExtent(QSize(3408, 2380), 300, 300);
  EXPECT_EQ(sheet, QSize(3407 * 2540 / 300, 2379 * 2540 / 300));
  const double r = double(sheet.width()) / sheet.height();
  // Wider than the sheet: the height less 2 %, centred across, 20 pixels clear of the tool bar.
  const QRect wide = FitPreviewPage(QSize(1200, 600), sheet);
  const int wideWidth = int(Nearest(r * 588));
  EXPECT_EQ(wide, QRect(20 + int(Nearest(600 - wideWidth / 2.0)), 12, wideWidth, 588));
  // Taller: the full width from the 2 % border, centred down.
  const QRect tall = FitPreviewPage(QSize(600, 800), sheet);
  const int tallHeight = int(Nearest(600 / r));
  EXPECT_EQ(tall, QRect(20 + 12, int(Nearest(400 - tallHeight / 2.0)), 600, tallHeight));
  EXPECT_TRUE(FitPreviewPage(QSize(0, 100), sheet).isEmpty());
}

TEST(SheetPreview, MappingPutsTheSheetUpsideUpOnThePageArea) {
  const QSize sheet(29700, 21000);
  const QTransform t = PreviewMapping(sheet, QSize(594, 420));
  // y upward: the sheet's bottom-right corner (Wp, -Hp) is the page area's bottom-right pixel.
  EXPECT_EQ(t.map(QPointF(29700, -21000)), QPointF(594, 420));
  EXPECT_EQ(t.map(QPointF(0, 0)), QPointF(0, 0));
  EXPECT_EQ(t.map(QPointF(1000, -2000)), QPointF(20, 40));

  // The white sheet covers the page area; the pen is black and the brush clear afterwards.
  QImage img(594, 420, QImage::Format_RGB32);
  img.fill(Qt::gray);
  QPainter p(&img);
  p.setTransform(t);
  ClearPreviewSheet(p, sheet);
  EXPECT_EQ(p.brush().style(), Qt::NoBrush);
  EXPECT_EQ(p.pen().color(), QColor(Qt::black));
  DrawTestSheet(p, -1, sheet);
  p.end();
  EXPECT_EQ(img.pixelColor(300, 200), QColor(Qt::white));
  // The frame 1 mm inside the edges: 2 pixels at this scale.
  auto darkNear = [&](int x, int y) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (img.pixelColor(x + dx, y + dy).value() < 128) return true;
    return false;
  };
  EXPECT_TRUE(darkNear(592, 210));
  EXPECT_TRUE(darkNear(2, 210));
  EXPECT_TRUE(darkNear(300, 2));
  EXPECT_TRUE(darkNear(300, 418));
}

TEST(MemoReport, LongLinesWrapAtWordsAndTabsGoToTheirStops) {
  EXPECT_EQ(ReportGeometry::Columns(), 87);  // Courier New 10 pt across 184.6 mm
  struct Case {
    QString line;
    int columns;
    QStringList rows;
  } cases[] = {
      {"short line", 20, {"short line"}},
      {"", 20, {""}},
      {"wind west 6 gusts 8 sea 3 m", 10, {"wind west", "6 gusts 8", "sea 3 m"}},
      {"abcdefghijklmnopqrstuvwxyz", 10, {"abcdefghij", "klmnopqrst", "uvwxyz"}},  // no blank: cut
      {"exactly10!", 10, {"exactly10!"}},
      {"a\tb", 20, {"a       b"}},           // to the stop at 8
      {"abcdefgh\tx", 20, {"abcdefgh        x"}},  // a full stop goes to the next
      {"\t\tz", 40, {QString(16, ' ') + "z"}},
      {"12345\t7890", 10, {"12345", "7890"}},  // expanded first, then wrapped at the blanks
  };
  for (const Case& c : cases) EXPECT_EQ(WrapTextLine(c.line, c.columns), c.rows) << c.line.toStdString();

  // A line of 500 characters is one band of six rows; the band does not begin at the foot of a
  // page where it would not fit.
  QString words;
  while (words.size() < 500) words += "Nordwest 6 ";
  QStringList lines;
  for (int i = 0; i < 50; ++i) lines << QString("line %1").arg(i);
  lines << words << "after";
  TfrmNeedData report(lines);
  const ReportDocument doc = LayoutReport(report);
  EXPECT_EQ(doc.BandCount(), 52);
  ASSERT_EQ(doc.PageCount(), 2);
  EXPECT_EQ(doc.pages[0].size(), 50);
  const int rows = int(WrapTextLine(words, ReportGeometry::Columns()).size());
  EXPECT_EQ(rows, 6);
  EXPECT_EQ(doc.pages[1].size(), rows + 1);
  EXPECT_EQ(doc.pages[1].join(' ').simplified(), (words + " after").simplified());
  for (const QString& row : doc.pages[1]) EXPECT_LE(row.size(), ReportGeometry::Columns());
}
