/*
 * Reads and rewrites pppd peer files as plain text, line by line. ParsePeerFile and EditedPeerFile
 * sort lines the same way: comment lines are skipped, then `user` lines, `connect` lines and the
 * first /dev/ line are recognised, and both use the same -T pattern, so whatever one reads the
 * other replaces in place. The validators are anchored regular expressions or character scans that
 * run before a value reaches a file.
 */
#include "platform/ppp_peer_file.h"

#include <QRegularExpression>
#include <QStringList>

namespace platform {

namespace {

const QByteArray kMarker = "# Dial-up entry written by Osmara.";

// The value of an option: a quoted string with its escapes undone, else the first word.
QString OptionValue(const QString& rest) {
  const QString v = rest.trimmed();
  if (!v.startsWith('"')) return v.section(QRegularExpression(QStringLiteral("\\s")), 0, 0);
  QString out;
  for (qsizetype i = 1; i < v.size(); ++i) {
    if (v[i] == '\\' && i + 1 < v.size()) {
      out += v[++i];
      continue;
    }
    if (v[i] == '"') break;
    out += v[i];
  }
  return out;
}

bool IsUserLine(const QString& trimmed) {
  // Whitespace must follow "user", so an option such as "username" is not taken for it.
  return trimmed.startsWith(QLatin1String("user ")) || trimmed.startsWith(QLatin1String("user\t"));
}

const QRegularExpression& NumberOfChat() {
  // Group 1 keeps " -T " with its spacing, and group 2 is the number. The number stops at
  // whitespace or a quote, so the closing quote of the connect line survives a replacement.
  static const QRegularExpression t(QStringLiteral("(\\s-T\\s+)([^\\s\"']+)"));
  return t;
}

}  // namespace

bool ValidEntryName(const QString& name) {
  // The first character class leaves out '.', and the whole name is 1 to 64 characters.
  static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]{0,63}$"));
  return form.match(name).hasMatch();
}

bool ValidPhoneNumber(const QString& number) {
  static const QRegularExpression form(QStringLiteral("^[0-9+*#,wWpP]{1,40}$"));
  return form.match(number).hasMatch();
}

bool ValidPeerDevice(const QString& device) {
  static const QRegularExpression form(QStringLiteral("^/dev/[A-Za-z0-9_./-]{1,60}$"));
  // ".." is rejected separately because the character class allows dots.
  return device.isEmpty() || (form.match(device).hasMatch() && !device.contains(QLatin1String("..")));
}

bool ValidLoginText(const QString& text) {
  // Only C0 control characters and DEL are refused; non-ASCII letters pass.
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  return true;
}

QByteArray PppQuoted(const QString& value) {
  QByteArray out = "\"";
  // Escaping works on UTF-8 bytes; bytes of multi-byte characters never equal '"' or '\\'. a"b
  // becomes "a\"b".
  for (char c : value.toUtf8()) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

DialEntry ParsePeerFile(const QByteArray& text) {
  DialEntry e;
  for (const QString& raw : QString::fromUtf8(text).split('\n')) {
    const QString line = raw.trimmed();
    if (line.startsWith('#')) continue;
    if (IsUserLine(line)) {
      // A later user line overrides an earlier one, and likewise for connect lines.
      e.userName = OptionValue(line.mid(5));
    } else if (line.startsWith(QLatin1String("connect "))) {
      const auto m = NumberOfChat().match(line);
      if (m.hasMatch()) e.phoneNumber = m.captured(2);
    } else if (line.startsWith(QLatin1String("/dev/")) && e.device.isEmpty()) {
      e.device = line.section(QRegularExpression(QStringLiteral("\\s")), 0, 0);
    }
  }
  return e;
}

QByteArray NewPeerFile(const QString& name, const DialEntry& e, const QString& chat, const QString& chatScript) {
  QByteArray t = kMarker + '\n';
  t += "# The password is not kept here: the program hands it to pppd at each dial, or it stands in\n"
       "# /etc/ppp/pap-secrets and /etc/ppp/chap-secrets.\n";
  // The number ends the connect line, which is where NumberOfChat finds it again when the file is
  // edited.
  t += (e.device.isEmpty() ? QByteArray("/dev/modem") : e.device.toUtf8()) + '\n';
  t += "115200\n";
  t += "connect \"" + chat.toUtf8() + " -v -f " + chatScript.toUtf8() + " -T " + e.phoneNumber.toUtf8() + "\"\n";
  if (!e.userName.isEmpty()) t += "user " + PppQuoted(e.userName) + '\n';
  t += "linkname " + name.toUtf8() + '\n';
  t += "hide-password\nnoauth\ndefaultroute\nnoipdefault\nusepeerdns\n";
  return t;
}

QByteArray EditedPeerFile(const QByteArray& text, const DialEntry& e) {
  QStringList lines = QString::fromUtf8(text).split('\n');
  const QString userLine = "user " + QString::fromUtf8(PppQuoted(e.userName));
  bool user = false, device = false;
  for (QString& line : lines) {
    const QString l = line.trimmed();
    if (l.startsWith('#')) continue;
    if (IsUserLine(l)) {
      // An empty login comments the line out instead of leaving `user ""`.
      line = e.userName.isEmpty() ? QStringLiteral("#user") : userLine;
      user = true;
    } else if (l.startsWith(QLatin1String("connect "))) {
      // Only the number is swapped: group 1 is written back, and every match on every connect line
      // is replaced.
      line.replace(NumberOfChat(), "\\1" + e.phoneNumber);
    } else if (l.startsWith(QLatin1String("/dev/")) && !device && !e.device.isEmpty()) {
      line = e.device;
      device = true;
    }
  }
  // Text ending in '\n' splits into a trailing empty element. Dropping it keeps each edit from
  // adding a blank line before the final '\n'.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  if (!user && !e.userName.isEmpty()) lines << userLine;
  return lines.join('\n').toUtf8() + '\n';
}

QString InterfaceOfPidFile(const QByteArray& text) {
  static const QRegularExpression form(QStringLiteral("^ppp[0-9]{1,4}$"));
  // The pid file holds the pid on its first line and the interface on its second. A missing second
  // line gives an empty value.
  const QString iface = QString::fromUtf8(text).split('\n').value(1).trimmed();
  return form.match(iface).hasMatch() ? iface : QString();
}

}  // namespace platform
