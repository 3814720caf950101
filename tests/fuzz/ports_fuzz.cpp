// The port list "Haefen.txt".
#include "data/ports.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Init();
  TStadtList ports;
  ReadPortsBytes(ports, fuzz::Bytes(data, size));
  FUZZ_CHECK(ports.size() <= (size + 1) / 4);  // a port takes at least "1 2", and a line feed before the next
  for (const TStadt& port : ports) {
    bool lower = false;
    for (QChar c : port.Name) lower = lower || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    FUZZ_CHECK(port.Capital == !lower);
  }
  return 0;
}
