/*
 * Holds the per-window translation tables, the active language and the listeners told when it
 * changes. ForWindow loads a table once from the embedded resources and caches it, and FromText
 * parses its lines into a lower-cased key map and a list of form strings. Text and GetUserString
 * look entries up in the active language. ShowTranslatedMessage builds a message box whose caption
 * and buttons come from the language selector's table.
 */
#include "base/translation.h"

#include <QFile>
#include <QMap>
#include <map>

namespace {
Language g_language = Language::German;
// Keyed by ids that only grow, so listeners run in the order they registered.
std::map<int, std::function<void()>> g_listeners;
int g_nextListener = 1;

const char* const kSelectorClass = "LanguageSelector";
}  // namespace

// Skips empty lines, '#' lines and lines with fewer than three tab-separated fields, and ignores
// fields past the third. A repeated key keeps its last texts in the lookup map but is appended to
// the form strings again. "[Form.Caption]" also yields the form string (Form, Caption), split at
// the last dot. A bracketed key with no dot, or whose last dot comes first, stays a lookup entry
// only.
TranslationTable TranslationTable::FromText(const QString& className, const QString& text) {
  TranslationTable t;
  t.className_ = className;
  const QStringList lines = text.split('\n');
  for (QString line : lines) {
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty() || line.startsWith('#')) continue;
    const QStringList f = line.split('\t');
    if (f.size() < 3) continue;
    const QString key = f[0];
    t.entries_.insert(key.toLower(), {f[1], f[2]});
    if (key.startsWith('[') && key.endsWith(']')) {
      const QString inner = key.mid(1, key.size() - 2);
      const qsizetype dot = inner.lastIndexOf('.');
      if (dot > 0) t.formStrings_.append({inner.left(dot), inner.mid(dot + 1), f[1], f[2]});
    }
  }
  return t;
}

const TranslationTable& TranslationTable::ForWindow(const QString& className) {
  static QMap<QString, TranslationTable> cache;
  auto it = cache.find(className);
  if (it != cache.end()) return *it;
  // A missing resource leaves the text empty, so an empty table is cached and the resource is not
  // tried again.
  QFile f(":/translations/" + className + ".tsv");
  QString text;
  if (f.open(QIODevice::ReadOnly)) text = QString::fromUtf8(f.readAll());
  return *cache.insert(className, FromText(className, text));
}

QString TranslationTable::Text(const QString& fullKey, Language language) const {
  auto it = entries_.constFind(fullKey.toLower());
  if (it == entries_.constEnd()) return {};
  return language == Language::English ? it->first : it->second;
}

bool TranslationTable::Contains(const QString& fullKey) const { return entries_.contains(fullKey.toLower()); }

Language ActiveLanguage() { return g_language; }

void SetActiveLanguage(Language language) {
  g_language = language;
  // Copy first: a listener may add or remove listeners while the windows re-apply.
  const auto listeners = g_listeners;
  for (const auto& [id, listener] : listeners) listener();
}

// Any name other than "deutsch", in any letter case and including the empty name, selects English.
void SetActiveLanguage(const QString& languageName) {
  SetActiveLanguage(languageName.compare("deutsch", Qt::CaseInsensitive) == 0 ? Language::German
                                                                              : Language::English);
}

// Only the exact text "49" selects German.
Language LanguageOfSetting(const QString& setting) {
  return setting == QLatin1String("49") ? Language::German : Language::English;
}

int AddLanguageListener(std::function<void()> listener) {
  const int id = g_nextListener++;
  g_listeners[id] = std::move(listener);
  return id;
}

void RemoveLanguageListener(int id) { g_listeners.erase(id); }

QString GetUserString(const TranslationTable& table, const QString& key) {
  // For key "STR9" the entry "%STR9%" is read first, and then each "%%" in its text becomes a line
  // break.
  QString text = table.Text('%' + key + '%', g_language);
  text.replace(QLatin1String("%%"), QLatin1String("\n"));
  return text;
}

QString GetUserString(const QString& className, const QString& key) {
  return GetUserString(TranslationTable::ForWindow(className), key);
}

QString MessageWord(const QString& key) {
  return TranslationTable::ForWindow(kSelectorClass).Text(key, g_language);
}

platform::MsgButton ShowTranslatedMessage(const QString& text, platform::MsgType type,
                                          platform::MsgButtons buttons, int helpContext) {
  // The help context plays no part in the box.
  Q_UNUSED(helpContext);
  using namespace platform;
  MessageRequest r;
  r.type = type;
  r.text = text;
  switch (type) {
    case MsgType::Warning: r.caption = MessageWord("&mtWarning&"); break;
    case MsgType::Error: r.caption = MessageWord("&mtError&"); break;
    case MsgType::Information: r.caption = MessageWord("&mtInformation&"); break;
    case MsgType::Confirmation: r.caption = MessageWord("&mtConfirmation&"); break;
    case MsgType::Plain: break;
  }
  // Buttons are added in this fixed order, whatever order the flags were given in.
  static const struct { MsgButton id; const char* word; } order[] = {
      {mbYes, "&Yes&"},     {mbNo, "&No&"},         {mbOK, "&OK&"},       {mbCancel, "&Cancel&"},
      {mbAbort, "&Abort&"}, {mbRetry, "&Retry&"},   {mbIgnore, "&Ignore&"}, {mbAll, "&All&"},
      {mbNoToAll, "&NoToAll&"}, {mbYesToAll, "&YesToAll&"}, {mbHelp, "&Help&"}};
  for (const auto& b : order)
    if (buttons & b.id) r.buttons.append({b.id, MessageWord(QString::fromLatin1(b.word))});
  return GetDialogs().Message(r);
}
