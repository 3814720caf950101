// osmara-tool fetch: one package from the weather service's FTP server into the data directory,
// by the transfer dialog's own steps, without windows: directly or through the proxy, as the
// settings say. With --logfile the proxy session writes its log, which is then packed into its
// cabinet as the download dialog does when it closes.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonObject>

#include "access/transfer_session.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "command.h"
#include "platform/dialogs.h"

namespace {

int Run(const QStringList& argList) {
  ToolArgs args(argList);
  const auto programDir = args.Option("--program-dir");
  const auto exeName = args.Option("--exe-name");
  const auto package = args.Option("--package");
  const bool resume = args.Flag("--resume");
  const bool logfile = args.Flag("--logfile");
  if (!programDir || !exeName || !package || package->isEmpty() || package->contains('/') ||
      args.MissingValue() || !args.Rest().isEmpty())
    return UsageError("fetch");
  if (!StartAsProgram(*programDir, *exeName)) return 1;

  Config().ProxyLogfile = logfile;
  TransferOptions o = TransferOptionsFromSettings();
  const QString file = o.dataDir + package->toLower();
  QJsonObject out{{"ok", false}, {"size_reported", -1}, {"bytes", 0}, {"seconds", 0.0}, {"file", file},
                  {"proxy_form", o.proxy ? o.proxyOptions.protocol : 0}, {"tls", false}};
  if (o.ftpName.isEmpty() || o.ftpPassword.isEmpty()) {
    out.insert("error", GetUserString("TFmailer", "STR3") + " " + GetUserString("TFmailer", "STR44"));
    PrintJson(QJsonDocument(out));
    return 1;
  }
  // No one is there to drive the steps or to say whether the line is up: the tool uses the
  // network as it is and runs every step by itself.
  o.connectionKind = 2;
  o.automatic = true;
  o.resume = resume;
  o.cancelWhenNotFound = true;
  o.closeDelayMs = 0;
  bool ok = false;
  const int stall = qEnvironmentVariableIntValue("OSMARA_FTP_STALL_SECONDS", &ok);
  if (ok && stall > 0) o.stallSeconds = stall;

  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped(&dialogs);
  TransferSession session({*package}, *package, o);
  QEventLoop loop;
  int result = 0;
  QObject::connect(&session, &TransferSession::finished, &loop, [&](int r) {
    result = r;
    loop.quit();
  });
  QElapsedTimer clock;
  clock.start();
  session.Activate();
  if (!session.finishedEmitted) loop.exec();

  const QFileInfo fetched(file), part(TransferSession::PartPath(file));
  const bool done = result == 1 && fetched.isFile();
  out.insert("ok", done);
  out.insert("size_reported", session.ExpectedSize);
  // What the run left: the package, or the part a later --resume continues.
  out.insert("bytes", done ? fetched.size() : (part.isFile() ? part.size() : 0));
  out.insert("seconds", clock.elapsed() / 1000.0);
  // Whether the login went over TLS (false when it never got that far).
  out.insert("tls", session.EncryptionKnown() && session.Encrypted());
  if (!done) {
    QString error = dialogs.messages.isEmpty() ? session.status : dialogs.messages.last().text;
    out.insert("error", error);
  }
  if (logfile) PackProxyLog(App().ProgramDir);
  PrintJson(QJsonDocument(out));
  return done ? 0 : 1;
}

ToolCommandRegistrar reg({"fetch", "--program-dir DIR --exe-name NAME --package NAME [--resume] [--logfile]", Run});

}  // namespace
