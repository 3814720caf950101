// osmara-tool backup | restore: the backup of the data kinds switched on in the settings, and
// bringing it back, as the download dialog does. Prints {"ok", "files"} or the dialog's message
// in "error" (exit 1).
#include <QJsonArray>
#include <QJsonObject>

#include "access/backup.h"
#include "command.h"
#include "platform/dialogs.h"

namespace {

int Run(const char* name, const QStringList& argv, BackupOutcome (*step)(const ProgressDisplay&)) {
  ToolArgs args(argv);
  const auto programDir = args.Option("--program-dir");
  const auto exeName = args.Option("--exe-name");
  if (!programDir || !exeName || args.MissingValue() || !args.Rest().isEmpty()) return UsageError(name);
  if (!StartAsProgram(*programDir, *exeName)) return 1;
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scope(&dialogs);
  const BackupOutcome out = step({});
  QJsonObject o;
  o["ok"] = out.ok;
  o["files"] = QJsonArray::fromStringList(out.files);
  if (!out.ok) o["error"] = out.error;
  PrintJson(QJsonDocument(o));
  return out.ok ? 0 : 1;
}

ToolCommandRegistrar backup({"backup", "--program-dir DIR --exe-name NAME",
                             [](const QStringList& a) { return Run("backup", a, BackupData); }});
ToolCommandRegistrar restore({"restore", "--program-dir DIR --exe-name NAME",
                              [](const QStringList& a) { return Run("restore", a, RestoreBackup); }});

}  // namespace
