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
