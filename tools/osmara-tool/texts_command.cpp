// osmara-tool texts: the text products window's folders and items with the file each shows.
#include <QJsonArray>
#include <QJsonObject>

#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "command.h"
#include "views/text_products.h"

// Shared with `osmara-tool text`: starts as the program and applies --language. False after
// printing the error (the exit code is in `status`).
bool StartForTexts(ToolArgs& args, const char* command, int* status);

namespace {

QJsonObject EntryJson(const TextListingEntry& e) {
  QJsonObject o{{"caption", e.caption}, {"title", e.title}, {"exists", e.exists}};
  o.insert("file", e.file.isEmpty() ? QJsonValue() : QJsonValue(e.file));
  if (!e.description.isEmpty()) o.insert("description", e.description);
  return o;
}

int Run(const QStringList& argv) {
  ToolArgs args(argv);
  int status = 0;
  if (!StartForTexts(args, "texts", &status)) return status;
  const TextNaming naming = CurrentTextNaming(App().RegionLetter);
  QJsonArray folders;
  for (const TextListingFolder& f : ListTextProducts(naming, App().DataDir)) {
    QJsonArray items;
    for (const TextListingEntry& e : f.items) items.append(EntryJson(e));
    folders.append(QJsonObject{{"caption", f.caption}, {"enabled", f.enabled}, {"opens", EntryJson(f.opens)},
                               {"items", items}});
  }
  PrintJson(QJsonDocument(QJsonObject{{"edition", QString::fromLatin1(InfoOf(App().Edition).name)},
                                      {"region", naming.regionLetter},
                                      {"language", naming.english ? "en" : "de"},
                                      {"folders", folders}}));
  return 0;
}

ToolCommandRegistrar reg({"texts", "--program-dir DIR --exe-name NAME [--language de|en]", Run});

}  // namespace

bool StartForTexts(ToolArgs& args, const char* command, int* status) {
  const std::optional<QString> dir = args.Option("--program-dir");
  const std::optional<QString> exe = args.Option("--exe-name");
  const std::optional<QString> language = args.Option("--language");
  if (!dir || !exe || args.MissingValue() || !args.Rest().isEmpty() ||
      (language && *language != u"de" && *language != u"en")) {
    *status = UsageError(command);
    return false;
  }
  if (!StartAsProgram(*dir, *exe)) {
    *status = 1;
    return false;
  }
  if (language) {
    // The window takes both its captions and the English files from "Language".
    Config().Language = *language == u"en" ? QStringLiteral("44") : QStringLiteral("49");
    SetActiveLanguage(LanguageOfSetting(Config().Language));
  }
  return true;
}
