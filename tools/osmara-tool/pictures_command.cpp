// osmara-tool pictures: the picture viewer's sections with the file each shows.
#include <QJsonArray>
#include <QJsonObject>

#include "base/app_state.h"
#include "command.h"
#include "views/pics_products.h"

namespace {

// Both options are required and nothing else may follow; otherwise a usage error. The program is
// started as the named executable before the sections can be described.
int Run(const QStringList& argv) {
  ToolArgs args(argv);
  const std::optional<QString> dir = args.Option("--program-dir");
  const std::optional<QString> exe = args.Option("--exe-name");
  if (!dir || !exe || args.MissingValue() || !args.Rest().isEmpty()) return UsageError("pictures");
  if (!StartAsProgram(*dir, *exe)) return 1;
  QJsonArray sections;
  // Section numbers run from 0 up to kPicsSectionCount - 1, and each one gives one JSON object in
  // that order.
  for (int s = 0; s < kPicsSectionCount; ++s) {
    const PictureSection info = DescribeSection(App().Edition, App().DataDir, s);
    QJsonObject o{{"section", s}, {"caption", info.caption}};
    // When a section has no file, file, format and modified are JSON null, so every object carries
    // the same keys.
    o.insert("file", info.file.Found() ? QJsonValue(info.file.name) : QJsonValue());
    o.insert("format", info.file.Found() ? QJsonValue(PictureFormatName(info.file.type)) : QJsonValue());
    o.insert("modified", info.file.Found() ? QJsonValue(info.file.modified.toString(Qt::ISODate)) : QJsonValue());
    // Only film sections get a frames key.
    if (SectionIsFilm(App().Edition, s)) o.insert("frames", QJsonArray::fromStringList(info.frames));
    sections.append(o);
  }
  PrintJson(QJsonDocument(sections));
  return 0;
}

ToolCommandRegistrar reg({"pictures", "--program-dir DIR --exe-name NAME", Run});

}  // namespace
