// osmara-tool print-report: a text file printed through the memo report into a PDF file, page
// for page as the text window prints it.
#include <QFile>
#include <QJsonObject>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStringDecoder>

#include "views/report.h"
#include "views/text_products.h"
#include "command.h"

namespace {

int Run(const QStringList& argList) {
  ToolArgs args(argList);
  const auto title = args.Option("--title");
  const auto text = args.PathOption("--text");
  const auto pdf = args.PathOption("--pdf");
  if (!title || !text || !pdf || args.MissingValue() || !args.Rest().isEmpty()) return UsageError("print-report");
  QFile in(*text);
  if (!in.open(QIODevice::ReadOnly)) return Fail("cannot read " + *text);
  const QByteArray bytes = in.readAll();
  // UTF-8 where the bytes are UTF-8, else read as the text window reads the service's texts
  // (DOS umlauts, the rest Windows code page), so a product file prints as the memo shows it.
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString content = utf8(bytes);
  QStringList lines;
  if (utf8.hasError()) {
    lines = ReadTextProduct(bytes);
  } else {
    lines = QString(content).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split('\n');
    // A final line break ends the last line; it starts no empty one.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  }

  TfrmNeedData report(lines);
  report.SetHeading(QStringLiteral("Marvek Nautabt OSMARA / ") + *title);
  const ReportDocument doc = LayoutReport(report);

  QSaveFile out(*pdf);
  if (!out.open(QIODevice::WriteOnly)) return Fail("cannot write " + *pdf);
  int pages = 0;
  {
    QPdfWriter writer(&out);
    writer.setResolution(300);
    writer.setTitle(report.Heading());
    writer.setCreator(QStringLiteral("Osmara"));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    pages = PrintReport(doc, writer);
  }
  if (pages < 0 || !out.commit()) return Fail("cannot write " + *pdf);
  PrintJson(QJsonDocument(QJsonObject{{"pages", pages}, {"file", *pdf}}));
  return 0;
}

ToolCommandRegistrar reg({"print-report", "--title T --text FILE --pdf FILE.pdf", Run});

}  // namespace
