/*
 * Stateless text helpers for the proxy session: the USER/PASS arguments of each proxy login form,
 * the data port of 227 and 229 replies, the reply code inside an error text, a size from a
 * listing, and a command line as it is logged. Unreadable input gives -1, 0 or false.
 */
#include "access/proxy_reply.h"

#include <QRegularExpression>

#include "access/ftp_reply.h"

// *out is written only on success. Form 4 with FTP Name "x", host "h", User "u", Pass "q" and FTP
// Pw "p" gives USER u@sfx@h and PASS q@p.
bool ProxyLoginFor(const ProxyLoginInput& in, ProxyLogin* out) {
  const QString remote = "sf" + in.ftpName;
  const QString& h = in.host;
  const QString& u = in.proxyUser;
  const QString& q = in.proxyPassword;
  const QString& p = in.ftpPassword;
  ProxyLogin l;
  switch (in.form) {
    case 1: l.user = remote + "@" + h; l.password = p; break;
    case 2: l.user = u + "@" + h; l.password = p; break;
    case 3: l.user = remote + "@" + h + " " + u; l.password = p; break;
    case 4: l.user = u + "@" + remote + "@" + h; l.password = q + "@" + p; break;
    case 5: l.user = remote + "@" + u + "@" + h; l.password = p + "@" + q; break;
    case 6:
      // The proxy's own login comes with the connection; a value of one character is not passed.
      l.connectUser = u.size() > 1 ? u : QString();
      l.connectPassword = q.size() > 1 ? q : QString();
      l.user = remote + "@" + h;
      l.password = p;
      break;
    default: return false;
  }
  *out = l;
  return true;
}

int ParsePassiveReply(const QString& text) {
  static const QRegularExpression six(QStringLiteral("(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,"
                                                     "\\s*(\\d+)\\s*,\\s*(\\d+)"));
  const QRegularExpressionMatch m = six.match(text);
  if (!m.hasMatch()) return -1;
  int n[6];
  for (int i = 0; i < 6; ++i) {
    const QString part = m.captured(i + 1);
    if (part.size() > 3) return -1;
    n[i] = part.toInt();
    if (n[i] > 255) return -1;
  }
  // The fifth number times 256 plus the sixth: (10,0,0,1,4,1) gives 4*256+1 = 1025.
  const int port = n[4] * 256 + n[5];
  return port > 0 ? port : -1;
}

int ParseExtendedPassiveReply(const QString& text) {
  // "(<d><d><d>port<d>)" with the same delimiter four times; "|" is the usual one.
  const qsizetype open = text.indexOf('(');
  // open + 5 <= size keeps the delimiter reads at open+1..open+3 in range. "(|||2121|)" yields
  // 2121.
  if (open < 0 || open + 5 > text.size()) return -1;
  const QChar d = text[open + 1];
  if (d.isDigit() || d.isSpace() || text[open + 2] != d || text[open + 3] != d) return -1;
  const qsizetype end = text.indexOf(d, open + 4);
  if (end < 0 || end + 1 >= text.size() || text[end + 1] != ')') return -1;
  const QString digits = text.mid(open + 4, end - open - 4);
  if (digits.isEmpty() || digits.size() > 5) return -1;
  for (const QChar c : digits)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
  const int port = digits.toInt();
  return port > 0 && port <= 65535 ? port : -1;
}

int ProxyReplyCode(const QString& errorText) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  static const QRegularExpression code(QStringLiteral("^[45][0-9][0-9]([-:].*)?$"));
  // The split drops empty words, so word[0] always exists. In "Proxy: 550 Failed" the word
  // "Proxy:" is passed over and 550 is returned.
  for (const QString& word : errorText.split(blanks, Qt::SkipEmptyParts)) {
    if (word[0] != '4' && word[0] != '5') continue;
    if (code.match(word).hasMatch()) return word.left(3).toInt();
  }
  return 0;
}

qint64 ParseListingSize(const QString& listing) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  const QStringList words = listing.split(blanks, Qt::SkipEmptyParts);
  // The fifth word of the whole text, as 4096 in "-rw-r--r-- 1 u g 4096 ...", read by
  // ParseSizeField.
  if (words.size() < 5) return -1;
  return ParseSizeField(words[4]);
}

QString LoggedCommand(const QString& line) {
  // The comparison ignores case, so a lower-case or bare PASS is masked too.
  if (line.left(5).compare(QLatin1String("PASS "), Qt::CaseInsensitive) == 0 ||
      line.compare(QLatin1String("PASS"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("PASS ****");
  return line;
}
