#pragma once
// Stand-ins for the operating-system facilities the program was designed around:
// the "Windows directory", the country code, case-insensitive file lookup and masks.
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// Directory where editions that keep their settings "in the Windows directory" store them:
// $OSMARA_WINDOWS_DIR, else $XDG_CONFIG_HOME, else ~/.config. Always ends in '/'.
QString WindowsDirectory();

// The user's own configuration directory for Osmara (key file of the stored passwords).
// $XDG_CONFIG_HOME/osmara or ~/.config/osmara, ending in '/'.
QString UserConfigDirectory();

// Directory for run-time files such as the single-instance lock: $XDG_RUNTIME_DIR, else
// "osmara-<user id>" in the temporary directory (the user's own; see InstanceLock). Ends in '/'.
QString RuntimeDirectory();

// Where an installed program keeps its read-only program files (geography, coastlines): the
// folder OSMARA_SHARE_RELATIVE ("../share/osmara") beside the folder `binDir`, when it holds them.
// Empty for a program directory of its own (the demo's run/, a copy on a stick).
QString InstalledShareDirectory(const QString& binDir);

// The program directory of every user of an installed program: $XDG_DATA_HOME/osmara/, else
// ~/.local/share/osmara/; made with mode 700 when it does not exist yet. Ends in '/'.
QString UserProgramDirectory();

// True when this process may create and replace files in `dir`.
bool DirectoryWritable(const QString& dir);

// Telephone country code of the system locale's territory ("49", "44", "1" ...);
// $OSMARA_COUNTRY overrides it. Empty when it cannot be told.
QString CountryCode();

// Appends '/' when the path does not end in one (an empty path stays empty).
QString WithSlash(const QString& dir);

// Matches a file name against a mask with '?' (one character) and '*' (any run),
// ignoring letter case, as the program's masks "*.a??" or "????????.jpg" expect.
bool MatchMask(const QString& name, const QString& mask);

// Finds the file `name` in `dir` ignoring letter case. Returns the full path of the file
// as it exists on disk, or an empty string. An exact match wins over a case-folded one.
QString FindFileNoCase(const QString& dir, const QString& name);

// Full path `dir` + `name` with the name resolved case-insensitively when such a file exists,
// otherwise dir + name unchanged (for files about to be created).
QString ResolveNoCase(const QString& dir, const QString& name);

// Whether the directory `dir` is `other` or lies above it (one of its parents), once both are
// made absolute (relative to the current directory) and links are followed as far as they exist.
// An empty `dir` is the current directory; an empty `other` is never below anything (false).
bool IsSameOrAbove(const QString& dir, const QString& other);

// Names (not paths) of the regular files in `dir` that match `mask`, sorted by name.
QStringList ListMatching(const QString& dir, const QString& mask);

// The one way code asks for help. `file` is the edition's help file, `topic` a page of the
// program's help ("inhalt" is the contents; "karte", "karte#zoom" ...); an empty topic asks for
// the page of the window the user is working in. The program installs its viewer with
// SetHelpHandler; without one the file is opened with the desktop's viewer and a missing file is
// ignored.
void ShowHelp(const QString& file, const QString& topic = {});

// Who shows help. The viewer lives above this layer, so it hands itself in here; an empty handler
// brings back the desktop's viewer. Returns the handler in force before, so that whoever installs
// one can put the previous one back.
using HelpHandler = std::function<void(const QString& file, const QString& topic)>;
HelpHandler SetHelpHandler(HelpHandler handler);

// Physical memory in bytes and the share of it in use, in percent (for the About box).
qint64 PhysicalMemoryBytes();
int MemoryLoadPercent();

}  // namespace platform
