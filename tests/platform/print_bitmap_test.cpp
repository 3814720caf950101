/*
 * Tests bitmap printing. FitBitmap, EqualMarginArea and BitmapBands decide where the picture goes
 * and in how many strips. PrintBitmapOn drives a BitmapPrinter through Begin, banded image
 * drawing, progress captions, a title and then End or Abort. FakePrinter records drawing on a
 * RecordingPaintDevice and counts calls, FakeProgress presses Cancel after a set number of
 * questions, and RecordingDialogs catches message boxes. Further tests cover PdfBitmapPrinter
 * writing its file only on success, and the metric helpers that map hundredths of a millimetre to
 * device pixels and size fonts in points.
 */
#include <QFile>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "platform/print_bitmap.h"
#include "support/recording_paint_device.h"
#include "support/test_env.h"

using namespace platform;

namespace {

// A printer that records what is drawn on it and how the job went.
class FakePrinter : public BitmapPrinter {
 public:
  // The device is sized to the printable rectangle, so recorded coordinates are relative to the
  // printable corner.
  explicit FakePrinter(PageGeometry page, int dpi = 300) : device(page.printable.size(), dpi), page_(page), dpi_(dpi) {}
  bool Printing() const override { return busy; }
  // Every call is counted even when refused. Painting starts only if canBegin allows it, so a
  // refused Begin leaves no active painter.
  bool Begin() override {
    ++begins;
    return canBegin && painter.begin(&device);
  }
  QPainter& Painter() override { return painter; }
  PageGeometry Page() const override { return page_; }
  int ResolutionY() const override { return dpi_; }
  // The painter is ended only if active, because Abort can follow a Begin that never started it.
  void Abort() override {
    ++aborts;
    if (painter.isActive()) painter.end();
  }
  // The result is that of painter.end(), so End without an active painter reports failure.
  bool End() override {
    ++ends;
    return painter.end();
  }

  RecordingPaintDevice device;
  QPainter painter;
  bool busy = false, canBegin = true;
  int begins = 0, aborts = 0, ends = 0;

 private:
  PageGeometry page_;
  int dpi_;
};

// A progress dialog whose Cancel is pressed after `cancelAfter` questions (never when < 0).
struct FakeProgress : PrintProgress {
  FakeProgress(QStringList* captions, int cancelAfter, bool* closed)
      : captions(captions), cancelAfter(cancelAfter), closed(closed) {}
  void SetCaption(const QString& c) override { captions->append(c); }
  // With cancelAfter 3, the calls with asked at 0, 1 and 2 return false and the fourth returns
  // true; 0 cancels on the first question and -1 never does.
  bool Cancelled() override { return cancelAfter >= 0 && asked++ >= cancelAfter; }
  void Close() override { *closed = true; }
  QStringList* captions;
  int cancelAfter;
  int asked = 0;
  bool* closed;
};

// A4 at 300 dpi with the unprintable strips of an office printer (left/top 50/60, right 50, bottom 48).
const PageGeometry kA4Portrait{QSize(2480, 3508), QRect(50, 60, 2380, 3400)};
// The portrait page turned: strips of 60 left, 50 top, 48 right and 50 bottom (3508-60-3400 and
// 2480-50-2380).
const PageGeometry kA4Landscape{QSize(3508, 2480), QRect(60, 50, 3400, 2380)};

// A solid dark-blue RGB32 image, so every band has real pixels to draw.
QImage Picture(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::darkBlue);
  return img;
}

// The device rectangle of a recorded image (its rectangle through the painter's transform).
QRect DeviceRect(const RecordedOp& op) { return op.transform.mapRect(op.rect).toAlignedRect(); }

}  // namespace

TEST(PrintBitmap, FitFillsWidthOrHeightAndCentres) {
  struct Case {
    QSize bitmap, area;
    QRect want;
  };
  const Case cases[] = {
      // A wide bitmap on portrait: full width, centred vertically.
      {{800, 400}, {2000, 3000}, {0, 1000, 2000, 1000}},
      // A tall bitmap on portrait: full height, centred horizontally.
      {{300, 900}, {2000, 3000}, {500, 0, 1000, 3000}},
      // The same on landscape.
      {{800, 400}, {3000, 2000}, {0, 250, 3000, 1500}},
      {{300, 900}, {3000, 2000}, {1167, 0, 666, 2000}},
      // The area's own shape: the height rule, filling the whole area.
      {{400, 600}, {2000, 3000}, {0, 0, 2000, 3000}},
      // A twice-as-wide map on the printable A4 of 300 dpi.
      {{869, 489}, {2380, 3400}, {0, 1031, 2380, 1339}},
      // Nothing to fit.
      {{0, 400}, {2000, 3000}, {}},
      {{800, 400}, {0, 3000}, {}},
  };
  // 800x400 into 2000x3000 scales by 2.5 to 2000x1000, top (3000-1000)/2 = 1000. 300x900 into
  // 3000x2000 gives width 300*2000/900 = 666.7, cut to 666, left (3000-666)/2 = 1167. 869x489 into
  // 2380x3400 gives height 1339.3, cut to 1339, top 2061/2 = 1030.5, shown as 1031.
  for (const Case& c : cases) EXPECT_EQ(FitBitmap(c.bitmap, c.area), c.want) << c.bitmap.width() << "x" << c.bitmap.height();
}

// The margin is the widest of the four unprintable strips, and the rectangle is the page inset by
// it on every side, relative to the printable corner. For kA4Portrait the strips are 50, 60, 50
// and 48, so the margin is 60: (60,60) minus the corner (50,60) gives (10,0), with size 2480-120
// by 3508-120.
TEST(PrintBitmap, EqualMarginsAreTheLargestUnprintableStrip) {
  struct Case {
    PageGeometry page;
    int margin;
    QRect rect;
  };
  const Case cases[] = {
      {kA4Portrait, 60, {10, 0, 2360, 3388}},                       // the top offset is largest
      {{QSize(2480, 3508), QRect(0, 0, 2400, 3508)}, 80, {80, 80, 2320, 3348}},  // the right strip
      {{QSize(2480, 3508), QRect(20, 30, 2440, 3378)}, 100, {80, 70, 2280, 3308}},  // the bottom strip
      {{QSize(1000, 800), QRect(0, 0, 1000, 800)}, 0, {0, 0, 1000, 800}},          // prints to the edge
  };
  for (const Case& c : cases) {
    const PictureArea a = EqualMarginArea(c.page);
    EXPECT_EQ(a.margin, c.margin);
    EXPECT_EQ(a.rect, c.rect);
  }
}

// Bands start at row 0, touch without overlap, are never empty, number at most 20 and end exactly
// at the height. A height of 0 gives no bands.
TEST(PrintBitmap, BandsCoverEveryRowOnce) {
  for (int h : {1, 19, 20, 21, 489, 1000, 4001}) {
    const auto bands = BitmapBands(h);
    ASSERT_FALSE(bands.isEmpty()) << h;
    EXPECT_LE(bands.size(), 20) << h;
    int next = 0;
    for (const auto& [first, rows] : bands) {
      EXPECT_EQ(first, next) << h;
      EXPECT_GT(rows, 0) << h;
      next = first + rows;
    }
    EXPECT_EQ(next, h);
  }
  EXPECT_TRUE(BitmapBands(0).isEmpty());
}

TEST(PrintBitmap, PrintsThePictureInBandsIntoTheFittedAreaThenTheTitle) {
  struct Case {
    PageGeometry page;
    QSize bitmap;
  };
  const Case cases[] = {{kA4Portrait, {869, 489}}, {kA4Portrait, {300, 900}}, {kA4Landscape, {869, 489}},
                        {kA4Landscape, {300, 900}}};
  for (const Case& c : cases) {
    RecordingDialogs dialogs;
    ScopedDialogs scope(&dialogs);
    FakePrinter printer(c.page);
    QStringList captions;
    bool closed = false;
    // The factory gives a progress dialog that never cancels, so each case must print to the end.
    const PrintOutcome out = PrintBitmapOn(printer, Picture(c.bitmap.width(), c.bitmap.height()), "Map of today",
                                           [&]() -> std::unique_ptr<PrintProgress> {
                                             return std::make_unique<FakeProgress>(&captions, -1, &closed);
                                           });
    ASSERT_TRUE(out.printed) << out.message.toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(printer.ends, 1);
    EXPECT_EQ(printer.aborts, 0);
    EXPECT_TRUE(closed);

    const PictureArea area = EqualMarginArea(c.page);
    const QRect want = FitBitmap(c.bitmap, area.rect.size()).translated(area.rect.topLeft());
    const QList<RecordedOp> images = printer.device.Ops(RecordedOp::Image);
    // Each band is one image draw, so the count equals the number of bands.
    ASSERT_EQ(images.size(), BitmapBands(c.bitmap.height()).size());
    // The bands lie one below the other and together make the fitted rectangle.
    QRect united;
    int y = want.top();
    for (const RecordedOp& op : images) {
      const QRect r = DeviceRect(op);
      EXPECT_EQ(r.top(), y);
      EXPECT_EQ(r.left(), want.left());
      EXPECT_EQ(r.width(), want.width());
      // The next band must start on the row after this one's bottom, so there is no gap or overlap
      // in device pixels.
      y = r.bottom() + 1;
      united |= r;
    }
    EXPECT_EQ(united, want);

    // Progress in whole percent, from 0 to 100.
    ASSERT_GE(captions.size(), 2);
    EXPECT_EQ(captions.first(), "Printing - 0%");
    EXPECT_EQ(captions.last(), "Printing - 100%");

    // The title comes last, at the corner of the picture area, Arial 10 pt at 300 dpi.
    const RecordedOp& last = printer.device.Ops().last();
    ASSERT_EQ(last.kind, RecordedOp::Text);
    EXPECT_EQ(last.text, "Map of today");
    // The title's own top-left corner is mapped through its transform to compare in device pixels.
    const QPointF corner = last.transform.map(last.TopLeft());
    EXPECT_NEAR(corner.x(), area.rect.left(), 1.0);
    EXPECT_NEAR(corner.y(), area.rect.top(), 1.0);
    // 10 pt at 300 dpi is 10/72*300 = 41.7 pixels, shown as 42.
    EXPECT_EQ(last.font.pixelSize(), 42);
  }
}

// An empty title draws no text at all, not even an empty string.
TEST(PrintBitmap, NoTitleWithoutText) {
  FakePrinter printer(kA4Portrait);
  QStringList captions;
  bool closed = false;
  ASSERT_TRUE(PrintBitmapOn(printer, Picture(100, 50), "", [&]() -> std::unique_ptr<PrintProgress> {
                return std::make_unique<FakeProgress>(&captions, -1, &closed);
              }).printed);
  EXPECT_TRUE(printer.device.Ops(RecordedOp::Text).isEmpty());
}

// Busy and a null bitmap fail before Begin. A refused Begin is not aborted. A missing dialog or a
// cancel aborts after Begin, the cancel keeping the bands drawn so far. Cancel seen after the last
// band still fails. Every case shows one plain message, never calls End and draws no title.
TEST(PrintBitmap, EveryFailureHasItsMessageAndEndsTheJob) {
  struct Case {
    const char* name;
    bool busy, canBegin, dialog;
    int cancelAfter;  // questions answered before Cancel is seen; -1 never
    bool nullBitmap;
    const char* message;
    int begins, aborts, images;
  };
  // The last case takes the band count from BitmapBands itself, so it keeps testing a cancel after
  // the final band.
  const int bands = int(BitmapBands(489).size());
  const Case cases[] = {
      {"busy", true, true, true, -1, false, "Already printing... Please try again later!", 0, 0, 0},
      {"no bitmap", false, true, true, -1, true, "load error", 0, 0, 0},
      {"no printer", false, false, true, -1, false, "Printer corrupt or not installed!", 1, 0, 0},
      {"no dialog", false, true, false, -1, false, "Abort dialog could not be created!", 1, 1, 0},
      {"cancel before the first band", false, true, true, 0, false, "Printing Aborted!", 1, 1, 0},
      {"cancel during the bands", false, true, true, 3, false, "USER ABORT OR OTHER ERROR!", 1, 1, 3},
      {"cancel at the last band", false, true, true, bands, false, "USER ABORT OR OTHER ERROR!", 1, 1, bands},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDialogs dialogs;
    ScopedDialogs scope(&dialogs);
    FakePrinter printer(kA4Portrait);
    printer.busy = c.busy;
    printer.canBegin = c.canBegin;
    QStringList captions;
    bool closed = false;
    const PrintOutcome out =
        PrintBitmapOn(printer, c.nullBitmap ? QImage() : Picture(869, 489), "title", [&]() -> std::unique_ptr<PrintProgress> {
          if (!c.dialog) return nullptr;
          return std::make_unique<FakeProgress>(&captions, c.cancelAfter, &closed);
        });
    EXPECT_FALSE(out.printed);
    EXPECT_EQ(out.message, c.message);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, c.message);
    EXPECT_EQ(dialogs.messages[0].type, MsgType::Plain);
    EXPECT_EQ(printer.begins, c.begins);
    EXPECT_EQ(printer.aborts, c.aborts);
    EXPECT_EQ(printer.ends, 0);
    EXPECT_EQ(printer.device.Ops(RecordedOp::Image).size(), c.images);
    EXPECT_TRUE(printer.device.Ops(RecordedOp::Text).isEmpty());
    // The dialog must have been closed whenever one existed and the job was aborted.
    if (c.dialog && c.aborts) EXPECT_TRUE(closed);
  }
}

// Codes -1 to -4 each have their own text; -5 and -99 share the generic abort message.
TEST(PrintBitmap, BandResultMessages) {
  const std::pair<int, const char*> cases[] = {{-1, "BAD PARAMETER"},        {-2, "MEMORY ALLOC FAILED"},
                                               {-3, "MEMORY READ FAILED"},   {-4, "MEMORY WRITE FAILED"},
                                               {-5, "USER ABORT OR OTHER ERROR!"}, {-99, "USER ABORT OR OTHER ERROR!"}};
  for (auto [code, text] : cases) EXPECT_EQ(BandResultMessage(code), text) << code;
}

TEST(PdfBitmapPrinter, WritesTheFileOnlyWhenTheJobEndsWell) {
  TempDir dir;
  auto progress = [](int cancelAfter) {
    return [cancelAfter]() -> std::unique_ptr<PrintProgress> {
      // Static, so the pointers handed to each FakeProgress stay valid after the lambda returns;
      // all dialogs in this test share them.
      static QStringList captions;
      static bool closed;
      return std::make_unique<FakeProgress>(&captions, cancelAfter, &closed);
    };
  };
  RecordingDialogs dialogs;
  ScopedDialogs scope(&dialogs);

  // Cancelled before and during the bands: no file, and a file of that name stays as it was.
  for (int cancelAfter : {0, 2}) {
    const QString fresh = dir.file(QString("fresh%1.pdf").arg(cancelAfter));
    PdfBitmapPrinter p(fresh);
    EXPECT_FALSE(PrintBitmapOn(p, Picture(869, 489), "t", progress(cancelAfter)).printed);
    EXPECT_FALSE(QFile::exists(fresh)) << cancelAfter;
    EXPECT_FALSE(p.Printing());
  }
  const QString old = dir.write("old.pdf", "old contents");
  PdfBitmapPrinter again(old);
  // A job cancelled after one question leaves the existing file's contents as they were.
  EXPECT_FALSE(PrintBitmapOn(again, Picture(869, 489), "t", progress(1)).printed);
  QFile f(old);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "old contents");
  f.close();

  // A regular file where the directory should be: the job cannot start.
  dir.write("notadir", "x");
  // A path below a regular file cannot be created, so Begin fails with the printer message.
  PdfBitmapPrinter blocked(dir.file("notadir/map.pdf"));
  dialogs.messages.clear();
  EXPECT_FALSE(PrintBitmapOn(blocked, Picture(869, 489), "t", progress(-1)).printed);
  EXPECT_EQ(dialogs.texts(), QStringList{"Printer corrupt or not installed!"});

  // A good job replaces the old file with a PDF.
  PdfBitmapPrinter good(old);
  EXPECT_TRUE(PrintBitmapOn(good, Picture(869, 489), "t", progress(-1)).printed);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith("%PDF"));
  // The page is A4 with equal margins of 4.2 mm at 300 dpi.
  const PictureArea area = EqualMarginArea(good.Page());
  // 50 pixels at 300 dpi is 50/300*25.4 = 4.23 mm.
  EXPECT_EQ(area.margin, 50);
}

// One unit maps to dpi/2540 pixels on each axis, taken separately: 3000 units at 300 dpi is
// 3000*300/2540 = 354.3 pixels.
TEST(MetricPrinting, HundredthsOfAMillimetreFromThePrintableCorner) {
  struct Case {
    int rx, ry;
    QPointF want;  // (3000, 2000) in device pixels: 30 mm and 20 mm
  };
  const Case cases[] = {{300, 300, {3000 * 300 / 2540.0, 2000 * 300 / 2540.0}},
                        {600, 600, {3000 * 600 / 2540.0, 2000 * 600 / 2540.0}},
                        {720, 720, {3000 * 720 / 2540.0, 2000 * 720 / 2540.0}},
                        {600, 300, {3000 * 600 / 2540.0, 2000 * 300 / 2540.0}}};
  for (const Case& c : cases) {
    const QPointF p = MetricMapping(c.rx, c.ry).map(QPointF(3000, 2000));
    EXPECT_NEAR(p.x(), c.want.x(), 1e-6) << c.rx;
    EXPECT_NEAR(p.y(), c.want.y(), 1e-6) << c.ry;
  }
  // Where the resolution does not divide 10800 the driver's extents are rounded; both axes keep
  // the same length per unit.
  const QTransform t = MetricMapping(96, 96);
  // 10800/96 = 112.5 is taken as 112, and both axes use the scale 1080/(112*254).
  EXPECT_NEAR(t.m11(), 1080.0 / (112 * 254), 1e-12);
  EXPECT_DOUBLE_EQ(t.m11(), t.m22());
  // A zero resolution gives the identity rather than a division by zero.
  EXPECT_TRUE(MetricMapping(0, 300).isIdentity());
}

TEST(MetricPrinting, BeginOnAPdfWriterSetsOrientationAndMapping) {
  TempDir dir;
  for (int dpi : {300, 600, 720}) {
    QPdfWriter writer(dir.file(QString("m%1.pdf").arg(dpi)));
    writer.setResolution(dpi);
    QPainter p;
    // Converting the mapped point back with /dpi*25.4 must give 30 mm and 20 mm at each
    // resolution.
    ASSERT_TRUE(BeginMetricPainting(p, writer, QPageLayout::Landscape));
    EXPECT_EQ(writer.pageLayout().orientation(), QPageLayout::Landscape);
    const QPointF at = p.transform().map(QPointF(3000, 2000));
    EXPECT_NEAR(at.x() / dpi * 25.4, 30.0, 1e-9) << dpi;
    EXPECT_NEAR(at.y() / dpi * 25.4, 20.0, 1e-9) << dpi;
    p.end();
  }
}

TEST(MetricPrinting, FontSizeInPointsOnPaperWhateverTheSign) {
  struct Case {
    int size, ppi, height;
  };
  const Case cases[] = {{10, 300, 350}, {-10, 300, 350}, {14, 300, 492}, {-14, 300, 492}, {10, 600, 350},
                        {10, 720, 350}, {8, 300, 279},   {10, 96, 352},  {0, 300, 0}};
  // The sign is ignored and 0 gives 0. The height varies slightly with resolution: 10 pt gives 350
  // at 300 dpi but 352 at 96.
  for (const Case& c : cases) EXPECT_EQ(MetricFontHeight(c.size, c.ppi), c.height) << c.size << " at " << c.ppi;

  RecordingPaintDevice dev(QSize(2000, 2000), 300);
  QPainter p(&dev);
  p.setTransform(MetricMapping(300, 300));
  // Setting -14 and then 14 on a painter with the 300 dpi mapping must give the same pixel size,
  // 492.
  SetMetricFontSize(-14, p);
  const int negative = p.font().pixelSize();
  SetMetricFontSize(14, p);
  EXPECT_EQ(p.font().pixelSize(), negative);
  EXPECT_EQ(negative, 492);
}

// The scale flips y, but MetricTextOut must draw the text unmirrored with its top-left at the
// mapped point: 2000*0.05 = 100 and -3000*-0.05 = 150.
TEST(MetricPrinting, TextStaysUprightOnACanvasWithYUp) {
  RecordingPaintDevice dev(QSize(1000, 1000), 96);
  QPainter p(&dev);
  p.setFont(QFont("Arial"));
  p.setTransform(QTransform::fromScale(0.05, -0.05));
  SetMetricFontSize(10, p);
  MetricTextOut(p, QPointF(2000, -3000), "upright");
  p.end();
  const QList<RecordedOp> texts = dev.Ops(RecordedOp::Text);
  ASSERT_EQ(texts.size(), 1);
  const RecordedOp& t = texts[0];
  EXPECT_GT(t.transform.m22(), 0);  // not mirrored
  const QPointF corner = t.transform.map(t.TopLeft());
  EXPECT_NEAR(corner.x(), 100, 1.0);
  EXPECT_NEAR(corner.y(), 150, 1.0);
}
