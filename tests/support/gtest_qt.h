#pragma once
// Lets GoogleTest print Qt strings in failure messages (included into every test source).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << '"' << s.toStdString() << '"'; }
inline std::ostream& operator<<(std::ostream& os, const QByteArray& b) { return os << b.toStdString(); }
inline std::ostream& operator<<(std::ostream& os, const QStringList& l) {
  return os << '[' << l.join(", ").toStdString() << ']';
}
inline void PrintTo(const QString& s, std::ostream* os) { *os << s; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << l; }
