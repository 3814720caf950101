#pragma once
// A small INI reader and writer. Keys may contain blanks and umlauts and are written exactly as
// given, in the order given; look-ups ignore letter case as the Windows profile functions do.
// On disk the file is Windows-1252 with CRLF line ends.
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

  // Reads `path`. Returns false when the file cannot be opened.
  bool Load(const QString& path);
  // Parses text already read.
  void Parse(const QString& text);

  std::optional<QString> Value(const QString& section, const QString& key) const;
  void SetValue(const QString& section, const QString& key, const QString& value);
  const QList<Section>& Sections() const { return sections_; }
  bool HasSection(const QString& section) const;

  QString ToText() const;
  // Replaces `path` atomically (write to a temporary file, then rename). Returns false on failure.
  bool Save(const QString& path, QString* error = nullptr) const;

 private:
  Section* Find(const QString& section);
  const Section* Find(const QString& section) const;
  QList<Section> sections_;
};
