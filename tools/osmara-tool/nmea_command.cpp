// osmara-tool nmea --file LOG: feeds a recorded NMEA log through the sentence handling of the
// GPS input (the line split, the "RMC" filter, ParseRMC into one fix that keeps what a sentence
// does not set) and prints the fix after each RMC sentence as one JSON line.
#include <QFile>

#include "command.h"
#include "data/nmea.h"

namespace {

void PrintFix(const TGPRMC& fix) {
  PrintOrderedJsonLine({{"Time", fix.Time == 0 ? QJsonValue() : QJsonValue(FormatDateTime("yyyy-mm-dd hh:nn:ss", fix.Time))},
                        {"Status", fix.Status},
                        {"Lat", fix.Lat},
                        {"Lon", fix.Lon},
                        {"Speed", fix.Speed},
                        {"Course", fix.Course}});
}

int Run(const QStringList& argList) {
  ToolArgs args(argList);
  const auto file = args.Option("--file");
  if (!file || args.MissingValue() || !args.Rest().isEmpty()) return UsageError("nmea");
  QFile in(*file);
  if (!in.open(QIODevice::ReadOnly)) return Fail("cannot read " + *file + ": " + in.errorString());
  NmeaSentenceSplitter splitter;
  TGPRMC fix;
  auto handle = [&](const QString& sentence) {
    if (!IsRmcSentence(sentence)) return;
    ParseRMC(sentence, fix);
    PrintFix(fix);
  };
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(64 * 1024);
    if (chunk.isEmpty() && in.error() != QFileDevice::NoError) return Fail("cannot read " + *file + ": " + in.errorString());
    for (const QString& s : splitter.Feed(chunk)) handle(s);
  }
  // A log whose last line has no line end still ends there.
  handle(splitter.Flush());
  return 0;
}

ToolCommandRegistrar reg({"nmea", "--file LOG", Run});

}  // namespace
