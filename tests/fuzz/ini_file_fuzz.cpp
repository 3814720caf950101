// The settings file reader. Every key read is found by its name, no name or value read holds a
// line break, and what the writer makes of the file reads back as the same sections with the
// same keys in the same order.
#include "base/ini_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Init();
  IniFile ini;
  if (!ini.LoadBytes(fuzz::Bytes(data, size))) {
    FUZZ_CHECK(ini.Sections().isEmpty());
    return 0;
  }
  // Nothing read holds a line break, so whatever was read can be written again.
  FUZZ_CHECK(!ini.FirstLineBreak().has_value());
  for (const IniFile::Section& s : ini.Sections()) {
    FUZZ_CHECK(ini.HasSection(s.name));
    for (const IniFile::Entry& e : s.entries) FUZZ_CHECK(ini.Value(s.name, e.key).has_value());
  }
  IniFile again;
  again.Parse(ini.ToText());
  FUZZ_CHECK(again.Sections().size() == ini.Sections().size());
  for (qsizetype i = 0; i < ini.Sections().size(); ++i) {
    const IniFile::Section& a = ini.Sections()[i];
    const IniFile::Section& b = again.Sections()[i];
    FUZZ_CHECK(a.name == b.name && a.entries.size() == b.entries.size());
    for (qsizetype k = 0; k < a.entries.size(); ++k) FUZZ_CHECK(a.entries[k].key == b.entries[k].key);
  }
  ini.SetValue(QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("value"));
  FUZZ_CHECK(ini.Value(QStringLiteral("fuzz"), QStringLiteral("KEY")) == QStringLiteral("value"));
  return 0;
}
