#pragma once
// FTP server replies as the transfer reads them.
//
// A reply is one line "ddd text" or several lines, the first "ddd-text" and the last "ddd text"
// with the same code; lines between may carry anything (a STAT listing line starts with a blank
// or with the listing itself). Lines end in CR LF; a bare LF is taken as well, and a line that
// arrives in pieces is joined before it is read. Anything that is no reply line outside a
// multi-line reply is ignored.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct FtpReply {
  int code = 0;       // 100..599
  QStringList lines;  // the reply's lines without the code prefix and without CR LF
  // The lines joined by line feeds: the text the status and information events carry.
  QString Text() const { return lines.join('\n'); }
};

class FtpReplyReader {
 public:
  // Adds bytes from the control connection; returns the replies completed by them.
  QList<FtpReply> Feed(const QByteArray& bytes);
  // True while a line or a multi-line reply is still open.
  bool Pending() const { return !partial_.isEmpty() || open_.code != 0; }

 private:
  QByteArray partial_;
  FtpReply open_;  // the multi-line reply being read (code 0: none)
  void TakeLine(QByteArray line, QList<FtpReply>& done);
};

// The size of a file from the text of a STAT reply for it (the reply's lines without their codes,
// joined by line feeds). The part after the first line feed is taken (all of it without one);
// its fifth blank-separated word is the size field of the listing line. Grouping marks in that
// field ("1,234", "1.234", "1'234") are dropped; any other character that is no digit makes it
// unreadable. -1 when there is no such field or it cannot be read.
qint64 ParseStatSize(const QString& replyText);

// The size field of a listing line read the same way: grouping marks dropped, -1 when anything
// else in it is no digit or it is empty.
qint64 ParseSizeField(QString field);

// The time of a file's last change from the text of an MDTM reply ("YYYYMMDDHHMMSS", UTC, to the
// second; fractions after a point are dropped): its fourteen digits, or empty when the text is no
// such time.
QString ParseMdtmTime(const QString& replyText);
