// The picture viewer: the newest product in its own format, damaged pictures and PDF files, big
// pictures at natural size and fitted, the regional chart, and the satellite film.
#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/startup.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "platform/dialogs.h"
#include "support/test_env.h"
#include "platform/print_bitmap_ui.h"
#include "views/picture_window.h"

namespace {

// Draws a solid w×h RGB32 image and encodes it in memory in the given Qt image format. Tests get
// files of a known size and colour without drawing on disk, and the colour lets a test tell by a
// pixel which file is on screen.
QByteArray Encoded(int w, int h, const char* format, QColor colour = Qt::darkCyan) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// Writes one PDF page holding a single line of text into memory. Tests use the whole result as a
// readable one-page PDF, or cut it short to get a damaged one.
QByteArray Pdf() {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  QPainter p(&writer);
  p.drawText(100, 100, "Bodenanalyse");
  p.end();
  return bytes;
}

// Each test gets a fresh temporary program directory. While the fixture lives, message boxes go to
// dialogs.messages and answers come from dialogs.answers. scoped holds a pointer to dialogs, so
// dialogs is declared first: it is built before scoped and outlives it.
class PictureWindow : public ::testing::Test {
 protected:
  // Runs the start steps as if the named program had been launched from the temporary directory,
  // then fixes the language to German. StartedWithParameters is cleared because, when set, the
  // window keeps back its missing-product warnings. Every test calls this before it creates the
  // window.
  void Start(const QString& exe, bool analysis = true) {
    ASSERT_TRUE(RunStartSteps(dir.file(exe), {}));
    SetActiveLanguage(Language::German);
    App().PictureMode = analysis;
    App().StartedWithParameters = false;
  }
  // Writes the file under Daten/ and backdates its modification time from a fixed moment, so the
  // choice between files rests on age and not on when the test wrote them. For example, minutesOld
  // 20 gives 11:40 UTC and 10 gives 11:50 UTC.
  QString Data(const QString& name, const QByteArray& bytes, int minutesOld = 0) {
    const QString path = dir.write("Daten/" + name, bytes);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadWrite));
    EXPECT_TRUE(f.setFileTime(QDateTime(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC).addSecs(-60 * minutesOld),
                              QFileDevice::FileModificationTime));
    return path;
  }
  // The screen height is set before show() because it decides whether a picture counts as big: a
  // 1400-pixel picture is big at 900. The fixed 1000×760 size keeps the scroller's area the same
  // from run to run.
  void Open(TFPics& w, int screenHeight = 1024) {
    w.SetScreenHeight(screenHeight);
    w.resize(1000, 760);
    w.show();
  }
  TempDir dir;
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped{&dialogs};
};

}  // namespace

// The PDF is 10 minutes old and the PNG 20, so the PDF wins. After the PNG is rewritten 5 minutes
// old, a new window picks the PNG. The first window lives in its own block, so it is gone before
// the second one opens.
TEST_F(PictureWindow, TheNewerOfPngAndPdfIsShownInItsOwnFormat) {
  Start("osmara");
  Data("nk00.png", Encoded(600, 400, "PNG"), 20);
  Data("nk02.pdf", Pdf(), 10);
  {
    TFPics w;
    Open(w);
    EXPECT_EQ(w.ShownType(), PictureType::Pdf);
    EXPECT_EQ(w.ShownFile(), "nk02.pdf");
    ASSERT_NE(w.PdfView(), nullptr);
    EXPECT_EQ(w.PdfView()->objectName(), "PDF1");
    EXPECT_TRUE(w.PdfView()->isVisible());
    EXPECT_FALSE(w.Imagescroller->isVisible());
    EXPECT_EQ(w.PdfDocument()->pageCount(), 1);
    EXPECT_FALSE(w.PrintCopy().isNull());  // the page as a picture for the printer
    // Opening selects the first section.
    EXPECT_TRUE(w.Sections[0]->isChecked());
    // The main edition has no ice chart: no empty fifth button between the charts and the
    // satellite image.
    EXPECT_TRUE(w.Sections[4]->isHidden());
    EXPECT_FALSE(w.Sections[5]->isHidden());
  }
  Data("nk00.png", Encoded(600, 400, "PNG"), 5);
  TFPics w;
  Open(w);
  EXPECT_EQ(w.ShownType(), PictureType::Png);
  EXPECT_EQ(w.ShownFile(), "nk00.png");
  // No PDF view exists while a raster picture is shown.
  EXPECT_EQ(w.PdfView(), nullptr);
  EXPECT_TRUE(w.Imagescroller->Fitted());
  // The print copy has the file's own pixel size, not the size of the view.
  EXPECT_EQ(w.PrintCopy().size(), QSize(600, 400));
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Three broken products: a PNG cut to a third, a PDF cut to 200 bytes, and a PDF made only of zero
// bytes. Opening the window reports one loading error and leaves the picture scroller visible with
// no PDF view.
TEST_F(PictureWindow, DamagedPngAndPdfGiveAMessageAndAnEmptyView) {
  Start("osmara");
  const QByteArray png = Encoded(300, 200, "PNG");
  Data("nk04.png", png.left(png.size() / 3));
  Data("nk00.pdf", Pdf().left(200));
  Data("nk08.pdf", QByteArray(5000, '\0'));
  TFPics w;
  Open(w);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].type, platform::MsgType::Error);
  EXPECT_TRUE(dialogs.messages[0].text.startsWith("Error while loading file: ")) << dialogs.messages[0].text.toStdString();
  EXPECT_EQ(w.PdfView(), nullptr);
  EXPECT_TRUE(w.Imagescroller->isVisible());

  // Section 1 is the truncated nk04.png. It gives that section's warning instead of a loading
  // error, and both the picture and the print copy stay null.
  w.OvcBH1Click(1);
  ASSERT_EQ(dialogs.messages.size(), 2);
  EXPECT_EQ(dialogs.messages[1].type, platform::MsgType::Warning);
  EXPECT_EQ(dialogs.messages[1].text, "Vorhersage 1ter Tag zur Zeit nicht vorhanden");
  EXPECT_TRUE(w.Imagescroller->Picture().isNull());
  EXPECT_TRUE(w.PrintCopy().isNull());

  w.OvcBH1Click(2);  // a zero-filled PDF
  ASSERT_EQ(dialogs.messages.size(), 3);
  EXPECT_TRUE(dialogs.messages[2].text.startsWith("Error while loading file: "));
  EXPECT_EQ(w.PdfView(), nullptr);

  // A missing product: the warning, but not in a run started with parameters.
  w.OvcBH1Click(3);
  ASSERT_EQ(dialogs.messages.size(), 4);
  EXPECT_EQ(dialogs.messages[3].text, "Vorhersage 3ter Tag zur Zeit nicht vorhanden");
  // With parameters set, the same click adds no message and the count stays at 4. The flag is
  // cleared again so the satellite warning further on is still shown.
  App().StartedWithParameters = true;
  w.OvcBH1Click(3);
  EXPECT_EQ(dialogs.messages.size(), 4);
  App().StartedWithParameters = false;

  // A satellite image cut short: a message, not a picture grey from where the data end.
  QImage noise(320, 240, QImage::Format_RGB32);
  // Fills every pixel with a value that changes with x and y, unlike the solid fills that Encoded
  // makes.
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  noise.save(&buffer, "JPEG");
  // Only the first half of the JPEG is written as akt.jpg, which section 5 shows.
  Data("akt.jpg", jpeg.left(jpeg.size() / 2));
  w.OvcBH1Click(5);
  ASSERT_EQ(dialogs.messages.size(), 5);
  EXPECT_EQ(dialogs.messages[4].text, "Satellitenbild zur Zeit nicht vorhanden");
  EXPECT_TRUE(w.Imagescroller->Picture().isNull());
}

// The 700×1400 BMP on a 900-pixel screen opens at natural size, scrolled to its maximum so that
// its bottom shows. The picture's bottom row ends 40 pixels above the scroller's lower edge; the
// extra −1 is there because QRect::bottom() is inclusive.
TEST_F(PictureWindow, BigPictureStartsAtNaturalSizeAtItsBottomAndSwitchesToFitted) {
  Start("osmara");
  Data("nk01.bmp", Encoded(700, 1400, "BMP"));
  TFPics w;
  Open(w, 900);
  EXPECT_TRUE(w.BigPicture());
  EXPECT_TRUE(w.NaturalSize());
  EXPECT_TRUE(w.TBSize->isEnabled());
  EXPECT_FALSE(w.Imagescroller->Fitted());
  // area and view are taken once here and used again after the switch back to natural size, to
  // check that the view returns to the bottom.
  const QSize area = w.Imagescroller->size();
  const ScrollView view = ScrollViewFor(area, QSize(700, 1400));
  EXPECT_EQ(w.Imagescroller->Scroll().y(), view.maximum.y());
  EXPECT_EQ(w.Imagescroller->PictureRect().bottom(), area.height() - 40 - 1);
  EXPECT_EQ(w.Imagescroller->cursor().shape(), Qt::OpenHandCursor);

  // Dragging with the left button moves the picture; it stops at the margin.
  const QPoint start = w.Imagescroller->Scroll();
  QTest::mousePress(w.Imagescroller, Qt::LeftButton, {}, QPoint(300, 300));
  // The move event is built by hand so that its buttons() carries the held left button. Moving the
  // mouse 100 pixels down lowers the scroll offset by 100, and the move to y 5000 stops at offset
  // 0.
  QMouseEvent move(QEvent::MouseMove, QPointF(300, 400), w.Imagescroller->mapToGlobal(QPointF(300, 400)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w.Imagescroller, &move);
  EXPECT_EQ(w.Imagescroller->Scroll(), start - QPoint(0, 100));
  QMouseEvent far(QEvent::MouseMove, QPointF(300, 5000), w.Imagescroller->mapToGlobal(QPointF(300, 5000)),
                  Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w.Imagescroller, &far);
  EXPECT_EQ(w.Imagescroller->Scroll().y(), 0);
  QTest::mouseRelease(w.Imagescroller, Qt::LeftButton, {}, QPoint(300, 5000));

  // Each click toggles the size. Fitted, the picture takes FitPictureRect of the same area.
  // Natural again, it is back at the bottom.
  w.TBSizeClick();
  EXPECT_FALSE(w.NaturalSize());
  EXPECT_TRUE(w.Imagescroller->Fitted());
  EXPECT_EQ(w.Imagescroller->PictureRect(), FitPictureRect(area, QSize(700, 1400)));
  w.TBSizeClick();
  EXPECT_FALSE(w.Imagescroller->Fitted());
  EXPECT_EQ(w.Imagescroller->Scroll().y(), view.maximum.y());

  // Forecast charts are always fitted.
  Data("nk04.png", Encoded(700, 1400, "PNG"));
  // A forecast chart of the same big size is still shown fitted.
  w.OvcBH1Click(1);
  EXPECT_TRUE(w.Imagescroller->Fitted());
}

TEST_F(PictureWindow, DelmarShowsTheRegionalChartInTheLastSection) {
  // The delmar edition is started with analysis mode off. Opening shows section 1's nk05.jpg. The
  // last button takes its text, Skagerrak, from the nk_Skagerrak.png file, and section 5 stays
  // blank, disabled and hidden.
  Start("delmar", false);
  Data("nk_Skagerrak.png", Encoded(500, 300, "PNG", Qt::red));
  Data("nk05.jpg", Encoded(500, 300, "JPEG"));
  Data("Eiskarte.png", Encoded(400, 300, "PNG"));
  TFPics w;
  Open(w);
  EXPECT_EQ(w.windowTitle(), "Wetterkarten /Eiskarte");
  EXPECT_EQ(w.Section(), 1);
  EXPECT_EQ(w.ShownFile(), "nk05.jpg");
  EXPECT_EQ(w.Sections[6]->text(), "Skagerrak");
  EXPECT_EQ(w.Sections[5]->text(), "");
  EXPECT_FALSE(w.Sections[5]->isEnabled());
  EXPECT_TRUE(w.Sections[5]->isHidden());
  w.OvcBH1Click(6);
  EXPECT_EQ(w.ShownFile(), "nk_Skagerrak.png");
  EXPECT_TRUE(w.Imagescroller->Fitted());
  // The red fill tells the regional chart apart from the dark cyan of the other pictures.
  EXPECT_EQ(w.Imagescroller->Picture().pixelColor(0, 0), QColor(Qt::red));
  // In this edition section 6 holds the chart, so no film starts.
  EXPECT_FALSE(w.FilmRunning());
  w.OvcBH1Click(4);  // the ice chart is dragged at natural size
  EXPECT_EQ(w.ShownFile(), "Eiskarte.png");
  EXPECT_TRUE(w.BigPicture());
  EXPECT_FALSE(w.Imagescroller->Fitted());
  w.OvcBH1Click(5);  // blank: nothing happens
  EXPECT_EQ(w.ShownFile(), "Eiskarte.png");
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(PictureWindow, FilmStepsThroughEightPicturesAndKeepsTheWindowOpen) {
  Start("osmara");
  // Names the eight files 26121600 to 26121621.jpg, three hours apart. The arg width of 2 with a
  // '0' fill turns 0 into "00" and 7×3 into "21". Each picture's hue steps by 40, so every frame
  // has its own colour.
  for (int i = 0; i < 8; ++i)
    Data(QStringLiteral("261216%1.jpg").arg(i * 3, 2, 10, QLatin1Char('0')),
         Encoded(320, 240, "JPEG", QColor::fromHsv(i * 40, 200, 200)));
  TFPics w;
  Open(w);
  w.OvcBH1Click(6);
  ASSERT_TRUE(w.FilmRunning());
  EXPECT_EQ(w.Film().Count(), 8);
  EXPECT_TRUE(w.HarmFade1->isVisible());
  EXPECT_FALSE(w.Imagescroller->isVisible());
  EXPECT_FALSE(w.TBFilm->isEnabled());
  EXPECT_TRUE(w.TBStop->isEnabled());
  EXPECT_FALSE(w.TBPrint->isEnabled());
  // The film runs from the event loop: the window answers while it moves on.
  const int first = w.Film().Position();
  // qWaitFor keeps the event loop running for up to 20 seconds until the position changes.
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.Film().Position() != first; }, 20000));

  // Escape and closing do not end the film's window.
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_TRUE(w.isVisible());
  // close() returns false while the film's window refuses to close.
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());

  // Single steps: one picture each, after the eighth back to the first.
  w.TBNextClick();
  EXPECT_TRUE(w.SingleStep());
  EXPECT_FALSE(w.FilmRunning());
  std::vector<int> positions{w.Film().Position()};
  for (int i = 0; i < 8; ++i) {
    w.TBNextClick();
    positions.push_back(w.Film().Position());
  }
  for (size_t i = 1; i < positions.size(); ++i) EXPECT_EQ(positions[i], positions[i - 1] % 8 + 1) << i;
  EXPECT_EQ(positions.front(), positions.back());

  // Started again, it runs until Stop; the return button ends it and closes the window.
  w.TBFilmClick();
  EXPECT_TRUE(w.FilmRunning());
  EXPECT_TRUE(w.TBStop->isEnabled());
  w.TBFilmClick();
  EXPECT_FALSE(w.FilmRunning());
  EXPECT_TRUE(w.TBFilm->isEnabled());
  w.TBFilmClick();
  w.TBReturnClick();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(PictureWindow, FilmWithoutPicturesSaysSo) {
  Start("osmara");
  Data("akt.jpg", Encoded(320, 240, "JPEG"));
  TFPics w;
  Open(w);
  // Cleared so that only the film's message is counted.
  dialogs.messages.clear();
  w.OvcBH1Click(6);
  EXPECT_FALSE(w.FilmRunning());
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].type, platform::MsgType::Information);
  EXPECT_EQ(dialogs.messages[0].text, "Satellitenfilm zur Zeit nicht vorhanden");
  w.OvcBH1Click(5);
  EXPECT_EQ(w.ShownFile(), "akt.jpg");
  EXPECT_TRUE(w.Imagescroller->Fitted());
  // With no film running, Escape closes the window.
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
}

TEST_F(PictureWindow, PrintsTheShownPictureAfterThePrintDialog) {
  Start("osmara");
  Data("nk00.png", Encoded(800, 400, "PNG"));
  TFPics w;
  Open(w);
  // The program's printer writes a PDF to the product file set for picture printing. Answers are
  // used in order: the print dialog is recorded as a message captioned Print, and Cancel leaves no
  // file behind.
  QPrinter& printer = platform::ProgramPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString pdf = dir.file("picture.pdf");
  platform::SetProductFile(platform::kPrintPicture, pdf);
  // Cancelled in the print dialog: nothing is printed.
  dialogs.answers.push_back(platform::mbCancel);
  w.TBPrintClick();
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].caption, "Print");
  EXPECT_FALSE(QFile::exists(pdf));
  dialogs.answers.push_back(platform::mbOK);
  w.TBPrintClick();
  // Only the second print dialog was added, so no failure message appeared.
  EXPECT_EQ(dialogs.messages.size(), 2);  // no failure message
  QPdfDocument doc;
  ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
  EXPECT_EQ(doc.pageCount(), 1);
  EXPECT_TRUE(w.isEnabled());
}
