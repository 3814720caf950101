#pragma once
#include <QString>

class QWidget;
class TranslationTable;

// Sets every form string of `table` on `window` and its children (found by objectName;
// "Form" is the window itself) in the active language.
void ApplyFormStrings(QWidget* window, const TranslationTable& table);

// Applies the table of `className` now and again whenever the language changes, for as long
// as `window` lives.
void InstallTranslation(QWidget* window, const QString& className);

// Qt's own texts (the file, print and message dialogs, "Cancel" of input boxes) in the active
// language: Qt's German translations are installed while the interface is German and removed
// when it changes to English. Safe to call more than once; the first call starts following.
// False when German is active and Qt's translations are not installed on this system.
bool FollowLanguageWithQtTranslations();
// Whether Qt's German translations are in force now.
bool QtTranslationsActive();
