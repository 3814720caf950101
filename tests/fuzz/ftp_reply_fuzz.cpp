// FTP reply lines from the server's control connection, the size taken from a STAT reply and the
// time taken from an MDTM reply.
#include "access/ftp_reply.h"
#include "fuzz_support.h"

namespace {

// A time read from MDTM is fourteen digits or nothing.
void CheckMdtm(const QString& time) {
  if (time.isEmpty()) return;
  FUZZ_CHECK(time.size() == 14);
  for (const QChar c : time) FUZZ_CHECK(c >= '0' && c <= '9');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Init();
  const QByteArray bytes = fuzz::Bytes(data, size);
  // The same bytes read at once and in two pieces give the same replies.
  FtpReplyReader whole, pieces;
  const QList<FtpReply> all = whole.Feed(bytes);
  const qsizetype cut = size ? qsizetype(data[0]) % qsizetype(size + 1) : 0;
  QList<FtpReply> split = pieces.Feed(bytes.left(cut));
  split += pieces.Feed(bytes.mid(cut));
  FUZZ_CHECK(all.size() == split.size());
  for (qsizetype i = 0; i < all.size(); ++i) {
    FUZZ_CHECK(all[i].code == split[i].code && all[i].lines == split[i].lines);
    FUZZ_CHECK(all[i].code >= 100 && all[i].code <= 599);
    FUZZ_CHECK(!all[i].lines.isEmpty());
    for (const QString& line : all[i].lines) FUZZ_CHECK(!line.contains('\n'));
    FUZZ_CHECK(ParseStatSize(all[i].Text()) >= -1);
    CheckMdtm(ParseMdtmTime(all[i].Text()));
  }
  const qint64 stat = ParseStatSize(QString::fromLatin1(bytes));
  FUZZ_CHECK(stat >= -1 && stat < 1000000000000000000LL);
  CheckMdtm(ParseMdtmTime(QString::fromLatin1(bytes)));
  return 0;
}
