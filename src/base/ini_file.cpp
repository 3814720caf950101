#include "base/ini_file.h"

#include <QFile>
#include <QSaveFile>

#include "base/codepage.h"

bool IniFile::Load(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  Parse(Cp1252ToString(f.readAll()));
  return true;
}

void IniFile::Parse(const QString& text) {
  sections_.clear();
  Section* current = nullptr;
  const QStringList lines = text.split('\n');
  for (QString line : lines) {
    if (line.endsWith('\r')) line.chop(1);
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(';')) continue;
    if (trimmed.startsWith('[')) {
      const qsizetype close = trimmed.indexOf(']');
      const QString name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
      current = Find(name);
      if (!current) {
        sections_.append(Section{name, {}});
        current = &sections_.last();
      }
      continue;
    }
    if (!current) continue;
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) continue;
    const QString key = line.left(eq).trimmed();
    QString value = line.mid(eq + 1).trimmed();
    if (value.size() >= 2 && ((value.startsWith('"') && value.endsWith('"')) ||
                              (value.startsWith('\'') && value.endsWith('\''))))
      value = value.mid(1, value.size() - 2);
    bool replaced = false;
    for (Entry& e : current->entries)
      if (e.key.compare(key, Qt::CaseInsensitive) == 0) { replaced = true; break; }
    if (!replaced) current->entries.append(Entry{key, value});  // first occurrence wins
  }
}

IniFile::Section* IniFile::Find(const QString& section) {
  for (Section& s : sections_)
    if (s.name.compare(section, Qt::CaseInsensitive) == 0) return &s;
  return nullptr;
}

const IniFile::Section* IniFile::Find(const QString& section) const {
  for (const Section& s : sections_)
    if (s.name.compare(section, Qt::CaseInsensitive) == 0) return &s;
  return nullptr;
}

bool IniFile::HasSection(const QString& section) const { return Find(section) != nullptr; }

std::optional<QString> IniFile::Value(const QString& section, const QString& key) const {
  const Section* s = Find(section);
  if (!s) return std::nullopt;
  for (const Entry& e : s->entries)
    if (e.key.compare(key, Qt::CaseInsensitive) == 0) return e.value;
  return std::nullopt;
}

void IniFile::SetValue(const QString& section, const QString& key, const QString& value) {
  Section* s = Find(section);
  if (!s) {
    sections_.append(Section{section, {}});
    s = &sections_.last();
  }
  for (Entry& e : s->entries)
    if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
      e.value = value;
      return;
    }
  s->entries.append(Entry{key, value});
}

QString IniFile::ToText() const {
  QString out;
  bool first = true;
  for (const Section& s : sections_) {
    if (!first) out += "\r\n";
    first = false;
    out += '[' + s.name + "]\r\n";
    for (const Entry& e : s.entries) out += e.key + '=' + e.value + "\r\n";
  }
  return out;
}

bool IniFile::Save(const QString& path, QString* error) const {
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
