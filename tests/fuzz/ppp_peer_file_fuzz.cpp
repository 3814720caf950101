// pppd's peer files and pid files, as the dial-up phonebook reads them: the three fields of an
// entry, an edit that puts the form's values in, and the interface named by a pid file.
#include "fuzz_support.h"
#include "platform/ppp_peer_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Init();
  const QByteArray bytes = fuzz::Bytes(data, size);
  const platform::DialEntry read = platform::ParsePeerFile(bytes);
  FUZZ_CHECK(!read.phoneNumber.contains('\n') && !read.userName.contains('\n') && !read.device.contains('\n'));
  // An edit with checked values reads back as those values wherever the file has their lines,
  // and keeps every line it does not own.
  const platform::DialEntry form{QStringLiteral("0401234"), QStringLiteral("Gruppe \"A\" \\ 1"), QString()};
  const QByteArray edited = platform::EditedPeerFile(bytes, form);
  const platform::DialEntry back = platform::ParsePeerFile(edited);
  FUZZ_CHECK(back.userName == form.userName);
  FUZZ_CHECK(read.phoneNumber.isEmpty() || back.phoneNumber == form.phoneNumber);
  FUZZ_CHECK(back.device == read.device);
  FUZZ_CHECK(platform::EditedPeerFile(edited, form) == edited);
  const QString iface = platform::InterfaceOfPidFile(bytes);
  FUZZ_CHECK(iface.isEmpty() || (iface.startsWith(QLatin1String("ppp")) && iface.size() <= 7));
  return 0;
}
