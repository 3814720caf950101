// osmara-tool unpack: unpacks a package as the download dialog does after a transfer, without
// windows. Prints {"ok", "files", "skipped"} or, on failure, the dialog's message in "error" (exit 1).
// An update package is checked but never swapped in: the tool is not the program.
#include <QJsonArray>
#include <QJsonObject>

#include "access/unpack.h"
#include "command.h"
#include "platform/dialogs.h"

namespace {

int Run(const QStringList& argv) {
  ToolArgs args(argv);
  const auto programDir = args.Option("--program-dir");
  const auto exeName = args.Option("--exe-name");
  const auto package = args.Option("--package");
  if (!programDir || !exeName || !package || args.MissingValue() || !args.Rest().isEmpty()) return UsageError("unpack");
  if (!StartAsProgram(*programDir, *exeName)) return 1;
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scope(&dialogs);
  UnpackHooks hooks;
  // The tool never swaps an update in: the script is not started (and removed again).
  hooks.launchUpdateAndQuit = [](const QString&) { return false; };
  const UnpackOutcome out = UnpackRequest({*package}, hooks);
  QJsonObject o;
  o["ok"] = out.ok;
  o["files"] = QJsonArray::fromStringList(out.files);
  if (!out.skipped.isEmpty()) o["skipped"] = QJsonArray::fromStringList(out.skipped);
  if (out.update) o["update"] = QJsonObject{{"verified", out.updateVerified}};
  if (!out.ok) o["error"] = out.error;
  PrintJson(QJsonDocument(o));
  return out.ok ? 0 : 1;
}

ToolCommandRegistrar reg({"unpack", "--program-dir DIR --exe-name NAME --package NAME", Run});

}  // namespace
