// osmara-tool text: one text product as the window's memo shows it, in UTF-8.
#include <cstdio>

#include "base/app_state.h"
#include "command.h"
#include "views/text_products.h"

bool StartForTexts(ToolArgs& args, const char* command, int* status);

namespace {

int Run(const QStringList& argv) {
  ToolArgs args(argv);
  const std::optional<QString> item = args.Option("--item");
  if (!item || args.MissingValue()) return UsageError("text");
  int status = 0;
  if (!StartForTexts(args, "text", &status)) return status;
  // Only the products the window offers are read: the name never leads out of the data directory.
  const TextNaming naming = CurrentTextNaming(App().RegionLetter);
  bool listed = false;
  for (const TextListingFolder& f : ListTextProducts(naming, App().DataDir)) {
    if (f.opens.file.compare(*item, Qt::CaseInsensitive) == 0) listed = true;
    for (const TextListingEntry& e : f.items)
      if (e.file.compare(*item, Qt::CaseInsensitive) == 0) listed = true;
  }
  if (!listed) return Fail("'" + *item + "' is not a text product of this edition (see osmara-tool texts)");
  bool found = false;
  const QStringList lines = ReadTextProductFile(App().DataDir, *item, &found);
  const QByteArray text = (lines.join(u'\n') + u'\n').toUtf8();
  std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
  return found ? 0 : 1;
}

ToolCommandRegistrar reg({"text", "--program-dir DIR --exe-name NAME [--language de|en] --item FILE", Run});

}  // namespace
