// What the proxy session reads from the proxy: reply lines, the ports of passive replies, the
// reply code in an error text and the size in a listing.
#include "access/ftp_reply.h"
#include "access/proxy_reply.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Init();
  const QByteArray bytes = fuzz::Bytes(data, size);
  FtpReplyReader reader;
  QList<FtpReply> replies = reader.Feed(bytes);
  FtpReply whole;
  whole.code = 227;
  whole.lines = {QString::fromLatin1(bytes)};
  replies.append(whole);
  for (const FtpReply& r : replies) {
    const QString text = r.Text();
    const int pasv = ParsePassiveReply(text);
    FUZZ_CHECK(pasv == -1 || (pasv > 0 && pasv <= 65535));
    const int epsv = ParseExtendedPassiveReply(text);
    FUZZ_CHECK(epsv == -1 || (epsv > 0 && epsv <= 65535));
    const int code = ProxyReplyCode(text);
    FUZZ_CHECK(code == 0 || (code >= 400 && code <= 599));
    FUZZ_CHECK(ParseListingSize(text) >= -1);
    FUZZ_CHECK(LoggedCommand(text).size() <= text.size() + 9);
  }
  const QString utf8 = QString::fromUtf8(bytes);
  const int code = ProxyReplyCode(utf8);
  FUZZ_CHECK(code == 0 || (code >= 400 && code <= 599));
  const qint64 listed = ParseListingSize(utf8);
  FUZZ_CHECK(listed >= -1 && listed < 1000000000000000000LL);
  return 0;
}
