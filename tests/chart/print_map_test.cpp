/*
 * Checks the printed map in two ways. MapPrintTitle gets hand-built title parts and is compared
 * with exact strings. The built tool is run as a subprocess with print-map, and the PDF it writes
 * is checked through its JSON report and its rasterised first page. PdfPage turns the PDF into an
 * RGB32 image with pdftoppm, and Box finds the bounding rectangle of pixels that pass a colour
 * test, so layout checks become ink positions in millimetres at a known dpi. Tool tests build
 * their own MapFixture, and some set the country through ScopedEnv first.
 */
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <tuple>
#include <gtest/gtest.h>

#include "chart/map_print.h"
#include "support/map_fixture.h"
#include "support/process.h"

namespace {

// Fixes the forecast data time and the shown time; mode, edition and panel vary per case. str13
// heads forecast titles, str14 heads observation titles, str15 precedes the shown time only in
// forecast mode, and str29 opens every title.
MapPrintTitleParts English(bool forecast, TEdition edition, const QString& panel1 = {}) {
  MapPrintTitleParts p;
  p.forecastMode = forecast;
  p.forecastDataTime = "16/12/26 12:00:00";
  p.shownTime = EncodeDateTime(2026, 12, 17, 6);
  p.edition = edition;
  p.panel1 = panel1;
  p.str13 = "Forecast of:";
  p.str14 = "Present-day observations:";
  p.str15 = "For:";
  p.str29 = "Marvek marine weather";
  return p;
}

// The first page of a PDF at `dpi` through pdftoppm, as the issue's reviewers look at it.
QImage PdfPage(const QString& pdf, int dpi) {
  const QString prefix = pdf + "-page";
  QProcess p;
  // With -singlefile, pdftoppm writes prefix.png with no page number appended, which is the name
  // read back below; the PNG stays beside the PDF.
  p.start("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", "1", "-l", "1", "-singlefile", pdf, prefix});
  // A 60 s timeout or a non-zero exit gives a null image, which callers catch with
  // ASSERT_FALSE(page.isNull()).
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
}

// The union starts from a null QRect, which |= ignores, so the result is the matched pixels'
// bounds, or an empty rect if none match; every pixel is visited.
QRect Box(const QImage& img, const std::function<bool(QColor)>& match) {
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (match(img.pixelColor(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

}  // namespace

TEST(MapPrintTitle, ByModeEditionAndPanel) {
  struct Case {
    MapPrintTitleParts parts;
    const char* want;
  };
  // Forecast titles keep the forecast data time only up to its hour. Observation titles leave an
  // empty field after the colon, which gives two spaces there and a trailing space. A panel is
  // appended as a space plus the panel in parentheses, so two spaces precede it after an
  // observation title.
  const Case cases[] = {
      {English(true, TEdition::Osmara),
       "Marvek marine weather OSMARA: Forecast of: 16/12/26 12 For: Thu 17/12/2026 06 UTC"},
      {English(false, TEdition::Osmara),
       "Marvek marine weather OSMARA:  Present-day observations: Thu 17/12/2026 06 UTC "},
      {English(true, TEdition::Torven, "Wind [kt]"),
       "Marvek marine weather TORVEN: Forecast of: 16/12/26 12 For: Thu 17/12/2026 06 UTC (Wind [kt])"},
      {English(false, TEdition::Delmar, "Route 1"),
       "Marvek marine weather DELMAR:  Present-day observations: Thu 17/12/2026 06 UTC  (Route 1)"},
      {English(true, TEdition::Solwin), "Marvek marine weather SOLWIN: Forecast of: 16/12/26 12 For: Thu 17/12/2026 06 UTC"},
      // Every other edition prints as the main one.
      {English(true, TEdition::Parvol), "Marvek marine weather OSMARA: Forecast of: 16/12/26 12 For: Thu 17/12/2026 06 UTC"},
      {English(true, TEdition::Vantis), "Marvek marine weather OSMARA: Forecast of: 16/12/26 12 For: Thu 17/12/2026 06 UTC"},
  };
  for (const Case& c : cases) EXPECT_EQ(MapPrintTitle(c.parts), c.want);

  // The german flag also switches the weekday abbreviation, which no string part carries.
  MapPrintTitleParts german = English(true, TEdition::Osmara);
  german.german = true;
  german.str13 = "Vorhersage vom:";
  german.str15 = QString::fromUtf8("Für:");
  german.str29 = "Marvek Seewetter";
  EXPECT_EQ(MapPrintTitle(german), QString::fromUtf8("Marvek Seewetter OSMARA: Vorhersage vom: 16/12/26 12 Für: Do 17/12/2026 06 UTC"));
}

// The title names the time of the slot asked for: slots 1, 2 and 3 lie one time step apart.
TEST(PrintMapTool, TitleShowsTheTimeOfTheChosenSlot) {
  MapFixture fx;
  ScopedEnv countryCode("OSMARA_COUNTRY", "44");
  // The regex needs a four-digit year, so it skips the two-digit-year forecast data time and
  // catches the shown time. When nothing matches, the captures read as 0 and the QDateTime is
  // invalid.
  auto shownTime = [&](const QString& slot) {
    const ProcessResult r = RunBuiltProgram("osmara-tool", {"print-map", "--program-dir", fx.dir.path(), "--exe-name", "osmara",
                                                            "--forecast", "--slot", slot, "--pdf", fx.dir.file("slot" + slot + ".pdf")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString title = r.json().object()["title"].toString();
    const QRegularExpressionMatch m = QRegularExpression(R"((\d\d)/(\d\d)/(\d{4}) (\d\d) UTC)").match(title);
    EXPECT_TRUE(m.hasMatch()) << title.toStdString();
    return QDateTime(QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()), QTime(m.captured(4).toInt(), 0),
                     Qt::UTC);
  };
  const QDateTime first = shownTime("1"), second = shownTime("2"), third = shownTime("3");
  ASSERT_TRUE(first.isValid());
  // The step length is not fixed; it only has to be positive and the same from slot 2 to 3 as from
  // 1 to 2.
  const qint64 step = first.secsTo(second);
  EXPECT_GT(step, 0);
  EXPECT_EQ(second.secsTo(third), step);
}

TEST(PrintMapTool, MapFillsThePageWidthUnderTheTitle) {
  MapFixture fx;
  // Without a settings file the language comes from the system's country.
  const std::tuple<bool, const char*, const char*> cases[] = {
      {false, "44", "Marvek marine weather OSMARA: Forecast of: "},
      {true, "49", "Marvek Seewetter OSMARA: Vorhersage vom: "}};
  // The portrait run with country 44 expects the English title, and the landscape run with 49 the
  // German one.
  for (const auto& [landscape, country, titleStart] : cases) {
    SCOPED_TRACE(landscape);
    ScopedEnv countryCode("OSMARA_COUNTRY", country);
    const QString pdf = fx.dir.file(landscape ? "map-landscape.pdf" : "map.pdf");
    QStringList args{"print-map", "--program-dir", fx.dir.path(), "--exe-name", "osmara", "--forecast", "--slot", "3",
                     "--pdf", pdf};
    if (landscape) args << "--landscape";
    const ProcessResult r = RunBuiltProgram("osmara-tool", args);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject o = r.json().object();
    EXPECT_EQ(o["pages"].toInt(), 1);
    EXPECT_EQ(o["file"].toString(), pdf);
    EXPECT_TRUE(o["title"].toString().startsWith(titleStart)) << o["title"].toString().toStdString();

    // At 50 dpi a millimetre is about 1.97 px, so the 4.2 mm margin is int(8.27) = 8 px, and the
    // checks allow one pixel either way.
    const int dpi = 50;
    const QImage page = PdfPage(pdf, dpi);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.width() > page.height(), landscape);
    const double pxPerMm = dpi / 25.4;
    // The map's frame (its white ground against the grey of the surroundings is invisible, so
    // the coast and grid stand for it) lies within the equal 4.2 mm margins, nothing cut.
    const QRect ink = Box(page, [](QColor c) { return c.lightness() < 200; });
    ASSERT_FALSE(ink.isEmpty());
    // The 200 threshold takes in mid-grey pixels as well as black.
    EXPECT_GE(ink.left(), int(4.2 * pxPerMm) - 1);
    EXPECT_LE(ink.right(), page.width() - int(4.2 * pxPerMm) + 1);
    EXPECT_LE(ink.bottom(), page.height() - int(4.2 * pxPerMm) + 1);
    // The title line at the top-left corner of the printable area.
    const QRect title = Box(page.copy(0, 0, page.width(), int(10 * pxPerMm)), [](QColor c) { return c.lightness() < 128; });
    ASSERT_FALSE(title.isEmpty());
    // The top gets 1.5 mm of slack, against 1 mm for the left edge.
    EXPECT_NEAR(title.left() / pxPerMm, 4.2, 1.0);
    EXPECT_NEAR(title.top() / pxPerMm, 4.2, 1.5);
  }
}

TEST(PrintMapTool, PrintsTheBitmapAsLargeAsThePageAllows) {
  // The same steps print a picture the tool renders: the picture of the map is the bitmap the
  // window would print, and the bitmap's edges meet the page's margins at the sides.
  MapFixture fx;
  const QString png = fx.dir.file("map.png");
  const QString pdf = fx.dir.file("map.pdf");
  ProcessResult r = RunBuiltProgram("osmara-tool", {"render-map", "--program-dir", fx.dir.path(), "--exe-name", "osmara",
                                                    "--size", "869x489", "--out", png});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // Like the render run, this passes no --forecast or --slot, so both use the same default state.
  r = RunBuiltProgram("osmara-tool", {"print-map", "--program-dir", fx.dir.path(), "--exe-name", "osmara", "--pdf", pdf});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QImage map(png);
  const QImage page = PdfPage(pdf, 100);
  ASSERT_FALSE(page.isNull());
  // Rows of the map's coast and grid scale by the page's printable width over 869 pixels.
  const double pxPerMm = 100 / 25.4;
  // The printable width is the page width less two 4.2 mm margins, or 33.07 px at 100 dpi. A page
  // 827 px wide would give (827 − 33.07) / 869 ≈ 0.914 page pixels per bitmap pixel.
  const double scale = (page.width() - 2 * 4.2 * pxPerMm) / map.width();
  const QRect mapInk = Box(map, [](QColor c) { return c.lightness() < 128; });
  // Only rows below 15 mm, int(59.06) = 59 px, are searched, which leaves the title out; those 59
  // px are added back when tops are compared.
  const QRect pageInk = Box(page.copy(0, int(15 * pxPerMm), page.width(), page.height() - int(15 * pxPerMm)),
                            [](QColor c) { return c.lightness() < 128; });
  EXPECT_NEAR(pageInk.width(), mapInk.width() * scale, 6);
  EXPECT_NEAR(pageInk.height(), mapInk.height() * scale, 6);
  // Centred vertically: the picture's middle is the page's middle.
  const double pictureHeight = map.height() * scale;
  const double pictureTop = (page.height() - pictureHeight) / 2;
  // At a scale of 0.914 the 489-row bitmap is about 447 px tall. Its top sits half the leftover
  // height down the page, and the first ink row is that top plus mapInk.top() scaled.
  EXPECT_NEAR(int(15 * pxPerMm) + pageInk.top(), pictureTop + mapInk.top() * scale, 6);
}

TEST(PrintMapTool, BadInput) {
  MapFixture fx;
  // A regular file named blocked makes blocked/map.pdf impossible to create, so the run must end
  // with exit 1, print the printer message and leave no file.
  fx.dir.write("blocked", "a file where a directory should be");
  ProcessResult r = RunBuiltProgram("osmara-tool", {"print-map", "--program-dir", fx.dir.path(), "--exe-name", "osmara",
                                                    "--pdf", fx.dir.file("blocked/map.pdf")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("Printer corrupt or not installed!")) << r.err.toStdString();
  EXPECT_FALSE(QFile::exists(fx.dir.file("blocked/map.pdf")));
  // Exit 2 comes from a missing --pdf and from --forecast given with --outlook; exit 1 comes from
  // an unwritable target and from forecast slot 99.
  EXPECT_EQ(RunBuiltProgram("osmara-tool", {"print-map", "--program-dir", fx.dir.path(), "--exe-name", "osmara"}).exitCode, 2);
  EXPECT_EQ(RunBuiltProgram("osmara-tool", {"print-map", "--program-dir", fx.dir.path(), "--exe-name", "osmara", "--forecast",
                                            "--outlook", "--pdf", fx.dir.file("x.pdf")})
                .exitCode,
            2);
  EXPECT_EQ(RunBuiltProgram("osmara-tool", {"print-map", "--program-dir", fx.dir.path(), "--exe-name", "osmara", "--forecast",
                                            "--slot", "99", "--pdf", fx.dir.file("x.pdf")})
                .exitCode,
            1);
  EXPECT_FALSE(QFile::exists(fx.dir.file("x.pdf")));
}
