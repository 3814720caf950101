#pragma once
// The demo service: everything a data package of the weather service holds, generated from the
// demo weather for every edition, packed into the packages the download dialog asks for.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "base/datetime.h"
#include "base/edition.h"

namespace demo {

// The model run the demo data come from: the newest 00 or 12 UTC at or before `now` (UTC). The
// program counts data as old by the user's local date, so a run of an earlier date than the local
// one (east of Greenwich, between local and universal midnight) gives way to the 00 UTC run of the
// local date, a little ahead. `utcBias`: local time + utcBias = UTC (UtcBias()).
TDateTime NewestRunTime(TDateTime now, double utcBias = 0);
// Time of the latest observations: the newest full hour at or before `now` (not before the run).
TDateTime ObservationTimeFor(TDateTime now, double utcBias = 0);
// "yymmddhh" of a time, as data file names begin.
QString FileStamp(TDateTime t);

// How each edition is set up to use the demo service: the login name that names its files and
// packages, and for the area editions the area chosen at first.
struct EditionSetup {
  TEdition edition;
  QString loginName;
  int areaNumber = 0;   // Solwin, Vantis
  QString packageName;  // "Paketname" for Solwin and Vantis
};
const std::vector<EditionSetup>& EditionSetups();
const EditionSetup& SetupFor(TEdition edition);

// The FTP user name of the demo service without the "sf" prefix the program puts in front
// (setting "FTP Name").
QString DemoFtpName();

// Sets the settings of the current edition (App().Edition) so that it uses the demo service:
// its login name, the FTP login, a LAN connection with automatic transfers, and for Solwin and
// Vantis the first area. The password goes into "FTP Pw" and "Gruppen Pw" (the settings file
// keeps them only in protected form).
void ApplyDemoSettings(const QString& password);

// A file of the demo data, and the group of files it belongs to.
struct DemoFile {
  QString name;
  QByteArray bytes;
  QDateTime modified;  // UTC
};

struct DemoPackage {
  QString name;          // as the download dialog builds it, e.g. "SFMainN.zip"
  QStringList groups;    // the file groups packed into it, in this order
};

class DemoGenerator {
 public:
  // `now` decides the run and observation times; `progress` (optional) hears what is being made.
  explicit DemoGenerator(TDateTime now, std::function<void(const QString&)> progress = {}, double utcBias = 0);

  TDateTime RunTime() const { return run_; }
  TDateTime ObservationTime() const { return obs_; }

  // Makes every file group (forecasts, observations, texts, charts, pictures).
  void MakeAll();
  // A single group by name (made on first use); empty when there is no such group.
  const std::vector<DemoFile>& Group(const QString& name);
  QStringList GroupNames() const;

  // The packages the demo service offers.
  static std::vector<DemoPackage> Packages();
  // Packages that carry the same files as another one under a second name (hard links on the
  // server): alias -> package.
  static std::vector<std::pair<QString, QString>> PackageAliases();

  // Writes every package (and its aliases) into `serverDir`, plus "demo-run.txt" with the run
  // time (yymmddhh). Returns false with a message when a file cannot be written.
  bool WritePackages(const QString& serverDir, QString* error);
  // One package into `dir` (a file of a later group replaces one of the same name).
  bool WritePackage(const QString& dir, const DemoPackage& package, QString* error);
  // Writes the files of the groups a first start needs, for every edition, into `dataDir`.
  bool WriteDataDirectory(const QString& dataDir, QString* error);
  static QStringList FirstRunGroups();

 private:
  void Make(const QString& group);
  void Note(const QString& text) const;

  TDateTime now_, run_, obs_;
  std::function<void(const QString&)> progress_;
  std::vector<std::pair<QString, std::vector<DemoFile>>> groups_;
};

// Writes a zip archive of `files` to `path` (replacing it). Files keep their order and times.
bool WriteZip(const QString& path, const std::vector<const DemoFile*>& files, QString* error);
// Names and contents of the members of a zip archive (for checks); false when it cannot be read.
bool ReadZip(const QString& path, std::vector<DemoFile>* files, QString* error);

}  // namespace demo
