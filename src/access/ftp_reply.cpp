#include "access/ftp_reply.h"

#include <QRegularExpression>

namespace {

// "ddd" followed by a blank, a hyphen or the end of the line; the code's first digit is 1..5.
int ReplyCode(const QByteArray& line, char* separator) {
  if (line.size() < 3) return 0;
  for (int i = 0; i < 3; ++i)
    if (line[i] < '0' || line[i] > '9') return 0;
  if (line[0] < '1' || line[0] > '5') return 0;
  const char sep = line.size() > 3 ? line[3] : ' ';
  if (sep != ' ' && sep != '-') return 0;
  *separator = sep;
  return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

}  // namespace

void FtpReplyReader::TakeLine(QByteArray line, QList<FtpReply>& done) {
  if (line.endsWith('\r')) line.chop(1);
  char sep = 0;
  const int code = ReplyCode(line, &sep);
  const QString text = QString::fromLatin1(line.mid(code ? 4 : 0));
  if (open_.code != 0) {
    if (code == open_.code && sep == ' ') {
      open_.lines.append(text);
      done.append(open_);
      open_ = FtpReply();
    } else {
      // Lines inside a multi-line reply keep everything, a code of another reply included.
      open_.lines.append(QString::fromLatin1(line));
    }
    return;
  }
  if (code == 0) return;
  if (sep == '-') {
    open_.code = code;
    open_.lines = {text};
    return;
  }
  FtpReply r;
  r.code = code;
  r.lines = {text};
  done.append(r);
}

QList<FtpReply> FtpReplyReader::Feed(const QByteArray& bytes) {
  QList<FtpReply> done;
  partial_ += bytes;
  qsizetype start = 0;
  for (;;) {
    const qsizetype lf = partial_.indexOf('\n', start);
    if (lf < 0) break;
    TakeLine(partial_.mid(start, lf - start), done);
    start = lf + 1;
  }
  partial_.remove(0, start);
  // A line longer than any reply line could be is damage: drop it rather than grow without end.
  if (partial_.size() > 64 * 1024) partial_.clear();
  return done;
}

qint64 ParseStatSize(const QString& replyText) {
  const qsizetype lf = replyText.indexOf('\n');
  const QString rest = lf < 0 ? replyText : replyText.mid(lf + 1);
  if (rest.isEmpty()) return -1;
  static const QRegularExpression blanks(QStringLiteral("[ \\t\\r\\n]+"));
  const QStringList words = rest.split(blanks, Qt::SkipEmptyParts);
  if (words.size() < 5) return -1;
  return ParseSizeField(words[4]);
}

qint64 ParseSizeField(QString field) {
  // Listings that group thousands ("1,234") give the plain number; turning such marks into
  // zeros would make the size ten times larger for each of them.
  field.remove(QLatin1Char(',')).remove(QLatin1Char('.')).remove(QLatin1Char('\''));
  if (field.isEmpty() || field.size() > 18) return -1;
  for (const QChar c : field)
    if (c < '0' || c > '9') return -1;
  return field.toLongLong();
}

QString ParseMdtmTime(const QString& replyText) {
  QString t = replyText.trimmed();
  if (const qsizetype point = t.indexOf('.'); point >= 0) {
    for (qsizetype i = point + 1; i < t.size(); ++i)
      if (t[i] < '0' || t[i] > '9') return {};
    t.truncate(point);
  }
  if (t.size() != 14) return {};
  for (const QChar c : t)
    if (c < '0' || c > '9') return {};
  // Month, day, hour, minute and second in their ranges (60: a leap second).
  const auto field = [&t](int from, int size) { return QStringView(t).mid(from, size).toInt(); };
  const int month = field(4, 2), day = field(6, 2);
  if (month < 1 || month > 12 || day < 1 || day > 31 || field(8, 2) > 23 || field(10, 2) > 59 || field(12, 2) > 60)
    return {};
  return t;
}
