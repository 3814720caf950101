// The manifest of a program update: whatever the bytes, the reader either refuses them or gives a
// manifest that obeys its rules and that the writer gives back byte for byte.
#include <QSet>

#include "base/update_manifest.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Init();
  const QByteArray bytes = fuzz::Bytes(data, size);
  const auto manifest = ParseUpdateManifest(bytes);
  if (!manifest) return 0;
  FUZZ_CHECK(!manifest->version.isNull() && manifest->version.segmentCount() <= 4);
  QSet<QString> names;
  for (const UpdateManifestFile& f : manifest->files) {
    FUZZ_CHECK(IsUpdateFileName(f.name) && !f.name.contains('/') && f.name != QLatin1String(".."));
    FUZZ_CHECK(f.size >= 0 && f.sha256.size() == 32);
    FUZZ_CHECK(!names.contains(f.name.toCaseFolded()));
    names.insert(f.name.toCaseFolded());
  }
  FUZZ_CHECK(UpdateManifestText(*manifest) == bytes);
  return 0;
}
