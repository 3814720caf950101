// The text products window: what it shows when opened from either menu entry, the region
// switch, the folders, the hint bubble, the memo's code page and the printout of all pages.
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPdfDocument>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBox>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/startup.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "platform/dialogs.h"
#include "support/test_env.h"
#include "views/report_preview_window.h"
#include "views/text_products.h"
#include "views/text_window.h"

namespace {

class TextWindow : public ::testing::Test {
 protected:
  // Start has to run before a TFtexte is built, because the window reads the program's
  // configuration, language and region letter when it sets itself up.
  void Start(const QString& exe, const QString& region = "n") {
    // RunStartSteps runs the program's start-up for that exe name in the temporary directory; the
    // test stops if it fails.
    ASSERT_TRUE(RunStartSteps(dir.file(exe), {}));
    Config().Language = "49";
    SetActiveLanguage(Language::German);
    App().RegionLetter = region;
  }
  QString Data(const QString& name, const QByteArray& bytes) { return dir.write("Daten/" + name, bytes); }
  // Counts the items of one folder page. qobject_cast gives null for a page that is not a
  // QListWidget.
  static int Items(TFtexte& w, int folder) {
    return qobject_cast<QListWidget*>(w.LOB1->widget(folder))->count();
  }
  TempDir dir;
  // For the fixture's lifetime, dialogs go to a recorder instead of the screen. A message box is
  // captured rather than blocking, and tests check dialogs.messages.
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped{&dialogs};
};

}  // namespace

TEST_F(TextWindow, OpensOnTheCurrentReportsWithUmlauts) {
  Start("osmara");
  Data("lage.xxn", QByteArray("Tief \x81" "ber der Nordsee\r\nSt\x81rmische B\x94\x65n\r\n"));
  // The second argument true makes the window open on the current reports, so folder 0 and
  // lage.xxn come first.
  TFtexte w(nullptr, true);
  w.show();
  EXPECT_EQ(w.windowTitle(), "Informationen als Text");
  EXPECT_EQ(w.ShownFile(), "lage.xxn");
  EXPECT_EQ(w.Title(), "Nordeuropa Wetterlage");
  EXPECT_EQ(w.MemoLines(), QStringList({QString::fromUtf8("Tief über der Nordsee"), QString::fromUtf8("Stürmische Böen")}));
  EXPECT_EQ(w.LOB1->count(), 2);
  EXPECT_EQ(w.LOB1->currentIndex(), 0);
  EXPECT_EQ(w.LOB1->itemText(0), "Aktuelle Meldungen");
  EXPECT_EQ(Items(w, 0), 3);
  EXPECT_EQ(Items(w, 1), 4);
  EXPECT_TRUE(w.ToolButton4->isEnabled());
  EXPECT_TRUE(w.Memo1->isReadOnly());
  EXPECT_EQ(w.Memo1->HorizontalInset(), 20);
  EXPECT_EQ(w.TitleIcon(), 0);
  EXPECT_TRUE(w.StatusBar1->currentMessage().contains("lage.xxn"));
  // An item without a file shows the message; the window stays usable.
  w.LOB1ItemClick(0, 1);
  EXPECT_EQ(w.ShownFile(), "warn.xxn");
  EXPECT_EQ(w.MemoLines(), QStringList({"Datei nicht gefunden oder keine Information vorhanden"}));
  EXPECT_EQ(w.Title(), "Nordeuropa Warnungen");
  EXPECT_EQ(w.TitleIcon(), 9);
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(TextWindow, RegionSwitchAndFolders) {
  Start("osmara");
  Data("meld.xxs", "Meldungen Mittelmeer\r\n");
  Data("mifrin.xxn", "West\r\n");
  // With false the window opens on the forecast folder and shows mifrin.xxn.
  TFtexte w(nullptr, false);
  w.show();
  EXPECT_EQ(w.LOB1->currentIndex(), 1);
  EXPECT_EQ(w.ShownFile(), "mifrin.xxn");
  EXPECT_EQ(w.Title(), "Nordeuropa Mittelfrist Westteil");
  // Switching to the south keeps the open folder and reloads its product under the xxs suffix.
  // ShownFile becomes "mifrin.xxs" although no such file was written.
  w.Sdeuropa1->trigger();
  EXPECT_EQ(Items(w, 0), 2);
  EXPECT_EQ(Items(w, 1), 2);
  EXPECT_EQ(w.ShownFile(), "mifrin.xxs");  // still on the forecasts
  EXPECT_EQ(w.Title(), QString::fromUtf8("Südeuropa Mittelfrist Westteil"));
  // Changing the page alone, without a click, loads the folder's first product and marks the bar
  // as opened on the current reports.
  w.LOB1->setCurrentIndex(0);  // the user opens the reports folder
  EXPECT_EQ(w.ShownFile(), "lage.xxs");
  EXPECT_TRUE(w.Bar().OpenedOnCurrentReports());
  w.LOB1ItemClick(0, 1);
  EXPECT_EQ(w.ShownFile(), "meld.xxs");
  EXPECT_EQ(w.MemoLines(), QStringList({"Meldungen Mittelmeer"}));
  // Back in the north, the folders regain 3 and 4 items. Since the window is on the reports, it
  // shows lage.xxn.
  w.Nordeuropa1->trigger();
  EXPECT_EQ(Items(w, 0), 3);
  EXPECT_EQ(Items(w, 1), 4);
  EXPECT_EQ(w.ShownFile(), "lage.xxn");
}

TEST_F(TextWindow, EnglishFallsBackToTheGermanFile) {
  Start("osmara");
  Config().Language = "44";
  SetActiveLanguage(Language::English);
  Data("lage.xxn", "deutsch\r\n");
  {
    // The first window lives in a block, so it is gone before the English file is written. The
    // second window then picks up lagee.xxn, which shows the file choice is made when a window is
    // built and shown.
    TFtexte w;
    w.show();
    EXPECT_EQ(w.ShownFile(), "lage.xxn");
    EXPECT_EQ(w.MemoLines(), QStringList({"deutsch"}));
    EXPECT_EQ(w.Title(), "northeurope synoptic situation");
    EXPECT_EQ(w.windowTitle(), "Information as text");
  }
  Data("lagee.xxn", "english\r\n");
  TFtexte w;
  w.show();
  EXPECT_EQ(w.ShownFile(), "lagee.xxn");
  EXPECT_EQ(w.MemoLines(), QStringList({"english"}));
}

TEST_F(TextWindow, TorvenWaterLevelsAndForecasts) {
  Start("torven");
  Data("mifri1.xxk", "Entwicklung\r\n");
  Data("kestrom_wvd0.xxk", "Allgemein\r\n");
  Data("kestrom_wvd3.xxk", "Jade\r\n");
  TFtexte w(nullptr, false);
  w.show();
  // In Torven, ToolButton4 is disabled and the bar has three folders.
  EXPECT_FALSE(w.ToolButton4->isEnabled());
  EXPECT_EQ(w.LOB1->count(), 3);
  EXPECT_EQ(w.ShownFile(), "mifri1.xxk");
  EXPECT_EQ(w.TitleIcon(), 5);
  // Item 0 of the forecast folder maps to mifri2.xxk; the folder's own start product is
  // mifri1.xxk.
  w.LOB1ItemClick(1, 0);
  EXPECT_EQ(w.ShownFile(), "mifri2.xxk");
  w.LOB1->setCurrentIndex(2);
  EXPECT_EQ(w.ShownFile(), "kestrom_wvd0.xxk");
  EXPECT_EQ(w.Title(), "Nordeuropa Allgemeiner Hinweis");
  // Item 2 of the water-level folder maps to kestrom_wvd3.xxk, with caption "Jaderevier" and icon
  // 7.
  w.LOB1ItemClick(2, 2);
  EXPECT_EQ(w.MemoLines(), QStringList({"Jade"}));
  EXPECT_EQ(w.Title(), "Nordeuropa Jaderevier");
  EXPECT_EQ(w.TitleIcon(), 7);
}

TEST_F(TextWindow, HintBubbleShowsTheItemDescription) {
  Start("osmara");
  TFtexte w;
  w.show();
  auto* list = qobject_cast<QListWidget*>(w.LOB1->widget(0));
  // Emitting itemEntered directly stands in for the pointer hovering over item 2. The bubble
  // Shape1 is sized to the label's width plus 10.
  Q_EMIT list->itemEntered(list->item(2));
  EXPECT_TRUE(w.Shape1->isVisible());
  EXPECT_EQ(w.Label1->text(), "Letzte Wettermeldungen");
  EXPECT_EQ(w.Shape1->width(), w.Label1->width() + 10);
  QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  // A mouse move over Panel1 hides the bubble.
  QCoreApplication::sendEvent(w.Panel1, &move);
  EXPECT_FALSE(w.Shape1->isVisible());
}

TEST_F(TextWindow, LargeAndDamagedFilesStayUsable) {
  Start("osmara");
  QByteArray big;
  for (int i = 0; i < 60000; ++i) big += "Zeile " + QByteArray::number(i) + " \x81\x84\x94 mit etwas Text dahinter und mehr\r\n";
  Data("lage.xxn", big);
  // 4096 zero bytes become one line of 4096 spaces, because zero bytes are turned into spaces.
  Data("warn.xxn", QByteArray(4096, '\0'));
  TFtexte w;
  w.show();
  EXPECT_EQ(w.Memo1->blockCount(), 60000);
  w.LOB1ItemClick(0, 1);
  EXPECT_EQ(w.Memo1->blockCount(), 1);
  EXPECT_EQ(w.MemoLines(), QStringList({QString(4096, u' ')}));
}

TEST_F(TextWindow, AHugeTextWithoutLineBreaksIsCutAtItsLimits) {
  // 10 MB in one line: shown as lines of at most 4096 characters, up to 8 MB, and a last line
  // that says the rest is left out. In one line it kept the window busy for seconds.
  Start("osmara");
  QByteArray huge(10 * 1024 * 1024, 'A');
  // A space every 4001 bytes, starting at offset 4000, breaks the text into runs of 4000 letters.
  for (qsizetype i = 4000; i < huge.size(); i += 4001) huge[i] = ' ';
  Data("lage.xxn", huge);
  TFtexte w;
  w.show();
  const QStringList lines = w.MemoLines();
  ASSERT_GT(lines.size(), 2);
  int longest = 0;
  qsizetype shown = 0;
  // Every line except the last, which is the note, is measured. The longest must equal
  // kMaxTextLineLength and the sum must equal kMaxTextBytes.
  for (const QString& line : lines.mid(0, lines.size() - 1)) {
    longest = std::max(longest, int(line.size()));
    shown += line.size();
  }
  EXPECT_EQ(longest, kMaxTextLineLength);
  EXPECT_EQ(shown, kMaxTextBytes);
  EXPECT_EQ(lines.last(), QString::fromUtf8("[... der Rest der Datei wird nicht angezeigt: sie ist länger als 8 MB]"));
  // A file just at the limit is shown whole, without the note.
  Data("warn.xxn", QByteArray(kMaxTextBytes, 'B'));
  w.LOB1ItemClick(0, 1);
  // With no space at all, the lines are cut at the line limit. The expected count is the quotient
  // with a full last line, which holds only while kMaxTextBytes is a whole multiple of
  // kMaxTextLineLength.
  EXPECT_EQ(w.Memo1->blockCount(), kMaxTextBytes / kMaxTextLineLength);
  EXPECT_EQ(w.MemoLines().last(), QString(kMaxTextLineLength, u'B'));
}

TEST_F(TextWindow, PrintsAllPagesWithHeaders) {
  Start("osmara");
  QByteArray text;
  for (int i = 1; i <= 120; ++i) text += "Zeile " + QByteArray::number(i) + " K\x81ste\r\n";
  Data("lage.xxn", text);
  TFtexte w;
  w.show();
  const QString pdf = dir.file("out.pdf");
  // The window prints into a PDF, which QPdfDocument then reads back to count pages and search
  // each page's text.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setPageSize(QPageSize(QPageSize::A4));
  ASSERT_TRUE(w.PrintAllPages(printer));
  QPdfDocument doc;
  ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
  // 120 lines at 49 (or so, by the printable height) a page.
  const int expectedPages = 3;
  ASSERT_EQ(doc.pageCount(), expectedPages);
  for (int page = 0; page < expectedPages; ++page) {
    const QString all = doc.getAllText(page).text();
    EXPECT_TRUE(all.contains("Marvek Nautabt OSMARA / Nordeuropa Wetterlage")) << page;
    // Each page repeats the heading and carries its own page number.
    EXPECT_TRUE(all.contains(QStringLiteral("Seite %1").arg(page + 1))) << page;
  }
  // The decoded umlaut reaches the PDF, on the first page as well as on the last.
  EXPECT_TRUE(doc.getAllText(0).text().contains(QString::fromUtf8("Zeile 1 Küste")));
  EXPECT_TRUE(doc.getAllText(2).text().contains(QString::fromUtf8("Zeile 120 Küste")));
}

TEST_F(TextWindow, SelectedPagesGoThroughTheReportPreviewAndTheWindowStaysAsItIs) {
  Start("osmara");
  QByteArray text;
  for (int i = 1; i <= 100; ++i) text += "Zeile " + QByteArray::number(i) + "\r\n";
  Data("lage.xxn", text);
  TFtexte w;
  w.show();
  QString heading, firstLine;
  int bands = -1;
  // Looks for the modal preview until it is up, reads it and closes it; whatever else comes up
  // modally is closed too, so that the test fails instead of waiting.
  QTimer poll;
  poll.setInterval(10);
  // The preview is modal, so trigger does not return until it closes. This timer fires inside the
  // preview's event loop, reads its document and closes it.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (auto* preview = qobject_cast<TFrmTxtPrev*>(modal)) {
      heading = preview->Document().heading;
      bands = preview->Document().BandCount();
      firstLine = preview->Document().pages.value(0).value(0);
    }
    modal->close();
  });
  poll.start();
  w.EinzelneSeiten1->trigger();
  poll.stop();
  EXPECT_EQ(heading, "Marvek Nautabt OSMARA / Nordeuropa Wetterlage");
  // The preview document holds one band per line of text, 100 here.
  EXPECT_EQ(bands, 100);
  EXPECT_EQ(firstLine, "Zeile 1");
  EXPECT_TRUE(w.PreviewRan());
  // Activated again (the map's region has changed meanwhile), the window is not set up anew.
  App().RegionLetter = "s";
  // The region letter has changed before activation, yet the window keeps lage.xxn and three
  // report items. Activation does not set the window up again.
  w.FormActivate();
  EXPECT_EQ(w.ShownFile(), "lage.xxn");
  EXPECT_EQ(Items(w, 0), 3);
}
