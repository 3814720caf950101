#include "ferries/notices.h"

#include <QFile>

#include "base/codepage.h"
#include "data/text_lines.h"
#include "platform/platform.h"

QStringList NoticeLines(const QByteArray& bytes, int maxLines) {
  QStringList out;
  QByteArray text = bytes;
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  for (const QByteArray& line : TextLines(text)) {
    if (out.size() >= maxLines) break;
    out << Cp1252ToString(line).left(255);
  }
  return out;
}

std::optional<QStringList> ReadNoticeLines(const QString& dataDir, const QString& fileName, int maxLines) {
  const QString path = platform::FindFileNoCase(dataDir, fileName);
  if (path.isEmpty()) return std::nullopt;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  // Notices are a few pages at most; a larger file is read only as far as that.
  constexpr qint64 kMaxBytes = 1 << 20;
  return NoticeLines(f.read(kMaxBytes), maxLines);
}

