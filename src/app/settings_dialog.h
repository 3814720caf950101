#pragma once
// The settings dialog: six pages of controls over the settings record. Some controls take
// effect at once (language, units, ship data), the others are taken over when a page is left
// or the dialog closes; leaving a page also writes the settings file.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <functional>

class QButtonGroup;

// A group of radio buttons with an item index, named like the group ("RGSprache") with the
// buttons "RGSprache_0", "RGSprache_1" ... so that each button takes its caption from the
// window's translation table.
class TRadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  TRadioGroup(const QString& name, const QStringList& items, QWidget* parent, int columns = 1);
  int ItemIndex() const;
  // Selects an item without reporting a click (-1 selects none).
  void SetItemIndex(int index);
  QRadioButton* Button(int index) const { return buttons_.value(index); }
  int Count() const { return int(buttons_.size()); }
 Q_SIGNALS:
  // The user chose an item.
  void Clicked(int index);

 private:
  QButtonGroup* group_;
  QList<QRadioButton*> buttons_;
};

// The "Karten min:sek" field: seconds shown as mm:ss, one step beyond either end of the range
// so that the interval rule can wrap it round.
class TMinSecSpinBox : public QSpinBox {
  Q_OBJECT
 public:
  using QSpinBox::QSpinBox;

 protected:
  QString textFromValue(int value) const override;
  int valueFromText(const QString& text) const override;
  QValidator::State validate(QString& input, int& pos) const override;
  void keyPressEvent(QKeyEvent* e) override;
};

class TFEinstel : public QDialog {
  Q_OBJECT
 public:
  enum Page { PageServer = 0, PageGeneral, PagePlot, PageProxyGps, PageShip, PageSequence };

  explicit TFEinstel(QWidget* parent = nullptr);
  ~TFEinstel() override;

  // The dialog of the running program (the one created last that still lives), or null.
  static TFEinstel* Instance();
  // Opens the dialog modally on `page` (the last page shown when -1). Returns the result
  // (QDialog::Accepted for "&OK").
  int ShowModal(int page = -1);

  // Copies the record into the controls (what the settings store calls ShowSettingsInDialog).
  void ShowSettings();
  // Takes the controls over into the record. False when a field holds no valid value (the
  // user has been told; taking over stopped at that field).
  bool ReadDialog();
  // What becoming visible runs (the shown dialog runs it itself; tests may call it again).
  void Activate();
  // Ticked plot elements plus one when direction and speed are drawn apart: the number of
  // diagrams a meteogram shows.
  int DiagramCount() const;
  int ExtraDiagramCount() const { return extraDiagrams_; }
  bool Activated() const { return activated_; }

  // Stand-ins a test or another part of the program may replace: the dial-up entries of the
  // system, choosing one of them (sets "DFÜ Eintrag"; false when nothing was chosen), and the
  // font dialog (returns false when cancelled; `font` holds the preset and the choice).
  static std::function<QStringList()>& DialUpEntries();
  static std::function<bool(QWidget* parent)>& ChooseDialUpEntry();
  static std::function<bool(QWidget* parent, QFont& font)>& ChooseFont();

  QTabWidget* PageControl1 = nullptr;
  QPushButton *BBOK = nullptr, *BBAbbruch = nullptr, *BBHilfe = nullptr;
  // Page 0.
  QLineEdit *EGruppenname = nullptr, *EGruppenpw = nullptr, *EFTPName = nullptr, *EFTPPW = nullptr;
  QLineEdit *ELoginNameFTP = nullptr, *ETelefon = nullptr;
  QToolButton *SpeedButton3 = nullptr, *SpeedButton4 = nullptr, *SpeedButton5 = nullptr;
  QRadioButton *RBvoll = nullptr, *RBManu = nullptr;
  QCheckBox *CBCloseAuto = nullptr, *CBFTPMode = nullptr;
  QCheckBox* CBTlsOnly = nullptr;        // "Nur verschlüsselt"
  QLineEdit* ETlsZertifikat = nullptr;   // "TLS Zertifikat"
  QToolButton* SBTlsZertifikat = nullptr;  // chooses the certificate file
  TRadioGroup* RGVerbindung = nullptr;
  QLabel* StatusBar1 = nullptr;
  // Page 1.
  QLineEdit *prgpath = nullptr, *bakpath = nullptr, *inpath = nullptr;
  QCheckBox* CBFileLoeschen = nullptr;
  QSpinBox* SEFileLoeschen = nullptr;
  TRadioGroup *RGSprache = nullptr, *RGPosition = nullptr, *RGUnits = nullptr;
  QCheckBox *CBjpg = nullptr, *CBbmp = nullptr, *Cbvh = nullptr, *Cbxx = nullptr, *Cbao = nullptr;
  QCheckBox* CBExport = nullptr;
  // Page 2.
  QCheckBox *CBDDFF = nullptr, *CBTT = nullptr, *CBPP = nullptr, *CBRain = nullptr;
  QGroupBox* GBWindStyle = nullptr;
  QToolButton *SBWindPfeil = nullptr, *SBWindpfeilN = nullptr, *SBWind1Pic = nullptr, *SBWind2Pics = nullptr;
  QLabel *LBWindPfeil = nullptr, *LBWindpfeilN = nullptr, *LBWind1Pic = nullptr, *LBWind2Pics = nullptr;
  QCheckBox *CBRaster_H = nullptr, *CBRaster_v = nullptr;
  QToolButton *SBSolid = nullptr, *SBdiagonal = nullptr, *SBcrossed = nullptr, *sbclear = nullptr;
  QLineEdit *EFontName = nullptr, *Efontsize = nullptr;
  QPushButton* BBFontSelect = nullptr;
  QComboBox *CBPencolor = nullptr, *CBPenwidth = nullptr;
  QCheckBox *CBmap = nullptr, *CBBigIcon = nullptr;
  QLineEdit* EKartenName = nullptr;
  QLabel* LKartenName = nullptr;
  // Page 3.
  QCheckBox* CBProxy = nullptr;
  QLineEdit *edtproxyserver = nullptr, *edtproxyport = nullptr, *edtproxyuser = nullptr, *edtproxypass = nullptr;
  QLabel *LProxyUser = nullptr, *LProxyPass = nullptr;
  TRadioGroup* RGProxy = nullptr;
  QCheckBox* CBTestLog = nullptr;  // "Logfile": read by the proxy session, never stored
  QComboBox* CBGPS = nullptr;
  QLabel* LGPS = nullptr;
  QLineEdit* EdGPSAddress = nullptr;  // "GPS Address" of the network sources
  QCheckBox* CBGPSLog = nullptr;  // "GPSLOG": read by the GPS input, never stored
  // Page 4.
  QGroupBox* GBSchiff = nullptr;
  QRadioButton *RBsegel = nullptr, *RBMotor = nullptr;
  QLineEdit *Eshipname = nullptr, *Evmot = nullptr, *Evmokr = nullptr, *edFFwarn = nullptr, *edwavewarn = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QCheckBox* CbmitMotor = nullptr;
  QLabel *LName = nullptr, *LLaenge = nullptr, *LSpeed = nullptr, *Lkt = nullptr;
  // Page 5.
  QListWidget* OvcLB = nullptr;
  QCheckBox *CBFeld = nullptr, *CBMeteo = nullptr, *CBanalyse = nullptr, *CB24std = nullptr, *CB48Std = nullptr;
  QCheckBox *CB72Std = nullptr, *CBSat = nullptr, *CBAuto = nullptr, *CBNetz = nullptr;
  TRadioGroup* RGLegende = nullptr;
  TMinSecSpinBox* OvcPictureField1 = nullptr;
  QSpinBox* OvcPictureField2 = nullptr;

  // The change handlers, public so that the program's tests drive them as a click would.
  void LanguageClicked(int index);
  void ConnectionClicked(int index);
  void ElementClicked(QCheckBox* box);
  void WindStyleClicked(QToolButton* button);
  void LengthClassChosen(int index);
  void ChartIntervalChanged(int seconds);
  void FrameIntervalChanged(int tenths);

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;

 private:
  void BuildServerPage(QWidget* page);
  void BuildGeneralPage(QWidget* page);
  void BuildPlotPage(QWidget* page);
  void BuildProxyPage(QWidget* page);
  void BuildShipPage(QWidget* page);
  void BuildSequencePage(QWidget* page);
  void ApplyEditionLayout();
  void ApplyTexts();
  void PageChanged(int index);
  void ArriveOnPage(int index);
  bool CheckProxyLogin();
  void UpdateStatusLine();
  void ChooseDialUp();
  void ApplyShipTypeRule();
  void ShowMotorSpeed();
  void ApplyWindStyleRule();
  void ShowWindStyleLabels();
  void PassiveModeClicked(bool checked);
  void SelectFont();
  void ProxyProtocolVisibility();
  void FillGpsPorts();

  bool activated_ = false;
  bool trackPages_ = false;
  int currentPage_ = 0;
  int pendingArrival_ = -1;
  QString languageAtActivation_;
  int extraDiagrams_ = 0;
  int languageListener_ = 0;
};
