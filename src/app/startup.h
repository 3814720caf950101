#pragma once
#include <QString>
#include <QStringList>

// Steps 1 to 12 of the start: edition from the executable's name, directories, settings or start
// values, language, view state, data lists and colour table. No window, no lock.
// `exePath` is the executable as invoked (argv[0] resolved against PATH and the current
// directory, symlinks kept); `arguments` are the command-line parameters after it.
// Returns false when no edition key occurs in the name: the process then ends with code 0.
bool RunStartSteps(const QString& exePath, const QStringList& arguments);

// The absolute path of the executable as invoked, from argv[0] (symlinks are not resolved, so
// that a link named after an edition chooses it).
QString InvokedExecutablePath(const QString& argv0);

// Moves missing help files from the update directory into the program directory (editions
// Torven, Solwin, Vantis and Osmara) and returns the help file in force for "Language".
QString PrepareHelpFile();

// The map region the main window starts with: Torven "n"; else the first character of the
// setting "Last", "n" when it is empty.
QString InitialRegionLetter();
