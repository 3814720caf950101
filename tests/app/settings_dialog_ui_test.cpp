#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include "access/transfer_dialog.h"
#include "app/main_window.h"
#include "app/settings_dialog.h"
#include "app/startup.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "chart/map_window.h"
#include "platform/dial_up.h"
#include "platform/dialogs.h"
#include "support/test_env.h"

namespace {
QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A click on a check box or radio button lands on its indicator: a box stretched across its
// column takes clicks only on the indicator and the text.
void ClickBox(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

// Whether `w` shows when its page of the dialog is the page shown.
bool ShownOnItsPage(const TFEinstel& d, const QWidget* w) {
  for (int i = 0; i < d.PageControl1->count(); ++i)
    if (d.PageControl1->widget(i)->isAncestorOf(w)) return w->isVisibleTo(d.PageControl1->widget(i));
  return w->isVisibleTo(&d);
}

// A started program of one edition with its settings dialog shown (not exec'd: the test
// drives it) and every question recorded.
class SettingsDialogTest : public ::testing::Test {
 protected:
  void Start(const QString& exe, const QStringList& params = {}) {
    ASSERT_TRUE(RunStartSteps(dir.file(exe), params));
    SetActiveLanguage(Language::German);
    dialog = std::make_unique<TFEinstel>();
  }
  void Show() {
    dialog->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    dialog.reset();
    TFEinstel::DialUpEntries() = saved;
    SetActiveLanguage(Language::German);
  }
  TempDir dir;
  platform::RecordingDialogs rec;
  platform::ScopedDialogs scope{&rec};
  std::unique_ptr<TFEinstel> dialog;
  std::function<QStringList()> saved = TFEinstel::DialUpEntries();
};
}  // namespace

TEST_F(SettingsDialogTest, LeavingThePageWritesTheLoginEvenWhenTheDialogIsCancelled) {
  Start("osmara");
  Show();
  ASSERT_EQ(dialog->PageControl1->currentIndex(), 0);
  dialog->ELoginNameFTP->setText("kunde7");
  dialog->EFTPPW->setText("geheim");
  dialog->PageControl1->setCurrentIndex(TFEinstel::PageGeneral);
  const QByteArray afterPageChange = ReadFile(SettingsFileName());
  EXPECT_TRUE(afterPageChange.contains("LoginName=kunde7\r\n")) << afterPageChange.constData();
  // Passwords are shown as dots and stored only protected.
  EXPECT_EQ(dialog->EFTPPW->echoMode(), QLineEdit::Password);
  EXPECT_EQ(dialog->EGruppenpw->echoMode(), QLineEdit::Password);
  EXPECT_EQ(dialog->edtproxypass->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(afterPageChange.contains("geheim"));

  // Changed after the page change and then cancelled: in the record, not in the file.
  dialog->SEFileLoeschen->setValue(17);
  QTest::mouseClick(dialog->BBAbbruch, Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(Config().LoeschTag, 17);
  const QByteArray afterCancel = ReadFile(SettingsFileName());
  EXPECT_TRUE(afterCancel.contains("LoginName=kunde7\r\n"));
  EXPECT_FALSE(afterCancel.contains("LoeschTag=17"));

  // OK writes it.
  Show();
  QTest::mouseClick(dialog->BBOK, Qt::LeftButton);
  EXPECT_TRUE(ReadFile(SettingsFileName()).contains("LoeschTag=17\r\n"));
  EXPECT_TRUE(rec.messages.isEmpty()) << rec.texts().join('|').toStdString();
}

// The data path is refused where it is typed when it is empty (every later read failed) or holds
// the program: the page does not change, OK and the window's close leave the dialog open, and
// nothing is written until a good path is given.
TEST_F(SettingsDialogTest, DataPathIsRefusedWhereItIsEntered) {
  Start("osmara");
  Show();
  dialog->PageControl1->setCurrentIndex(TFEinstel::PageGeneral);
  const QByteArray written = ReadFile(SettingsFileName());
  const QString dataDir = App().DataDir;
  const QString parent = QFileInfo(App().ProgramDir + "..").absoluteFilePath();
  const std::pair<QString, QString> refused[] = {
      {"", "Das Datenverzeichnis muss angegeben werden."},
      {App().ProgramDir, "Das Datenverzeichnis " + App().ProgramDir + " darf weder"},
      {parent, "Das Datenverzeichnis " + parent + " darf weder"},
      {App().UpdateDir, "darf weder"},
  };
  for (const auto& [path, message] : refused) {
    rec.messages.clear();
    dialog->inpath->setText(path);
    dialog->PageControl1->setCurrentIndex(TFEinstel::PagePlot);
    EXPECT_EQ(dialog->PageControl1->currentIndex(), TFEinstel::PageGeneral) << path.toStdString();
    ASSERT_EQ(rec.messages.size(), 1) << path.toStdString();
    EXPECT_TRUE(rec.texts()[0].startsWith(message) || rec.texts()[0].contains(message)) << rec.texts()[0].toStdString();
    QTest::mouseClick(dialog->BBOK, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(App().DataDir, dataDir);
    EXPECT_EQ(ReadFile(SettingsFileName()), written);
  }
  dialog->inpath->setText(App().ProgramDir + "Wetter");
  QTest::mouseClick(dialog->BBOK, Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(App().DataDir, App().ProgramDir + "Wetter/");
  EXPECT_TRUE(ReadFile(SettingsFileName()).contains("Daten Pfad=" + (App().ProgramDir + "Wetter/").toUtf8()));
}

// A settings file that cannot be written is reported in the interface's language on a page
// change, and OK keeps the dialog open until the file is written or the user cancels.
TEST_F(SettingsDialogTest, UnwritableFileKeepsTheDialogOpenOnOk) {
  Start("osmara");
  Show();
  const QString file = SettingsFileName();
  QFile::remove(file);
  ASSERT_TRUE(QDir().mkpath(file));  // a directory where the file should go cannot be replaced
  const QString message = "Die Einstellungen konnten nicht gespeichert werden: die Datei " + file +
                          " kann nicht geschrieben werden.";
  dialog->ELoginNameFTP->setText("kunde7");
  dialog->PageControl1->setCurrentIndex(TFEinstel::PageGeneral);
  EXPECT_EQ(rec.texts(), QStringList{message});
  QTest::mouseClick(dialog->BBOK, Qt::LeftButton);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(rec.texts(), (QStringList{message, message}));
  // Cancel closes it, as ever without writing.
  QTest::mouseClick(dialog->BBAbbruch, Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  // Once the file can be written, OK writes it and closes.
  Show();
  ASSERT_TRUE(QDir().rmdir(file));
  QTest::mouseClick(dialog->BBOK, Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_TRUE(ReadFile(file).contains("LoginName=kunde7\r\n"));
  EXPECT_EQ(rec.messages.size(), 2);
}

TEST_F(SettingsDialogTest, AtMostFourDiagrams) {
  struct Case {
    const char* what;
    std::array<bool, 4> ticked;  // Wind, Temperatur, Druck, Rain
    bool twoPictures;            // "... DD,FF getrennt" pressed before
    int click;                   // 0..3 an element box, 4 the "... DD,FF getrennt" button
    bool warned;
    bool clickedBoxTicked;       // after the click (element boxes)
    bool separate;               // "... DD,FF getrennt" pressed afterwards
    int diagrams;
  };
  const Case cases[] = {
      {"four elements: separate wind refused", {true, true, true, true}, false, 4, true, false, false, 4},
      {"three elements: separate wind taken", {true, true, false, true}, false, 4, false, false, true, 4},
      {"fourth element beside separate wind refused", {true, true, false, true}, true, 2, true, false, true, 4},
      {"fourth element with one picture taken", {true, true, false, true}, false, 2, false, true, false, 4},
      {"unticking is always taken", {true, true, true, true}, false, 1, false, false, false, 3},
  };
  Start("osmara");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings& s = Config();
    s.Wind = c.ticked[0];
    s.Temperatur = c.ticked[1];
    s.Druck = c.ticked[2];
    s.Rain = c.ticked[3];
    s.Plot1 = !c.twoPictures;
    s.Plot2 = c.twoPictures;
    s.NurWindPfeil = s.WindPfeiletc = false;
    rec.messages.clear();
    dialog->hide();
    Show();
    dialog->PageControl1->setCurrentIndex(TFEinstel::PagePlot);  // clicks reach only the page shown
    EXPECT_EQ(dialog->ExtraDiagramCount(), c.twoPictures ? 1 : 0);
    QCheckBox* const boxes[] = {dialog->CBDDFF, dialog->CBTT, dialog->CBPP, dialog->CBRain};
    if (c.click < 4) {
      ClickBox(boxes[c.click]);
      EXPECT_EQ(boxes[c.click]->isChecked(), c.clickedBoxTicked);
    } else {
      QTest::mouseClick(dialog->SBWind2Pics, Qt::LeftButton);
    }
    ASSERT_EQ(rec.messages.size(), c.warned ? 1 : 0);
    if (c.warned) {
      EXPECT_EQ(rec.messages[0].text, "Maximal 4 Plots pro Seite möglich!");
      EXPECT_EQ(rec.messages[0].type, platform::MsgType::Warning);
    }
    EXPECT_EQ(dialog->SBWind2Pics->isChecked(), c.separate);
    if (!c.separate) {
      EXPECT_TRUE(dialog->SBWind1Pic->isChecked());
    }
    EXPECT_EQ(dialog->DiagramCount(), c.diagrams);
    // The pressed style's label is white, the others silver.
    EXPECT_EQ(dialog->LBWind2Pics->palette().color(QPalette::Window),
              c.separate ? QColor(Qt::white) : QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(dialog->LBWind1Pic->palette().color(QPalette::Window),
              c.separate ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white));
  }
  // "2_Plot" stored beside a later style: the later one is pressed and no extra diagram is
  // counted, so a fourth element is still taken.
  Settings& s = Config();
  s.Wind = s.Temperatur = s.Rain = true;
  s.Druck = false;
  s.Plot1 = s.NurWindPfeil = false;
  s.Plot2 = s.WindPfeiletc = true;
  rec.messages.clear();
  dialog->hide();
  Show();
  dialog->PageControl1->setCurrentIndex(TFEinstel::PagePlot);
  EXPECT_TRUE(dialog->SBWindpfeilN->isChecked());
  EXPECT_EQ(dialog->ExtraDiagramCount(), 0);
  ClickBox(dialog->CBPP);
  EXPECT_TRUE(dialog->CBPP->isChecked());
  EXPECT_EQ(dialog->DiagramCount(), 4);
  EXPECT_TRUE(rec.messages.isEmpty());
  // The wind style group goes with the wind box.
  EXPECT_TRUE(dialog->GBWindStyle->isVisible());
  ClickBox(dialog->CBDDFF);
  EXPECT_FALSE(dialog->GBWindStyle->isVisible());
}

TEST_F(SettingsDialogTest, SequenceIntervalsWrapRound) {
  Start("osmara", {"/p"});
  Config().KartenIntervall = 0;
  Config().BildIntervall = 0;
  Show();
  ASSERT_TRUE(dialog->PageControl1->isTabVisible(TFEinstel::PageSequence));
  dialog->PageControl1->setCurrentIndex(TFEinstel::PageSequence);
  // Arriving puts the intervals into their ranges.
  EXPECT_EQ(Config().KartenIntervall, 2);
  EXPECT_EQ(Config().BildIntervall, 5);
  EXPECT_EQ(dialog->OvcPictureField1->text(), "00:02");
  struct Step {
    int from;
    bool up;
    int to;
  };
  for (const Step& st : {Step{180, true, 2}, Step{2, false, 180}, Step{59, true, 60}}) {
    dialog->OvcPictureField1->setValue(st.from);
    if (st.up) dialog->OvcPictureField1->stepUp();
    else dialog->OvcPictureField1->stepDown();
    EXPECT_EQ(dialog->OvcPictureField1->value(), st.to) << st.from;
    EXPECT_EQ(Config().KartenIntervall, st.to) << st.from;
  }
  EXPECT_EQ(dialog->OvcPictureField1->text(), "01:00");
  for (const Step& st : {Step{1200, true, 1}, Step{1, false, 1200}}) {
    dialog->OvcPictureField2->setValue(st.from);
    if (st.up) dialog->OvcPictureField2->stepUp();
    else dialog->OvcPictureField2->stepDown();
    EXPECT_EQ(dialog->OvcPictureField2->value(), st.to) << st.from;
    EXPECT_EQ(Config().BildIntervall, st.to) << st.from;
  }
  // The minutes and seconds typed.
  dialog->OvcPictureField1->findChild<QLineEdit*>()->selectAll();
  QTest::keyClicks(dialog->OvcPictureField1->findChild<QLineEdit*>(), "03:01");
  QTest::keyClick(dialog->OvcPictureField1->findChild<QLineEdit*>(), Qt::Key_Return);
  EXPECT_EQ(Config().KartenIntervall, 2);
  // Return confirms the field; it does not press OK and close the whole dialog.
  EXPECT_TRUE(dialog->isVisible());
  // The page is offered only to a program started with parameters.
  Start("osmara");
  Show();
  EXPECT_FALSE(dialog->PageControl1->isTabVisible(TFEinstel::PageSequence));
}

TEST_F(SettingsDialogTest, ConnectionKindsAndTheStatusLine) {
  Start("osmara");
  Config().Devicenr = 2;
  Config().Device = "LAN/DSL";
  Config().DfueEintrag.clear();
  TFEinstel::DialUpEntries() = [] { return QStringList(); };
  Show();
  EXPECT_EQ(dialog->RGVerbindung->ItemIndex(), 1);
  EXPECT_EQ(dialog->StatusBar1->text(), "Verbindung über: LAN/DSL");
  EXPECT_FALSE(dialog->ETelefon->isEnabled());
  // No dial-up entry on this system: the kind becomes 1, the status line and the telephone
  // field stay as they were.
  dialog->RGVerbindung->Button(2)->click();
  ASSERT_EQ(rec.messages.size(), 1);
  EXPECT_TRUE(rec.messages[0].text.startsWith("Kein DFÜ Eintrag gefunden!"));
  ASSERT_EQ(rec.messages[0].buttons.size(), 1);
  EXPECT_EQ(rec.messages[0].buttons[0].id, platform::mbCancel);
  EXPECT_EQ(Config().Devicenr, 1);
  EXPECT_EQ(dialog->StatusBar1->text(), "Verbindung über: LAN/DSL");
  EXPECT_FALSE(dialog->ETelefon->isEnabled());

  dialog->RGVerbindung->Button(0)->click();
  EXPECT_EQ(Config().Devicenr, 0);
  EXPECT_EQ(Config().Device, "Provider");
  EXPECT_EQ(dialog->StatusBar1->text(), "Verbindung über: Provider");

  // With entries: "Wahl der DFÜ" chooses one and selects "DFÜ".
  TFEinstel::DialUpEntries() = [] { return QStringList{"marvek", "t-isdn"}; };
  const auto savedChooser = TFEinstel::ChooseDialUpEntry();
  TFEinstel::ChooseDialUpEntry() = [](QWidget*) {
    Config().DfueEintrag = "t-isdn";
    return true;
  };
  dialog->RGVerbindung->Button(3)->click();
  TFEinstel::ChooseDialUpEntry() = savedChooser;
  EXPECT_EQ(Config().Devicenr, 1);
  EXPECT_EQ(Config().Device, "t-isdn");
  EXPECT_EQ(dialog->RGVerbindung->ItemIndex(), 2);
  EXPECT_EQ(dialog->StatusBar1->text(), "Verbindung über: t-isdn");
  EXPECT_TRUE(dialog->ETelefon->isEnabled());
  // The telephone number follows the field while a device is set.
  dialog->ETelefon->clear();
  QTest::keyClicks(dialog->ETelefon, "0401234");
  EXPECT_EQ(Config().Dfue, "0401234");
}

TEST_F(SettingsDialogTest, PassiveModeAsksBeforeSwitchingOn) {
  Start("osmara");
  Config().FtpPassiveMode = false;
  Show();
  EXPECT_FALSE(dialog->CBFTPMode->isEnabled());
  for (const auto answer : {platform::mbNo, platform::mbYes}) {
    SCOPED_TRACE(answer);
    rec.messages.clear();
    rec.answers = {answer};
    dialog->SpeedButton3->click();
    ASSERT_TRUE(dialog->CBFTPMode->isEnabled());
    ClickBox(dialog->CBFTPMode);
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_EQ(rec.messages[0].type, platform::MsgType::Confirmation);
    EXPECT_EQ(Config().FtpPassiveMode, answer == platform::mbYes);
    EXPECT_EQ(dialog->CBFTPMode->isChecked(), answer == platform::mbYes);
    EXPECT_FALSE(dialog->CBFTPMode->isEnabled());
    EXPECT_FALSE(dialog->SpeedButton3->isChecked());
  }
  // Switching it off asks nothing.
  rec.messages.clear();
  dialog->SpeedButton3->click();
  ClickBox(dialog->CBFTPMode);
  EXPECT_TRUE(rec.messages.isEmpty());
  EXPECT_FALSE(Config().FtpPassiveMode);
}

TEST_F(SettingsDialogTest, EncryptedOnlyAndTheCertificateFromTheFileDialog) {
  Start("osmara");
  Show();
  ASSERT_TRUE(ShownOnItsPage(*dialog, dialog->CBTlsOnly));
  ASSERT_TRUE(ShownOnItsPage(*dialog, dialog->ETlsZertifikat));
  EXPECT_EQ(dialog->CBTlsOnly->text(), QString::fromUtf8("Nur verschlüsselt"));
  EXPECT_FALSE(dialog->CBTlsOnly->isChecked());
  EXPECT_TRUE(dialog->ETlsZertifikat->text().isEmpty());
  // Cancelled in the file dialog: the field stays.
  dialog->SBTlsZertifikat->click();
  ASSERT_EQ(rec.messages.size(), 1);
  EXPECT_EQ(rec.messages[0].caption, "Zertifikat des FTP Servers");
  EXPECT_TRUE(dialog->ETlsZertifikat->text().isEmpty());
  rec.inputAnswers = {"/home/skipper/server.pem"};
  dialog->SBTlsZertifikat->click();
  EXPECT_EQ(dialog->ETlsZertifikat->text(), "/home/skipper/server.pem");
  ClickBox(dialog->CBTlsOnly);
  QTest::mouseClick(dialog->BBOK, Qt::LeftButton);
  EXPECT_TRUE(Config().FtpTlsOnly);
  EXPECT_EQ(Config().FtpTlsCertificate, "/home/skipper/server.pem");
  const QByteArray file = ReadFile(SettingsFileName());
  EXPECT_TRUE(file.contains("TLS Zertifikat=/home/skipper/server.pem\r\n")) << file.constData();
  // Shown again as stored; in English the box reads "Encrypted only".
  SetActiveLanguage(Language::English);
  Show();
  EXPECT_TRUE(dialog->CBTlsOnly->isChecked());
  EXPECT_EQ(dialog->CBTlsOnly->text(), "Encrypted only");
  EXPECT_EQ(dialog->ETlsZertifikat->text(), "/home/skipper/server.pem");
}

TEST_F(SettingsDialogTest, EditionRules) {
  // Torven: no ship page, the proxy page under its own name, the language greyed once a page
  // has been left.
  Start("torven");
  Show();
  EXPECT_FALSE(dialog->PageControl1->isTabVisible(TFEinstel::PageShip));
  EXPECT_EQ(dialog->PageControl1->tabText(TFEinstel::PageProxyGps), "Proxy Server");
  EXPECT_TRUE(ShownOnItsPage(*dialog, dialog->CBExport));
  EXPECT_EQ(dialog->CBExport->text(), "Export der VHS-Daten als *.csv Datei");
  EXPECT_TRUE(dialog->RGSprache->isEnabled());
  dialog->PageControl1->setCurrentIndex(TFEinstel::PageGeneral);
  EXPECT_FALSE(dialog->RGSprache->isEnabled());

  // Delmar: no ship page; no export (forced to 0); a new customer chooses the region again.
  Start("delmar");
  Config().DatenExport = 2;
  Config().Last = "n";
  Config().LoginName = "alt";
  Show();
  EXPECT_EQ(Config().DatenExport, 0);
  EXPECT_FALSE(ShownOnItsPage(*dialog, dialog->CBExport));
  EXPECT_FALSE(dialog->PageControl1->isTabVisible(TFEinstel::PageShip));
  dialog->ELoginNameFTP->setText("neu");
  ASSERT_TRUE(dialog->ReadDialog());
  EXPECT_EQ(Config().Last, "");

  // Solwin sails.
  Start("solwin");
  Config().Schiffstyp = false;
  Show();
  EXPECT_TRUE(Config().Schiffstyp);
  EXPECT_FALSE(ShownOnItsPage(*dialog, dialog->RBsegel));
  EXPECT_FALSE(ShownOnItsPage(*dialog, dialog->RBMotor));
  EXPECT_TRUE(ShownOnItsPage(*dialog, dialog->ComboBox1));

  // Kamber: a speed only (at least 1, else 10 kt) and the extra map.
  Start("kamber");
  Config().Class = 0;
  Config().Karte = "extra.pun";
  Show();
  EXPECT_FALSE(ShownOnItsPage(*dialog, dialog->ComboBox1));
  EXPECT_TRUE(ShownOnItsPage(*dialog, dialog->Evmot));
  EXPECT_EQ(dialog->Evmot->text(), "10");
  EXPECT_DOUBLE_EQ(Config().ShipSpeed, 10.0);
  EXPECT_FALSE(Config().Schiffstyp);
  EXPECT_TRUE(ShownOnItsPage(*dialog, dialog->EKartenName));
  EXPECT_EQ(dialog->EKartenName->text(), "extra.pun");
}

TEST_F(SettingsDialogTest, ShipDataTakeEffectAtOnce) {
  Start("osmara");
  Settings& s = Config();
  s.Schiffstyp = true;
  s.Class = 4;  // "41 bis 45"
  s.Motor = 0;
  s.MitMotor = true;
  Show();
  EXPECT_EQ(dialog->ComboBox1->currentIndex(), 4);
  EXPECT_DOUBLE_EQ(s.ShipSpeed, 9.2);
  EXPECT_DOUBLE_EQ(s.Motor, 0.4 * 9.2);
  EXPECT_EQ(dialog->Evmokr->text(), "4");  // round(3.68)
  EXPECT_TRUE(dialog->Evmokr->isEnabled());
  // Choosing a class sets the motor speed from its hull speed.
  s.Motor = 5;
  dialog->LengthClassChosen(7);
  EXPECT_DOUBLE_EQ(s.ShipSpeed, 11.8);
  EXPECT_EQ(dialog->Evmokr->text(), "5");  // round(4.72)
  ClickBox(dialog->CbmitMotor);
  EXPECT_FALSE(s.MitMotor);
  EXPECT_FALSE(dialog->Evmokr->isEnabled());
  // A motor yacht: its speed is "Class"; no number gives 10 kt.
  ClickBox(dialog->RBMotor);
  EXPECT_FALSE(s.Schiffstyp);
  EXPECT_TRUE(ShownOnItsPage(*dialog, dialog->Evmot));
  EXPECT_FALSE(ShownOnItsPage(*dialog, dialog->ComboBox1));
  EXPECT_EQ(dialog->Evmot->text(), "7");
  dialog->Evmot->clear();
  QTest::keyClicks(dialog->Evmot, "x");
  EXPECT_DOUBLE_EQ(s.ShipSpeed, 10.0);
  dialog->Evmot->clear();
  QTest::keyClicks(dialog->Evmot, "23");
  EXPECT_DOUBLE_EQ(s.ShipSpeed, 23.0);
  EXPECT_EQ(s.Class, 23);
  // Thresholds that are no number.
  dialog->edFFwarn->clear();
  QTest::keyClicks(dialog->edFFwarn, "viel");
  EXPECT_EQ(s.Limitff, 34);
  dialog->edFFwarn->clear();
  QTest::keyClicks(dialog->edFFwarn, "-5");  // no negative thresholds
  EXPECT_EQ(s.Limitff, 34);
  dialog->edwavewarn->clear();
  QTest::keyClicks(dialog->edwavewarn, "3");
  EXPECT_EQ(s.Limitsea, 3);
}

TEST_F(SettingsDialogTest, ProxyChecksOnArrivalAndClosing) {
  Start("osmara");
  Config().Proxy = true;
  Config().Protocol = 3;
  Config().User = "";
  Config().Pass = "";
  Show();
  dialog->PageControl1->setCurrentIndex(TFEinstel::PageProxyGps);
  ASSERT_EQ(rec.messages.size(), 1);
  EXPECT_EQ(rec.messages[0].text, "Proxy: User und/oder Passwort fehlen!");
  EXPECT_TRUE(dialog->edtproxyuser->isVisible());
  // The first protocol needs no proxy login: its fields go.
  dialog->RGProxy->Button(0)->click();
  EXPECT_EQ(Config().Protocol, 1);
  EXPECT_FALSE(dialog->edtproxyuser->isVisible());
  EXPECT_FALSE(dialog->LProxyPass->isVisible());
  // A port that is no number keeps the dialog open on its page.
  rec.messages.clear();
  dialog->edtproxyport->setText("80a");
  QTest::mouseClick(dialog->BBOK, Qt::LeftButton);
  ASSERT_EQ(rec.messages.size(), 1);
  EXPECT_EQ(rec.messages[0].type, platform::MsgType::Error);
  EXPECT_TRUE(dialog->isVisible());
  dialog->PageControl1->setCurrentIndex(TFEinstel::PageGeneral);
  EXPECT_EQ(dialog->PageControl1->currentIndex(), TFEinstel::PageProxyGps);
  dialog->edtproxyport->setText("8080");
  QTest::mouseClick(dialog->BBOK, Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(Config().Port, 8080);
}

TEST_F(SettingsDialogTest, GpsPortsAndTheUnstoredBoxes) {
  Start("osmara");
  Config().GpsPort = 16;
  Show();
  EXPECT_EQ(dialog->CBGPS->count(), 17);
  EXPECT_EQ(dialog->CBGPS->currentText(), "gpsd (localhost:2947)");
  EXPECT_EQ(dialog->CBGPS->itemText(16), "NMEA TCP");
  // The network sources take a host and port, stored as "GPS Address".
  EXPECT_TRUE(dialog->EdGPSAddress->isEnabled());
  dialog->EdGPSAddress->setText("plotter.local:10110");
  Q_EMIT dialog->EdGPSAddress->textEdited("plotter.local:10110");
  dialog->CBGPS->setCurrentIndex(2);
  Q_EMIT dialog->CBGPS->activated(2);
  EXPECT_EQ(Config().GpsPort, 3);
  // "GPSLOG" and "Logfile" are read where they are used and never stored.
  dialog->CBGPSLog->setChecked(true);
  dialog->CBTestLog->setChecked(true);
  QTest::mouseClick(dialog->BBOK, Qt::LeftButton);
  const QByteArray saved = ReadFile(SettingsFileName());
  EXPECT_TRUE(saved.contains("GPS Port=3\r\n"));
  EXPECT_TRUE(saved.contains("GPS Address=plotter.local:10110\r\n"));
  EXPECT_FALSE(dialog->EdGPSAddress->isEnabled());  // a serial port needs no address
  EXPECT_FALSE(saved.contains("GPSLOG"));
  EXPECT_FALSE(saved.toLower().contains("logfile"));
  EXPECT_TRUE(dialog->CBGPSLog->isChecked());
}

TEST_F(SettingsDialogTest, LanguageSwitchRetranslatesOpenWindows) {
  Start("osmara");
  TMainform main;
  TFKarte map;
  Show();
  QAction* north = map.findChild<QAction*>("Nordeuropa1");
  ASSERT_NE(north, nullptr);
  EXPECT_EQ(north->text(), "Nordeuropa");
  EXPECT_EQ(dialog->PageControl1->tabText(TFEinstel::PageGeneral), "Allgemeines");
  dialog->RGSprache->Button(1)->click();
  EXPECT_EQ(Config().Language, "44");
  EXPECT_EQ(ActiveLanguage(), Language::English);
  EXPECT_EQ(north->text(), "North Europe");
  // The main menu is laid out again for its new texts: each entry as wide as its text, centred.
  QLabel* actual = main.MenuLabel(1);
  EXPECT_EQ(actual->text(), "Actual Information");
  EXPECT_EQ(actual->width(), actual->sizeHint().width());
  EXPECT_EQ(actual->x(), main.width() / 2 - actual->width() / 2);
  EXPECT_EQ(dialog->PageControl1->tabText(TFEinstel::PageGeneral), "general");
  EXPECT_EQ(dialog->PageControl1->tabText(TFEinstel::PageShip), "ships info");
  EXPECT_EQ(dialog->windowTitle(), "Settings");
  EXPECT_EQ(dialog->ComboBox1->itemText(7), "from 69");
  EXPECT_EQ(dialog->RGProxy->Button(5)->text(), "User after login ");
  // Closing notes the change for the main window.
  QTest::mouseClick(dialog->BBAbbruch, Qt::LeftButton);
  EXPECT_TRUE(App().LanguageChanged);
  Show();
  dialog->RGSprache->Button(0)->click();
  EXPECT_EQ(north->text(), "Nordeuropa");
  EXPECT_EQ(dialog->ComboBox1->itemText(7), "ab 69");
}

TEST_F(SettingsDialogTest, TheSequenceTimerRunsWhenStartedWithParametersAndAutomatic) {
  struct Case {
    QStringList params;
    bool automatic, timer;
  };
  for (const Case& c : {Case{{"/p"}, true, true}, Case{{"/p"}, false, false}, Case{{}, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.params.size() << c.automatic);
    ASSERT_TRUE(RunStartSteps(dir.file("osmara"), c.params));
    Config().Automatisch = c.automatic;
    TMainform main;
    TFEinstel settings(&main);
    EXPECT_EQ(main.Timer1->isActive(), c.timer);
    EXPECT_EQ(main.SpeedButton1->isEnabled(), !c.automatic);
  }
}

TEST_F(SettingsDialogTest, PrinterFontFromTheFontDialog) {
  Start("osmara");
  Config().FontName = "Courier New";
  Config().FontSize = 10;
  Show();
  const auto savedChooser = TFEinstel::ChooseFont();
  int asked = 0;
  bool confirm = false;
  TFEinstel::ChooseFont() = [&](QWidget*, QFont& font) {
    ++asked;
    EXPECT_EQ(font.pointSize(), 12);  // preset from the two fields
    if (confirm) font = QFont("Liberation Serif", 14);
    return confirm;
  };
  // A size that is no whole number: the system's conversion error, no font dialog.
  dialog->Efontsize->setText("zehn");
  dialog->BBFontSelect->click();
  EXPECT_EQ(asked, 0);
  ASSERT_EQ(rec.messages.size(), 1);
  EXPECT_EQ(rec.messages[0].type, platform::MsgType::Error);
  EXPECT_EQ(Config().FontSize, 10);
  // Cancelled: the fields stay, the settings take the font the dialog was preset with.
  dialog->Efontsize->setText("12");
  dialog->BBFontSelect->click();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(dialog->EFontName->text(), "Courier New");
  EXPECT_EQ(Config().FontSize, 12);
  // Confirmed: fields and settings show the chosen font.
  confirm = true;
  dialog->BBFontSelect->click();
  EXPECT_EQ(dialog->EFontName->text(), "Liberation Serif");
  EXPECT_EQ(dialog->Efontsize->text(), "14");
  EXPECT_EQ(Config().FontName, "Liberation Serif");
  EXPECT_EQ(Config().FontSize, 14);
  TFEinstel::ChooseFont() = savedChooser;
  EXPECT_EQ(rec.messages.size(), 1);
}

TEST_F(SettingsDialogTest, StationsOfTheSequenceFromTheSelectionFile) {
  // No file: an empty list and no question.
  Start("osmara", {"/p"});
  Show();
  dialog->PageControl1->setCurrentIndex(TFEinstel::PageSequence);
  EXPECT_EQ(dialog->OvcLB->count(), 0);
  EXPECT_TRUE(rec.messages.isEmpty());
  // The file in any letter case, Windows-1252, one station a line; blank lines skipped.
  const QByteArray file = "Helgoland\r\nL\xFC" "beck\r\n\r\nArkona\r\n";
  dir.write("aktselect.txt", file);
  Start("osmara", {"/p"});
  Show();
  dialog->PageControl1->setCurrentIndex(TFEinstel::PageSequence);
  ASSERT_EQ(dialog->OvcLB->count(), 3);
  EXPECT_EQ(dialog->OvcLB->item(1)->text(), QString::fromUtf8("Lübeck"));
  // A double click takes a station out of the list, not out of the file.
  const QRect second = dialog->OvcLB->visualItemRect(dialog->OvcLB->item(1));
  QTest::mouseClick(dialog->OvcLB->viewport(), Qt::LeftButton, {}, second.center());  // the view wants a press first
  QTest::mouseDClick(dialog->OvcLB->viewport(), Qt::LeftButton, {}, second.center());
  ASSERT_EQ(dialog->OvcLB->count(), 2);
  EXPECT_EQ(dialog->OvcLB->item(1)->text(), "Arkona");
  EXPECT_EQ(ReadFile(dir.file("aktselect.txt")), file);
}

// "Wahl der DFÜ" opens the transfer window in entry-choice mode; the entry chosen there becomes
// "DFÜ Eintrag" and "Device".
TEST_F(SettingsDialogTest, ChoosingTheDialUpEntryInThePhonebookWindow) {
  Start("osmara");
  Config().Devicenr = 2;
  Config().Device = "LAN/DSL";
  Config().DfueEintrag.clear();
  const auto savedFactory = platform::DialUpFactory();
  platform::DialUpFactory() = [] {
    auto d = std::make_unique<platform::ScriptedDialUp>();
    d->entries = {"marvek", "t-isdn"};
    return std::unique_ptr<platform::DialUp>(std::move(d));
  };
  Show();
  QString status;
  bool phonebookMode = false;
  QTimer::singleShot(0, [&] {
    auto* window = qobject_cast<TIFtpDfue*>(QApplication::activeModalWidget());
    if (!window) return;
    QCoreApplication::processEvents();
    status = window->StatusText();
    phonebookMode = window->findChild<QMenu*>("DFEintrag1")->isEnabled();
    window->findChild<QComboBox*>("Entryselect")->setCurrentIndex(1);
    window->findChild<QAction*>("Beenden1")->trigger();
  });
  dialog->RGVerbindung->Button(3)->click();
  platform::DialUpFactory() = savedFactory;
  EXPECT_TRUE(phonebookMode);
  EXPECT_EQ(status, "Wahl/Bearbeiten des DFÜ Eintrags");
  EXPECT_EQ(Config().DfueEintrag, "t-isdn");
  EXPECT_EQ(Config().Device, "t-isdn");
  EXPECT_EQ(Config().Devicenr, 1);
  EXPECT_EQ(dialog->RGVerbindung->ItemIndex(), 2);
  EXPECT_EQ(dialog->StatusBar1->text(), "Verbindung über: t-isdn");
}
