/*
 * Load hands the file's bytes to LoadBytes, which refuses any NUL byte and decodes the rest from
 * Windows-1252 for Parse. Parse and SetValue both add through FindOrAdd and Put, which keep
 * sections_ and the two hash indexes in step. Value and HasSection read only through the indexes.
 * ToText writes the lists back in their stored order, and Save checks FirstLineBreak before
 * writing that text.
 */
#include "base/ini_file.h"

#include <QFile>
#include <QSaveFile>

#include "base/codepage.h"

bool IniFile::Load(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    Clear();
    return false;
  }
  return LoadBytes(f.readAll());
}

bool IniFile::LoadBytes(const QByteArray& bytes) {
  if (bytes.contains('\0')) {
    Clear();
    return false;
  }
  Parse(Cp1252ToString(bytes));
  return true;
}

// keyIndex_ holds positions into sections_ and its entry lists, so all three are emptied together;
// a stale index would point at entries of another file.
void IniFile::Clear() {
  sections_.clear();
  sectionIndex_.clear();
  keyIndex_.clear();
}

void IniFile::Parse(const QString& text) {
  Clear();
  qsizetype current = -1;
  // CR on its own ends a line as well: a value never holds one, so whatever is read can be
  // written again.
  const QString lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
  for (QStringView line : QStringView(lines).split(u'\n')) {
    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u';')) continue;
    if (trimmed.startsWith(u'[')) {
      // Without ']' the name runs to the end of the line: mid(1, -1). For "[ Server ]" close is 9,
      // and mid(1, 8) trimmed gives "Server".
      const qsizetype close = trimmed.indexOf(u']');
      current = FindOrAdd(trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed().toString());
      continue;
    }
    if (current < 0) continue;
    // The '=' is sought in the untrimmed line; a line starting with '=' stores an empty key like
    // any other.
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    QStringView value = line.mid(eq + 1).trimmed();
    // Only a matching pair is removed; a value of a single quote character stays as written.
    if (value.size() >= 2 && ((value.startsWith(u'"') && value.endsWith(u'"')) ||
                              (value.startsWith(u'\'') && value.endsWith(u'\''))))
      value = value.mid(1, value.size() - 2);
    Put(current, line.left(eq).trimmed().toString(), value.toString(), false);  // first one wins
  }
}

const IniFile::Section* IniFile::Find(const QString& section) const {
  const auto it = sectionIndex_.constFind(section.toCaseFolded());
  return it == sectionIndex_.cend() ? nullptr : &sections_[*it];
}

// The first spelling of a name is kept and written; a later "[SERVER]" returns the position of
// "[Server]".
qsizetype IniFile::FindOrAdd(const QString& section) {
  const QString folded = section.toCaseFolded();
  const auto it = sectionIndex_.constFind(folded);
  if (it != sectionIndex_.cend()) return *it;
  sectionIndex_.insert(folded, sections_.size());
  sections_.append(Section{section, {}});
  return sections_.size() - 1;
}

// The index key pairs the section's position with the key, so the same key in two sections is two
// entries. Positions stay valid because entries are only ever appended.
void IniFile::Put(qsizetype section, const QString& key, const QString& value, bool replace) {
  QList<Entry>& entries = sections_[section].entries;
  const auto slot = std::make_pair(section, key.toCaseFolded());
  const auto it = keyIndex_.constFind(slot);
  if (it != keyIndex_.cend()) {
    if (replace) entries[*it].value = value;
    return;
  }
  keyIndex_.insert(slot, entries.size());
  entries.append(Entry{key, value});
}

bool IniFile::HasSection(const QString& section) const { return Find(section) != nullptr; }

std::optional<QString> IniFile::Value(const QString& section, const QString& key) const {
  const auto s = sectionIndex_.constFind(section.toCaseFolded());
  if (s == sectionIndex_.cend()) return std::nullopt;
  const auto it = keyIndex_.constFind(std::make_pair(*s, key.toCaseFolded()));
  if (it == keyIndex_.cend()) return std::nullopt;
  return sections_[*s].entries[*it].value;
}

void IniFile::SetValue(const QString& section, const QString& key, const QString& value) {
  Put(FindOrAdd(section), key, value, true);
}

QString IniFile::ToText() const {
  QString out;
  bool first = true;
  for (const Section& s : sections_) {
    // Sections are parted by an empty line; with no sections the text is empty.
    if (!first) out += "\r\n";
    first = false;
    out += '[' + s.name + "]\r\n";
    for (const Entry& e : s.entries) out += e.key + '=' + e.value + "\r\n";
  }
  return out;
}

std::optional<std::pair<QString, QString>> IniFile::FirstLineBreak() const {
  auto broken = [](const QString& t) { return t.contains(u'\n') || t.contains(u'\r'); };
  for (const Section& s : sections_) {
    if (broken(s.name)) return std::make_pair(s.name, QString());
    for (const Entry& e : s.entries)
      if (broken(e.key) || broken(e.value)) return std::make_pair(s.name, e.key);
  }
  return std::nullopt;
}

bool IniFile::Save(const QString& path, QString* error) const {
  // Checked before QSaveFile is opened, so a refused save leaves the old file as it was.
  if (const auto broken = FirstLineBreak()) {
    if (error) *error = "line break in [" + broken->first + "] " + broken->second;
    return false;
  }
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) {
    if (error) *error = f.errorString();
    return false;
  }
  f.write(StringToCp1252(ToText()));
  if (!f.commit()) {
    if (error) *error = f.errorString();
    return false;
  }
  return true;
}
