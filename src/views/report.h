#pragma once
// The memo report: the lines of a text printed on A4 portrait pages, a header band with the
// heading and the page number on every page and one detail band per line.
//
// Page: A4 portrait, 12.7 mm margins on all sides. Header band 10.6 mm high: the heading in
// Arial 10 pt bold underlined at the left (word-wrapped), the page number right-aligned. Detail
// bands in Courier New 10 pt at the left edge, one per line of the text and 4.8 mm high for each
// row: a line wider than the page (87 characters) is word-wrapped onto more rows, its tabs
// expanded to stops every 8 characters. A page holds 54 rows below its header; a band that does
// not fit on a page any more begins the next one (a band longer than a page goes on over the
// pages). A report without lines still prints one page with its header.
//
// One layout pass (LayoutReport) gives the pages; the same pages are drawn by DrawReportPage on
// the preview, the printer and PDF files.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;
class QPagedPaintDevice;

// Page geometry of the memo report, in millimetres.
struct ReportGeometry {
  static constexpr double PageWidth = 210.0;
  static constexpr double PageHeight = 297.0;
  static constexpr double Margin = 12.7;
  static constexpr double HeaderHeight = 10.6;
  static constexpr double DetailHeight = 4.8;
  // Rows of detail bands that fit on one page below the header.
  static int LinesPerPage();
  // Characters of Courier New 10 pt in a row (0.6 em each).
  static int Columns();
  static constexpr int TabStop = 8;
};

// `line` with its tabs expanded to stops every `tabStop` characters, word-wrapped into rows of at
// most `columns` characters: broken at the last blank that fits (the blank goes), a word longer
// than a row broken where the row ends. A line that fits is one row as it is.
QStringList WrapTextLine(const QString& line, int columns, int tabStop = ReportGeometry::TabStop);

// The memo report's form: it holds the report and hands it one line per detail band.
class TfrmNeedData {
 public:
  // Copies the memo's lines, first to last.
  explicit TfrmNeedData(const QStringList& memoLines);

  // The report's title (the preview's caption) and the heading label of the header band.
  QString ReportTitle() const { return title_; }
  void SetReportTitle(const QString& title) { title_ = title; }
  QString Heading() const { return heading_; }  // QRLabel2's caption
  void SetHeading(const QString& heading) { heading_ = heading; }
  const QStringList& Lines() const { return lines_; }

  // Before printing starts: back to the first line.
  void QuickRep1BeforePrint() { next_ = 0; }
  // The report asks for the next detail record: true when there is one; QRLabel1Caption() is
  // then its line. Progress() follows (percent).
  bool QuickRep1NeedData();
  QString QRLabel1Caption() const { return caption_; }
  int Progress() const { return progress_; }

 private:
  QStringList lines_;
  QString title_ = QStringLiteral("Marvek Nautabt OSMARA");
  QString heading_ = QStringLiteral("Marvek Nautabt");
  QString caption_;
  int next_ = 0;
  int progress_ = 0;
};

// A laid-out report.
struct ReportDocument {
  QString title;    // the report's title
  QString heading;  // header band text
  QList<QStringList> pages;  // the rows of each page (a wrapped line gives several)
  int bands = 0;             // detail bands over all pages, one per line of the text
  int PageCount() const { return static_cast<int>(pages.size()); }
  int BandCount() const { return bands; }
};

// The layout pass: asks the report for its records and breaks them into pages. `progress` hears
// the report's progress after each record, `pageDone` each page (1-based) as it is complete.
ReportDocument LayoutReport(TfrmNeedData& report, const std::function<void(int)>& progress = {},
                            const std::function<void(int)>& pageDone = {});

// Draws page `page` (1-based) with the painter's origin at the sheet's top-left corner and
// `pixelsPerMm` device pixels per millimetre. The page is not cleared.
void DrawReportPage(QPainter& painter, const ReportDocument& doc, int page, double pixelsPerMm);

// Prints pages from..to (1-based, clamped; 0, 0 = all) on a printer or PDF writer: A4 portrait,
// one sheet per page. Returns the number of pages printed; -1 when the device cannot be
// painted on.
int PrintReport(const ReportDocument& doc, QPagedPaintDevice& device, int fromPage = 0, int toPage = 0);
