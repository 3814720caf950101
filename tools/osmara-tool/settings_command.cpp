// osmara-tool settings: the start steps for a program directory and executable name, and the
// settings that result; --set changes settings through the rules of the settings dialog.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "base/app_state.h"
#include "base/settings.h"
#include "base/settings_rules.h"
#include "app/startup.h"
#include "command.h"

namespace {

// Each value is converted according to its key type. Nord, Sued, West and Ost are typed Integer
// but are written as doubles. A password is shown only as "***", or as an empty string when none
// is set.
QJsonValue SettingJson(const SettingKey& k, const Settings& s) {
  const QVariant v = k.get(s);
  switch (k.type) {
    case SettingType::Boolean: return v.toBool();
    case SettingType::Integer: return QString(k.key) == "Nord" || QString(k.key) == "Sued" ||
                                              QString(k.key) == "West" || QString(k.key) == "Ost"
                                          ? QJsonValue(v.toDouble())
                                          : QJsonValue(v.toInt());
    case SettingType::Real: return v.toDouble();
    case SettingType::Password: return v.toString().isEmpty() ? QString() : QStringLiteral("***");
    default: return v.toString();
  }
}

int Run(const QStringList& argList) {
  ToolArgs args(argList);
  const auto programDir = args.Option("--program-dir");
  const auto exeName = args.Option("--exe-name");
  const bool withParameters = args.Flag("--with-parameters");
  const bool save = args.Flag("--save");
  // The FTP password comes from standard input only: on the command line other users could see it.
  const bool ftpPasswordStdin = args.Flag("--ftp-password-stdin");
  QStringList assignments;
  while (const auto a = args.Option("--set")) assignments << *a;
  if (!programDir || !exeName || args.MissingValue() || !args.Rest().isEmpty()) return UsageError("settings");

  const QString exePath = QDir(*programDir).absoluteFilePath(*exeName);
  const QStringList params = withParameters ? QStringList{QStringLiteral("/p")} : QStringList{};
  // When the start steps fail, the output is only Edition: null, and the exit code is still 0.
  if (!RunStartSteps(exePath, params)) {
    PrintJson(QJsonDocument(QJsonObject{{"Edition", QJsonValue::Null}}));
    return 0;
  }
  const AppState& app = App();
  // As the program does once its windows exist: what filling the dialog derives.
  ShowSettingsInDialog();
  for (const QString& a : assignments) {
    const qsizetype eq = a.indexOf('=');
    QString error;
    // A negative or zero index means there is no '=' or no name before it, so "=5" is rejected.
    // "A.B=" is accepted and sets an empty value.
    if (eq <= 0) return Fail("--set wants SECTION.KEY=VALUE: " + a);
    // The name ends at the first '=', so the value may itself contain '='.
    if (!SetSettingFromText(Config(), a.left(eq), a.mid(eq + 1), &error)) return Fail("--set " + error);
  }
  if (ftpPasswordStdin) {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) return Fail("cannot read standard input");
    // Reads one line of at most 4096 bytes, and strips any trailing CR and LF.
    QByteArray line = in.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) return Fail("--ftp-password-stdin: no password on standard input");
    Config().FtpPw = QString::fromUtf8(line);
  }

  QJsonObject settings;
  // Settings are grouped by section into nested objects. Keys that do not belong to the current
  // edition are left out.
  for (const SettingKey& k : SettingsKeyTable()) {
    if (!KeyInCurrentEdition(k)) continue;
    QJsonObject section = settings.value(k.section).toObject();
    section.insert(QString::fromUtf8(k.key), SettingJson(k, Config()));
    settings.insert(QString::fromUtf8(k.section), section);
  }
  QJsonObject out{
      {"Edition", QString::fromLatin1(InfoOf(app.Edition).name)},
      {"SettingsFile", QFileInfo(SettingsFileName()).absoluteFilePath()},
      {"Loaded", app.SettingsLoaded},
      {"ProgramDir", app.ProgramDir},
      {"DataDir", app.DataDir},
      {"BackupDir", app.BackupDir},
      {"UpdateDir", app.UpdateDir},
      {"AreaNumber", Config().AreaNumber},
      {"ShipSpeed", Config().ShipSpeed},
      {"settings", settings},
  };
  // When saving fails, the settings are still printed before the failure is reported.
  if (save) {
    QString error;
    if (!SaveSettings(&error)) {
      PrintJson(QJsonDocument(out));
      return Fail("cannot write the settings file: " + error);
    }
  }
  PrintJson(QJsonDocument(out));
  return 0;
}

ToolCommandRegistrar reg({"settings", "--program-dir DIR --exe-name NAME [--with-parameters] [--set SECTION.KEY=VALUE ...] [--ftp-password-stdin] [--save]", Run});

}  // namespace
