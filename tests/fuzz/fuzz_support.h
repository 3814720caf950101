#pragma once
// What every fuzz target shares: messages of the readers go nowhere (a recording list would grow
// over millions of runs), and a check that ends the run when a reader breaks its own contract.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/dialogs.h"

namespace fuzz {

class SilentDialogs : public platform::Dialogs {
 public:
  platform::MsgButton Message(const platform::MessageRequest& request) override {
    return request.buttons.isEmpty() ? platform::mbOK : request.buttons.front().id;
  }
  bool InputText(const QString&, const QString&, QString&) override { return false; }
};

inline void Init() {
  static SilentDialogs dialogs;
  static const bool installed = (platform::SetDialogs(&dialogs), true);
  (void)installed;
}

// The input as bytes, without a copy.
inline QByteArray Bytes(const uint8_t* data, size_t size) {
  return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

}  // namespace fuzz

#define FUZZ_CHECK(condition)                                                                      \
  do {                                                                                             \
    if (!(condition)) {                                                                            \
      std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);          \
      std::abort();                                                                                \
    }                                                                                              \
  } while (0)
