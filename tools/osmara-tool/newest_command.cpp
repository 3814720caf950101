// osmara-tool newest: the data file the program would choose as the newest of a mask.
#include <cstdio>

#include "command.h"
#include "data/obs_loading.h"
#include "platform/platform.h"

namespace {

int Run(const QStringList& args) {
  if (args.size() != 2) return UsageError("newest");
  const QString name = FindNewestDataFile(platform::WithSlash(args[0]) + args[1]);
  std::printf("%s\n", qUtf8Printable(name));
  return 0;
}

ToolCommandRegistrar reg({"newest", "DIR MASK", Run});

}  // namespace
