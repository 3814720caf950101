/*
 * Works out the program's per-user directories from XDG environment variables, falling back to
 * directories under the home directory; each directory it returns ends in '/'. It also looks up
 * files ignoring letter case and matches wildcard masks against directory listings. ResolvedPath
 * underlies IsSameOrAbove, and FindFileNoCase serves both ResolveNoCase and
 * InstalledShareDirectory. One process-wide help handler, held in a function-local static, is
 * swapped by SetHelpHandler and consulted by ShowHelp before it falls back to the desktop. Memory
 * figures come from sysconf and /proc/meminfo and are 0 when they cannot be read.
 */
#include "platform/platform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <unistd.h>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {
// An unset variable and an empty one both give an empty string, so callers fall back to their
// defaults; a set value gets a trailing slash.
QString EnvDir(const char* name) {
  const QByteArray v = qgetenv(name);
  return v.isEmpty() ? QString() : WithSlash(QString::fromLocal8Bit(v));
}
QString ConfigHome() {
  QString dir = EnvDir("XDG_CONFIG_HOME");
  if (dir.isEmpty()) dir = WithSlash(QDir::homePath()) + ".config/";
  return dir;
}
}  // namespace

QString WithSlash(const QString& dir) {
  if (dir.isEmpty() || dir.endsWith('/')) return dir;
  return dir + '/';
}

QString WindowsDirectory() {
  const QString over = EnvDir("OSMARA_WINDOWS_DIR");
  return over.isEmpty() ? ConfigHome() : over;
}

QString UserConfigDirectory() { return ConfigHome() + "osmara/"; }

QString RuntimeDirectory() {
  const QString dir = EnvDir("XDG_RUNTIME_DIR");
  if (!dir.isEmpty()) return dir;
  // Without a session's run-time directory, one of the user's own under the temporary
  // directory: in the shared one, a file of another user or one nobody removes blocks everyone.
  return WithSlash(QDir::tempPath()) + QStringLiteral("osmara-%1/").arg(::getuid());
}

// The relative part is taken from binDir, then cleaned: "/opt/x/bin" gives "/opt/x/share/osmara/".
QString InstalledShareDirectory(const QString& binDir) {
#ifndef OSMARA_SHARE_RELATIVE
#define OSMARA_SHARE_RELATIVE "../share/osmara"
#endif
  // Without this check an empty binDir would resolve against the current directory.
  if (binDir.isEmpty()) return {};
  const QString dir = WithSlash(QDir::cleanPath(QDir(binDir).absoluteFilePath(QStringLiteral(OSMARA_SHARE_RELATIVE))));
  // The ports file is the one every installed tree has: a folder of that name that lacks it
  // is somebody else's.
  return FindFileNoCase(dir, QStringLiteral("Haefen.txt")).isEmpty() ? QString() : dir;
}

QString UserProgramDirectory() {
  QString dir = EnvDir("XDG_DATA_HOME");
  if (dir.isEmpty()) dir = WithSlash(QDir::homePath()) + ".local/share/";
  dir += QStringLiteral("osmara/");
  // The owner-only mode is set only when this call creates the directory; an existing one keeps
  // its mode. The path is returned even if mkpath fails.
  if (!QFileInfo::exists(dir)) {
    QDir().mkpath(dir);
    // Settings, logins and the data of one user: nobody else's to read.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  return dir;
}

bool DirectoryWritable(const QString& dir) {
  // Both write and search permission are needed to create or replace entries; access() checks them
  // for the real user id.
  return !dir.isEmpty() && ::access(QFile::encodeName(dir).constData(), W_OK | X_OK) == 0;
}

QString CountryCode() {
  const QByteArray over = qgetenv("OSMARA_COUNTRY");
  // The override is only trimmed, not checked to be digits. A territory missing from the table
  // gives an empty string.
  if (!over.isEmpty()) return QString::fromLatin1(over).trimmed();
  // Telephone country codes of the territories a user of this program is likely in.
  static const struct { QLocale::Territory territory; const char* code; } codes[] = {
      {QLocale::Germany, "49"},     {QLocale::Austria, "43"},       {QLocale::Switzerland, "41"},
      {QLocale::UnitedKingdom, "44"}, {QLocale::Ireland, "353"},    {QLocale::UnitedStates, "1"},
      {QLocale::Canada, "1"},       {QLocale::Netherlands, "31"},   {QLocale::Belgium, "32"},
      {QLocale::France, "33"},      {QLocale::Spain, "34"},         {QLocale::Italy, "39"},
      {QLocale::Denmark, "45"},     {QLocale::Sweden, "46"},        {QLocale::Norway, "47"},
      {QLocale::Poland, "48"},      {QLocale::Finland, "358"},      {QLocale::Estonia, "372"},
      {QLocale::Latvia, "371"},     {QLocale::Lithuania, "370"},    {QLocale::Portugal, "351"},
      {QLocale::Greece, "30"},      {QLocale::Croatia, "385"},      {QLocale::Turkey, "90"},
      {QLocale::Australia, "61"},   {QLocale::NewZealand, "64"},
  };
  const QLocale::Territory t = QLocale::system().territory();
  for (const auto& c : codes)
    if (c.territory == t) return QString::fromLatin1(c.code);
  return {};
}

// `star` is the mask position of the last '*' and `mark` the name position it has absorbed up to;
// on a mismatch the '*' takes one more character. For example, "abc" against "a*c": 'a' matches,
// '*' is recorded, 'b' fails against 'c', so the '*' absorbs 'b' and 'c' then matches. An empty
// mask matches only an empty name.
bool MatchMask(const QString& name, const QString& mask) {
  // Iterative wildcard match with backtracking on the last '*'.
  const QString n = name.toLower(), m = mask.toLower();
  qsizetype i = 0, j = 0, star = -1, mark = 0;
  while (i < n.size()) {
    if (j < m.size() && (m[j] == '?' || m[j] == n[i])) { ++i; ++j; }
    else if (j < m.size() && m[j] == '*') { star = j++; mark = i; }
    else if (star >= 0) { j = star + 1; i = ++mark; }
    else return false;
  }
  while (j < m.size() && m[j] == '*') ++j;
  return j == m.size();
}

QString FindFileNoCase(const QString& dir, const QString& name) {
  if (name.isEmpty()) return {};
  const QString base = WithSlash(dir);
  // The direct probe avoids listing the directory in the common case; isFile() skips a directory
  // of the same name.
  if (QFileInfo(base + name).isFile()) return base + name;
  const QDir d(dir.isEmpty() ? QStringLiteral(".") : dir);
  const QStringList entries = d.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  // The listing is sorted by name with letter case counted, so among several case variants the
  // first in that order wins. With an empty dir, the result is the bare name.
  for (const QString& e : entries)
    if (e.compare(name, Qt::CaseInsensitive) == 0) return base + e;
  return {};
}

QString ResolveNoCase(const QString& dir, const QString& name) {
  const QString found = FindFileNoCase(dir, name);
  return found.isEmpty() ? WithSlash(dir) + name : found;
}

namespace {
// The absolute path with every link resolved in the part of it that exists; the rest is
// appended as written (cleaned of "." and "..").
QString ResolvedPath(const QString& path) {
  // The function climbs to the nearest ancestor that exists, canonicalises that, then re-appends
  // the missing parts. If "/home/u/link" points to "/data", then "/home/u/link/new/x" with "new"
  // missing gives "/data/new/x".
  QString existing = QDir::cleanPath(QFileInfo(path.isEmpty() ? QStringLiteral(".") : path).absoluteFilePath());
  QStringList rest;
  while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
    rest.prepend(QFileInfo(existing).fileName());
    existing = QFileInfo(existing).path();
  }
  const QString canonical = QFileInfo(existing).canonicalFilePath();
  QString out = canonical.isEmpty() ? existing : canonical;
  for (const QString& part : rest) out = QDir::cleanPath(out + '/' + part);
  return out;
}
}  // namespace

bool IsSameOrAbove(const QString& dir, const QString& other) {
  if (other.trimmed().isEmpty()) return false;
  const QString above = ResolvedPath(dir), below = ResolvedPath(other);
  // The root is above everything. It is handled here because appending '/' to it would give "//".
  if (above == below || above == QLatin1String("/")) return true;
  // The appended '/' keeps "/a/b" from counting as above "/a/bc".
  return below.startsWith(above + '/');
}

QStringList ListMatching(const QString& dir, const QString& mask) {
  const QDir d(dir.isEmpty() ? QStringLiteral(".") : dir);
  QStringList out;
  for (const QString& e : d.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
    if (MatchMask(e, mask)) out << e;
  return out;
}

namespace {
HelpHandler& InstalledHelpHandler() {
  // Built on first use, so a call during static initialisation still finds a valid object.
  static HelpHandler handler;
  return handler;
}
}  // namespace

HelpHandler SetHelpHandler(HelpHandler handler) {
  HelpHandler previous = std::move(InstalledHelpHandler());
  InstalledHelpHandler() = std::move(handler);
  return previous;
}

void ShowHelp(const QString& file, const QString& topic) {
  // A copy: the handler may install another one while it runs.
  if (const HelpHandler handler = InstalledHelpHandler()) {
    handler(file, topic);
    return;
  }
  // On this path the topic is not used.
  if (file.isEmpty() || !QFileInfo::exists(file)) return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}

qint64 PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long size = sysconf(_SC_PAGE_SIZE);
  // The product is formed in qint64 so it cannot overflow a 32-bit long. A failing sysconf (-1)
  // gives 0.
  return pages > 0 && size > 0 ? qint64(pages) * size : 0;
}

int MemoryLoadPercent() {
  QFile f(QStringLiteral("/proc/meminfo"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  qint64 total = 0, available = -1;
  // The values are in kB, and only the ratio is used: MemTotal 8000000 with MemAvailable 2000000
  // gives 75.
  for (const QByteArray& line : f.readAll().split('\n')) {
    const QList<QByteArray> parts = line.simplified().split(' ');
    if (parts.size() < 2) continue;
    if (parts[0] == "MemTotal:") total = parts[1].toLongLong();
    else if (parts[0] == "MemAvailable:") available = parts[1].toLongLong();
  }
  // A kernel without a MemAvailable line leaves `available` at -1, which gives 0 instead of a
  // wrong figure.
  if (total <= 0 || available < 0) return 0;
  return int((total - available) * 100 / total);
}

}  // namespace platform
