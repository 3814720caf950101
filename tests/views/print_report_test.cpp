/*
 * Runs the built osmara-tool print-report command as a separate process and reads its PDF back one
 * page at a time as text through pdftotext. The checks cover how lines split into pages, the
 * header band with the title and page number on every page, and the exit codes for bad input. They
 * also check that UTF-8, Windows and DOS code-page texts all come out with the same umlauts.
 */
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include "support/process.h"
#include "support/test_env.h"

namespace {

// pdftotext -f and -l limit the output to one page, -layout keeps the columns, and "-" sends the
// text to standard output. If the program fails or takes longer than 60 seconds, whatever was read
// is returned, possibly an empty string, which the callers check for.
QString PdfText(const QString& pdf, int page) {
  QProcess p;
  p.start("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

TEST(PrintReportTool, PagesOfA4WithTheHeaderOnEach) {
  TempDir dir;
  QByteArray text;
  for (int i = 1; i <= 120; ++i) text += QString("Zeile %1 Wind SW 5, Böen 7\r\n").arg(i).toLatin1();  // Windows code page
  const QString file = dir.write("text.txt", text);
  const QString pdf = dir.file("report.pdf");
  const ProcessResult r = RunBuiltProgram("osmara-tool", {"print-report", "--title", "Seewetterbericht", "--text", file, "--pdf", pdf});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.json().object()["pages"].toInt(), 3);
  EXPECT_EQ(r.json().object()["file"].toString(), pdf);
  const int firstOfPage[] = {1, 55, 109};
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    const QString t = PdfText(pdf, page);
    ASSERT_FALSE(t.isEmpty());
    const QStringList lines = t.split('\n', Qt::SkipEmptyParts);
    // The header band first: heading at the left, the page number at the right.
    EXPECT_TRUE(lines.first().contains("Marvek Nautabt OSMARA / Seewetterbericht")) << lines.first().toStdString();
    EXPECT_TRUE(lines.first().trimmed().endsWith(QString::number(page))) << lines.first().toStdString();
    // value(1) gives an empty string instead of going out of range when a page has only its
    // header.
    EXPECT_TRUE(lines.value(1).contains(QString("Zeile %1 Wind SW 5").arg(firstOfPage[page - 1])));
    EXPECT_TRUE(t.contains(QString::fromUtf8("Böen")));
  }
  EXPECT_TRUE(PdfText(pdf, 3).contains("Zeile 120 "));
  EXPECT_FALSE(PdfText(pdf, 3).contains("Zeile 108 "));
}

// A missing input file and an output path under an ordinary file named blocked both give exit code
// 1 and write no PDF. Leaving out --pdf is a usage error with code 2.
TEST(PrintReportTool, BadInputWritesNothing) {
  TempDir dir;
  const QString file = dir.write("t.txt", "one line\n");
  dir.write("blocked", "x");
  ProcessResult r = RunBuiltProgram("osmara-tool", {"print-report", "--title", "T", "--text", dir.file("missing.txt"), "--pdf",
                                                    dir.file("a.pdf")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(QFile::exists(dir.file("a.pdf")));
  r = RunBuiltProgram("osmara-tool", {"print-report", "--title", "T", "--text", file, "--pdf", dir.file("blocked/a.pdf")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("cannot write"));
  EXPECT_EQ(RunBuiltProgram("osmara-tool", {"print-report", "--title", "T", "--text", file}).exitCode, 2);
  // An empty text still prints its one page with the header.
  const QString empty = dir.write("empty.txt", "");
  r = RunBuiltProgram("osmara-tool", {"print-report", "--title", "T", "--text", empty, "--pdf", dir.file("e.pdf")});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.json().object()["pages"].toInt(), 1);
  EXPECT_TRUE(PdfText(dir.file("e.pdf"), 1).contains("Marvek Nautabt OSMARA / T"));
}

TEST(PrintReportTool, ReadsUtf8WindowsAndDosTextsAsTheTextWindowShowsThem) {
  TempDir dir;
  // The service's texts come in the DOS code page (0x81 is "ü"), other files in UTF-8 or the
  // Windows code page.
  const std::pair<QByteArray, const char*> cases[] = {
      {QByteArray("St\xc3\xbcrmische B\xc3\xb6" "en\n"), "Stürmische Böen"},
      {QByteArray("St\xfcrmische B\xf6" "en\r\n"), "Stürmische Böen"},
      {QByteArray("St\x81rmische B\x94" "en\r\n"), "Stürmische Böen"},
  };
  // Every case overwrites the same input and output files, so each check reads only that case's
  // result.
  for (const auto& [bytes, want] : cases) {
    SCOPED_TRACE(want);
    const QString file = dir.write("t.txt", bytes);
    const QString pdf = dir.file("t.pdf");
    const ProcessResult r = RunBuiltProgram("osmara-tool", {"print-report", "--title", "T", "--text", file, "--pdf", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(PdfText(pdf, 1).contains(QString::fromUtf8(want))) << PdfText(pdf, 1).toStdString();
  }
}
