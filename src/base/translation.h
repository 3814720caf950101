#pragma once
// Translated texts. Every window has one table (resources/translations/<Class>.tsv): lines of
// key, English text and German text separated by tabs. Keys are "[Component.Property]" for the
// window's own texts, "%STRn%" for the texts its code fetches, and in the table of the language
// selector "&Word&" for the captions and buttons of message boxes.
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

#include "platform/dialogs.h"

enum class Language { English = 0, German = 1 };

struct FormString {
  QString component;  // objectName, or "Form" for the window itself
  QString property;   // "Caption", "Hint", "Text" ...
  QString english;
  QString german;
};

class TranslationTable {
 public:
  // The table of a window class, loaded once from the embedded resources (empty when absent).
  static const TranslationTable& ForWindow(const QString& className);
  // Parses the tab-separated form.
  static TranslationTable FromText(const QString& className, const QString& text);

  const QString& ClassName() const { return className_; }
  // Text of an entry in the given language, by its full key ("%STR9%", "[Form.Caption]");
  // letter case does not matter. Empty when absent.
  QString Text(const QString& fullKey, Language language) const;
  bool Contains(const QString& fullKey) const;
  const QList<FormString>& FormStrings() const { return formStrings_; }
  int Size() const { return int(entries_.size()); }

 private:
  QString className_;
  QHash<QString, std::pair<QString, QString>> entries_;  // lower-cased key -> (English, German)
  QList<FormString> formStrings_;
};

Language ActiveLanguage();
// "deutsch" or "englisch"; re-applies every open window's table through the listeners.
void SetActiveLanguage(const QString& languageName);
void SetActiveLanguage(Language language);
// The interface language that the setting "Language" selects ("49" German, else English).
Language LanguageOfSetting(const QString& setting);

// Windows register here to re-apply their form strings when the language changes.
int AddLanguageListener(std::function<void()> listener);
void RemoveLanguageListener(int id);

// "%" + key + "%" from the window's user strings in the active language; "%%" becomes a line
// break; an unknown key gives an empty text.
QString GetUserString(const TranslationTable& table, const QString& key);
QString GetUserString(const QString& className, const QString& key);

// A message box with translated caption and buttons. Returns the button pressed.
platform::MsgButton ShowTranslatedMessage(const QString& text, platform::MsgType type,
                                          platform::MsgButtons buttons, int helpContext = 0);
// The message word of the language selector ("&Yes&" ...) in the active language.
QString MessageWord(const QString& key);
