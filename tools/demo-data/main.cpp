// osmara-demo-data: the demo service's data.
//
//   osmara-demo-data generate --out DIR [--data-dir DIR] [--now ISO-TIME] [--quiet]
//       Writes every package of the demo service into DIR (the FTP server's directory) and, with
//       --data-dir, the files a first start needs into a data directory.
//   osmara-demo-data run-time [--now ISO-TIME]
//       Prints the model run (yymmddhh) the data of that moment come from.
//   osmara-demo-data ftp-user
//       Prints the login name of the demo FTP service ("sf" + the FTP name of the settings).
//   osmara-demo-data settings --program-dir DIR --exe-name NAME --password-file FILE
//                             [--tls-certificate FILE] [--force]
//       Writes the settings file of an edition so that it uses the demo service. An existing
//       settings file is kept unless --force is given; only an empty "TLS Zertifikat" in it is
//       filled in. With --tls-certificate the program trusts that certificate (the demo FTP
//       server's own, self-signed) for the encrypted login. For the edition Delmar it also fills
//       an empty ship table with the demo's ships, routes and timetables.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimeZone>
#include <cstdio>

#include "base/app_state.h"
#include "base/formatting.h"
#include "base/settings.h"
#include "app/startup.h"
#include "demo/demo_service.h"
#include "demo_ferries.h"
#include "platform/dialogs.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: osmara-demo-data generate --out DIR [--data-dir DIR] [--now ISO-TIME] [--quiet]\n"
               "       osmara-demo-data run-time [--now ISO-TIME]\n"
               "       osmara-demo-data ftp-user\n"
               "       osmara-demo-data settings --program-dir DIR --exe-name NAME --password-file FILE\n"
               "                                 [--tls-certificate FILE] [--force]\n");
  return 2;
}

struct Args {
  QStringList list;
  bool missing = false;
  std::optional<QString> Option(const QString& name) {
    const qsizetype i = list.indexOf(name);
    if (i < 0) return std::nullopt;
    if (i + 1 >= list.size()) {
      missing = true;
      list.removeAt(i);
      return std::nullopt;
    }
    const QString v = list.at(i + 1);
    list.remove(i, 2);
    return v;
  }
  bool Flag(const QString& name) { return list.removeAll(name) > 0; }
};

std::optional<TDateTime> ParseNow(const std::optional<QString>& text) {
  if (!text) return NowUtc();
  QDateTime t = QDateTime::fromString(*text, Qt::ISODate);
  if (!t.isValid()) return std::nullopt;
  if (t.timeSpec() == Qt::LocalTime) t.setTimeSpec(Qt::UTC);
  return ToDayCount(t.toUTC());
}

int Generate(Args& a) {
  const auto out = a.Option("--out");
  const auto dataDir = a.Option("--data-dir");
  const auto nowText = a.Option("--now");
  const bool quiet = a.Flag("--quiet");
  if (!out || a.missing || !a.list.isEmpty()) return Usage();
  const auto now = ParseNow(nowText);
  if (!now) {
    std::fprintf(stderr, "osmara-demo-data: bad --now time\n");
    return 2;
  }
  QElapsedTimer clock;
  clock.start();
  // Dated for the time zone of the machine the program runs on, so that they are today's there.
  demo::DemoGenerator gen(
      *now,
      [&](const QString& text) {
        if (!quiet) std::fprintf(stderr, "[%5.1f s] %s\n", clock.elapsed() / 1000.0, qUtf8Printable(text));
      },
      UtcBias());
  QString error;
  if (!gen.WritePackages(*out, &error) || (dataDir && !gen.WriteDataDirectory(*dataDir, &error))) {
    std::fprintf(stderr, "osmara-demo-data: %s\n", qUtf8Printable(error));
    return 1;
  }
  std::printf("%s\n", qUtf8Printable(demo::FileStamp(gen.RunTime())));
  return 0;
}

int RunTime(Args& a) {
  const auto nowText = a.Option("--now");
  if (a.missing || !a.list.isEmpty()) return Usage();
  const auto now = ParseNow(nowText);
  if (!now) return Usage();
  std::printf("%s\n", qUtf8Printable(demo::FileStamp(demo::NewestRunTime(*now, UtcBias()))));
  return 0;
}

int WriteSettings(Args& a) {
  const auto programDir = a.Option("--program-dir");
  const auto exeName = a.Option("--exe-name");
  const auto passwordFile = a.Option("--password-file");
  const auto certificate = a.Option("--tls-certificate");
  const bool force = a.Flag("--force");
  if (!programDir || !exeName || !passwordFile || a.missing || !a.list.isEmpty()) return Usage();
  QFile pf(*passwordFile);
  if (!pf.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "osmara-demo-data: cannot read %s\n", qUtf8Printable(*passwordFile));
    return 1;
  }
  const QString password = QString::fromUtf8(pf.readLine()).trimmed();
  if (password.isEmpty()) {
    std::fprintf(stderr, "osmara-demo-data: empty password file\n");
    return 1;
  }
  const QString exePath = QDir(*programDir).absoluteFilePath(*exeName);
  if (!RunStartSteps(exePath, {})) {
    std::fprintf(stderr, "osmara-demo-data: %s names no edition\n", qUtf8Printable(*exeName));
    return 2;
  }
  const bool delmar = App().Edition == TEdition::Delmar;
  if (delmar) {
    QString error;
    const int ships = WriteDemoFerries(App().ProgramDir, &error);
    if (ships < 0) {
      std::fprintf(stderr, "osmara-demo-data: the ferry tables: %s\n", qUtf8Printable(error));
      return 1;
    }
    if (ships > 0) std::printf("wrote %d ships\n", ships);
  }
  const QString certificatePath = certificate ? QFileInfo(*certificate).absoluteFilePath() : QString();
  if (App().SettingsLoaded && !force) {
    // A directory laid out before the demo server offered TLS learns its certificate; a
    // certificate chosen by the user stays, and so does everything else.
    if (certificatePath.isEmpty() || !Config().FtpTlsCertificate.isEmpty()) {
      std::printf("kept %s\n", qUtf8Printable(SettingsFileName()));
      return 0;
    }
  } else {
    demo::ApplyDemoSettings(password);
    if (delmar) Config().Strecke = DemoFerryRoute();
  }
  Config().FtpTlsCertificate = certificatePath;
  QString error;
  if (!SaveSettings(&error)) {
    std::fprintf(stderr, "osmara-demo-data: cannot write %s: %s\n", qUtf8Printable(SettingsFileName()),
                 qUtf8Printable(error));
    return 1;
  }
  std::printf("wrote %s\n", qUtf8Printable(SettingsFileName()));
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Charts and pictures need fonts and images, never a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  platform::RecordingDialogs quiet(false);
  platform::SetDialogs(&quiet);
  Args a{app.arguments().mid(1)};
  if (a.list.isEmpty()) return Usage();
  const QString command = a.list.takeFirst();
  if (command == "generate") return Generate(a);
  if (command == "run-time") return RunTime(a);
  if (command == "ftp-user") {
    if (!a.list.isEmpty()) return Usage();
    // The program logs in with "sf" in front of the setting "FTP Name".
    std::printf("sf%s\n", qUtf8Printable(demo::DemoFtpName()));
    return 0;
  }
  if (command == "settings") return WriteSettings(a);
  return Usage();
}
