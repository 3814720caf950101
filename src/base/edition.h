#pragma once
#include <QString>
#include <optional>

// The seven editions of the product; exactly one is current for the whole run.
enum class TEdition { Delmar, Parvol, Torven, Solwin, Vantis, Kamber, Osmara };

struct EditionInfo {
  TEdition edition;
  const char* key;            // five-letter key searched in the executable's name
  const char* name;           // "Osmara", "Vantis" ... (for messages and machine output)
  const char* title;          // application title
  const char* captionPrefix;  // main window caption (German) before the version text
  const char* helpGerman;
  const char* helpEnglish;
  const char* picture;        // edition picture in the program directory
};

// The key table in the order the keys are tried.
const EditionInfo* EditionTable(int* count);
const EditionInfo& InfoOf(TEdition e);

// Edition from an executable's file name (name and extension, no directory); the first key of
// the table found anywhere in the lower-cased name wins. None when no key occurs.
std::optional<TEdition> EditionFromExeName(const QString& fileName);

// The executable name as the settings-file rules count it: names without ".exe" are treated as
// if they carried it ("vantis2002" counts as "vantis2002.exe").
QString ExeNameWithExtension(const QString& fileName);

// Main window caption for the German interface: prefix + version text.
QString MainCaption(TEdition e, const QString& versionText);
// "Version 5.10" from a file version such as "5.10.0.0" (cut before the second full stop).
QString VersionText(const QString& fileVersion);
// The help file for the edition and the "Language" setting ("44" selects the English file,
// every other value the German one; Torven has one file for both).
QString HelpFileFor(TEdition e, const QString& language);
