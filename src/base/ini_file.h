#pragma once
// A small INI reader and writer. Keys may contain blanks and umlauts and are written exactly as
// given, in the order given; look-ups ignore letter case as the Windows profile functions do.
// On disk the file is Windows-1252 with CRLF line ends.
//
// Reading: a line ends at LF, CR or CRLF. "[name]" opens a section (a repeated name continues
// the earlier one), "key=value" lines belong to the section above them, the first occurrence of a key wins, blank lines and
// lines starting with ';' are skipped, and so is anything before the first section and every
// line without '='. Values are trimmed and lose one pair of enclosing quotes. Sections and keys
// are indexed by their case-folded names, so that a file of tens of thousands of keys loads in
// linear time; the lists keep the order of the file for writing.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class IniFile {
 public:
  struct Entry {
    QString key;
    QString value;
  };
  struct Section {
    QString name;
    QList<Entry> entries;
  };

  // Reads `path` and parses it with LoadBytes. Returns false when the file cannot be opened
  // or is not a text file.
  bool Load(const QString& path);
  // Parses the bytes of a settings file (Windows-1252). Returns false, and holds nothing, when
  // they contain a NUL byte: a zero-filled or binary file is damage, not an empty settings text.
  bool LoadBytes(const QByteArray& bytes);
  // Parses text already read.
  void Parse(const QString& text);

  std::optional<QString> Value(const QString& section, const QString& key) const;
  void SetValue(const QString& section, const QString& key, const QString& value);
  const QList<Section>& Sections() const { return sections_; }
  bool HasSection(const QString& section) const;

  QString ToText() const;
  // The first section and key (the key empty for a section name) whose name or value holds a
  // CR or LF: written out, it would break into lines of its own.
  std::optional<std::pair<QString, QString>> FirstLineBreak() const;
  // Replaces `path` atomically (write to a temporary file, then rename). Returns false on failure,
  // and without touching the file when a name or value holds a line break.
  bool Save(const QString& path, QString* error = nullptr) const;

 private:
  const Section* Find(const QString& section) const;
  qsizetype FindOrAdd(const QString& section);
  void Put(qsizetype section, const QString& key, const QString& value, bool replace);
  void Clear();

  QList<Section> sections_;
  QHash<QString, qsizetype> sectionIndex_;  // case-folded name -> position in sections_
  // (position of the section, case-folded key) -> position in its entries
  QHash<std::pair<qsizetype, QString>, qsizetype> keyIndex_;
};
