#pragma once
// TFmailer: the download dialog. The user picks region, part (or numbered area) and package kind;
// Start runs the housekeeping, the optional backup, the transfer dialog and the unpacking. The
// same dialog restores the last backup or unpacks the last package again without a transfer.
//
// The package name rules are in access/package_name; this window keeps the selection and its
// controls. What lies in the program's other windows (the settings dialog, the area choosers,
// the main window's forecast loading) is reached through hooks the program fills in at start.
#include <QDialog>
#include <QStringList>
#include <functional>

#include "access/package_name.h"
#include "access/unpack.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolButton;
class GribFetch;
class GribSourceWidget;
class TFmailer;

struct DownloadDialogHooks {
  // KonfBtn: shows the settings dialog modally.
  std::function<void()> showSettings;
  // Solwin and Vantis: the area chooser for part "w"/"e" and region "n"/"s" with the current
  // area; returns the area chosen (the current one when none) and sets "Paketname" to its name.
  std::function<int(const QString& part, const QString& region, int current)> chooseArea;
  // The steps after unpacking that reach the main window (forecast loading, info file).
  UnpackHooks unpack;
  // The transfer step: shows the transfer dialog for the request and returns its result (1 OK).
  // Empty: TIFtpDfue with the settings in force.
  std::function<int(TFmailer& owner, const QStringList& requestList, const QString& packageFileName)> runTransfer;
  // A GRIB file fetched from an open-data service: opened on the map. False with the reason
  // when it cannot be read. Empty: the file is only stored.
  std::function<bool(const QString& path, QString* error)> openGrib;
};
void SetDownloadDialogHooks(DownloadDialogHooks hooks);
DownloadDialogHooks& DownloadHooks();

class TFmailer : public QDialog {
  Q_OBJECT
 public:
  enum SpinnerButton { SpinUp, SpinDown, SpinLeft, SpinRight, SpinCentre };

  explicit TFmailer(QWidget* parent = nullptr);
  ~TFmailer() override;

  // The handlers, callable by tests as by the controls.
  void FormActivate();
  void BuildPackageName();
  void ShowSelectionStatus();
  void MarkRegionLabels(const QString& letter);
  void MarkPartLabels(const QString& letter);
  void RBClick(int tag);
  void OvcSpinnerClick(SpinnerButton button);
  void ChooseArea();
  void StartBtnClick();
  void InfotBtnClick();
  void KonfBtnClick();
  void ChooseMapHalf(bool south);  // Solwin: "Nord" / "Süd" of the chart popup
  // The package kind the forecast export leaves (1, or 0 in Torven), taken after unpacking.
  void TakePackageKind(int kind);

  const QString& PackageFileName() const { return packageFileName_; }
  const QStringList& RequestList() const { return requestList_; }
  int PackageKind() const { return packageKind_; }
  int AreaNumber() const { return areaNumber_; }
  QString PartLetter() const;
  QString StatusPanel(int index) const;
  QRadioButton* PackageButton(int tag) const;
  QCheckBox* BackupCheck() const { return checkBox2_; }
  QCheckBox* UnpackCheck() const { return checkBox1_; }
  QPushButton* StartButton() const { return startBtn_; }
  QString MemoText() const;
  QLabel* RegionLabel(bool south) const { return south ? lbSued_ : lbNord_; }
  QLabel* PartLabel(bool east) const { return east ? lbOst_ : lbWest_; }
  QToolButton* StarButton(SpinnerButton button) const { return spinner_[button]; }
  QMenu* ChartHalfMenu() const { return popSelectKarten_; }
  // What the last fetch or unpacking put into place (hidden until then).
  QLabel* UnpackedLabel() const { return lUnpacked_; }
  // The padlock of the last fetch: whether its login went encrypted (hidden when not known).
  QLabel* EncryptionLabel() const { return padlock_; }

  // The second source: GRIB from an open-data service instead of the service's packages.
  void ChooseSource(bool grib);
  QRadioButton* GribButton() const { return rbGrib_; }
  GribSourceWidget* GribSource() const { return gribSource_; }
  // Start with the GRIB source: fetches the service's files for the map's area into the data
  // directory ("<service>.grb2") and hands the file to the map.
  void StartGribFetch();
  // Where a fetch of `service` is stored.
  static QString GribFilePath(const QString& service);

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void reject() override;  // while a GRIB fetch runs, Cancel ends the fetch
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyEditionTexts();
  void ShowUnpacked(const UnpackOutcome& outcome);
  void DeleteAgedImages(const QString& baseName);
  void SelectButton(int tag);
  ProgressDisplay Progress();
  PackageSelection Selection() const;

  QString packageFileName_;
  QStringList requestList_;
  int packageKind_ = 0;
  int areaNumber_ = 0;
  QString chosenAreaName_;
  QString mapHalf_;  // Solwin: "Nord" or "Süd" once a chart half was chosen
  int languageListener_ = -1;

  QButtonGroup* kinds_ = nullptr;
  QRadioButton* buttons_[9] = {};
  QPlainTextEdit* memo1_ = nullptr;
  QLabel* lbNord_ = nullptr;
  QLabel* lbSued_ = nullptr;
  QLabel* lbWest_ = nullptr;
  QLabel* lbOst_ = nullptr;
  QCheckBox* checkBox1_ = nullptr;
  QCheckBox* checkBox2_ = nullptr;
  QPushButton* startBtn_ = nullptr;
  QProgressBar* gauge1_ = nullptr;
  QLabel* label3_ = nullptr;
  QLabel* lUnpacked_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  QLabel* panels_[3] = {};
  QLabel* padlock_ = nullptr;
  QMenu* popSelectKarten_ = nullptr;
  QToolButton* spinner_[5] = {};
  QWidget* packageWidgets_[3] = {};  // what belongs to the packages only
  QRadioButton* rbPakete_ = nullptr;
  QRadioButton* rbGrib_ = nullptr;
  GribSourceWidget* gribSource_ = nullptr;
  GribFetch* gribFetch_ = nullptr;  // the fetch under way
};
