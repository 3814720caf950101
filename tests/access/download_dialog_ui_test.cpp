// The download dialog as the user drives it: the selection and its name, the confirmations, the
// checks before a fetch, and Start fetching a package from the fault-injecting FTP service through
// the transfer dialog and unpacking it.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <QPushButton>
#include <QProgressBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <gtest/gtest.h>

#include "access/download_dialog.h"
#include "access/ftp_fixture.h"
#include "access/unpack_fixture.h"
#include "app/startup.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "support/test_env.h"

namespace {

// Tests the download dialog TFmailer over a known configuration. Start runs the program's start
// steps for a named executable in a temp dir, sets the language and login settings, and opens a
// fresh dialog; a later call replaces the previous dialog. DownloadHooks().runTransfer is replaced
// so a click on Start records each request list and name in transfers and returns transferResult
// instead of fetching. Only a test that clears the hook reaches the real transfer dialog. rec
// takes the message boxes and supplies queued answers. TearDown destroys the dialog before it
// resets the hooks.
class DownloadDialogTest : public ::testing::Test {
 protected:
  void Start(const QString& exe) {
    // An ASSERT in a void helper returns from Start only; the test itself goes on with dialog
    // unchanged.
    ASSERT_TRUE(RunStartSteps(dir.file(exe), {}));
    // Set after the start steps, so the German texts below are the ones shown.
    SetActiveLanguage(Language::German);
    Config().GruppenName = "gruppe";
    Config().GruppenPw = "gpw";
    // The account name matches the fault server; the FTP test takes the password from the running
    // server.
    Config().FtpName = FaultFtpServer::kFtpName;
    Config().FtpPw = "secret";
    Config().Devicenr = 2;
    Config().FtpAutomatisch = true;
    // Hooks are reset on each Start, so a hook a case sets, such as unpack.loadForecasts, does not
    // carry over into the next case.
    DownloadHooks() = {};
    // Each entry is the request list joined by commas, a space, and the name, e.g. "SFMainN.zip
    // SFMainN.zip".
    DownloadHooks().runTransfer = [this](TFmailer&, const QStringList& request, const QString& name) {
      transfers << request.join(',') + " " + name;
      // Tests set transferResult to 2 to make the transfer fail; the default is 1.
      return transferResult;
    };
    dialog = std::make_unique<TFmailer>();
    dialog->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    dialog.reset();
    DownloadHooks() = {};
  }
  QString DataFile(const QString& name) const { return App().DataDir + name; }

  TempDir dir;
  platform::RecordingDialogs rec;
  platform::ScopedDialogs scope{&rec};
  std::unique_ptr<TFmailer> dialog;
  QStringList transfers;
  int transferResult = 1;
};

TEST_F(DownloadDialogTest, ChartsAfterWestForecastsDropThePart) {
  Start("osmara");
  // The western part switches the package to forecasts with the part letter in the name:
  // SFVhsNw.zip.
  dialog->OvcSpinnerClick(TFmailer::SpinLeft);
  EXPECT_TRUE(dialog->PackageButton(kRBVhs)->isChecked());  // a part means forecasts
  EXPECT_EQ(dialog->PackageFileName(), "SFVhsNw.zip");
  EXPECT_EQ(dialog->StatusPanel(0), "Nordeuropa/Westteil");
  // Choosing charts drops the part: the name loses the "w", and the panel, stored package name and
  // title cover both halves.
  dialog->PackageButton(kRBMap)->click();
  EXPECT_EQ(dialog->PackageFileName(), "SFMapN.zip");
  EXPECT_EQ(dialog->RequestList(), QStringList{"SFMapN.zip"});
  EXPECT_EQ(Config().Paketname, "Karten/N");
  EXPECT_EQ(dialog->StatusPanel(0), "Nordeuropa/Ost & West");
  EXPECT_EQ(dialog->windowTitle(), "Marvek Datenzugang Nordeuropa/Ost & West");
  // The panel is wide enough for its whole text.
  QCoreApplication::processEvents();
  // The panel is found by its text, and its width must be at least its size hint.
  for (QLabel* panel : dialog->findChild<QStatusBar*>("StatusBar1")->findChildren<QLabel*>())
    if (panel->text() == dialog->StatusPanel(0)) EXPECT_GE(panel->width(), panel->sizeHint().width());
  EXPECT_EQ(dialog->MemoText(), "Analyse und Vorhersagekarten");
  // SpinDown changes the region letter in the chart name from N to S.
  dialog->OvcSpinnerClick(TFmailer::SpinDown);
  EXPECT_EQ(dialog->PackageFileName(), "SFMapS.zip");
}

TEST_F(DownloadDialogTest, DelmarAsksBeforeChoosingAPart) {
  Start("delmar");
  // The login name is part of the package name: kx1234 gives kx1234.zip.
  Config().LoginName = "kx1234";
  dialog->BuildPackageName();
  EXPECT_EQ(dialog->PackageFileName(), "kx1234.zip");
  // Cancelling the confirmation leaves the part letter empty and the package name unchanged.
  rec.answers = {platform::mbCancel};
  dialog->OvcSpinnerClick(TFmailer::SpinLeft);
  // The confirmation is identified by the first 30 characters of the translated string STR28.
  EXPECT_EQ(rec.texts().value(0).left(30), GetUserString("TFmailer", "STR28").left(30));
  EXPECT_EQ(Config().EastWest, "");
  EXPECT_EQ(dialog->PackageFileName(), "kx1234.zip");
  // Confirming sets EastWest to "w", which is appended: kx1234w.zip.
  rec.answers = {platform::mbOK};
  dialog->OvcSpinnerClick(TFmailer::SpinLeft);
  EXPECT_EQ(Config().EastWest, "w");
  EXPECT_EQ(dialog->PackageFileName(), "kx1234w.zip");
  // Forecasts replace the leading "k" with "v" and keep the part: vx1234w.zip.
  dialog->PackageButton(kRBVhs)->click();
  EXPECT_EQ(dialog->PackageFileName(), "vx1234w.zip");
}

TEST_F(DownloadDialogTest, StartChecksBeforeAnyTransfer) {
  struct Case {
    const char* exe;
    const char* missing;  // the login setting left empty
    const char* message;
  } cases[] = {
      {"osmara", "FTP Pw",
       "Passwort und User Id müssen angegeben werden. Prüfen Sie die Einsetllungen unter:Konfig|Server|Login "
       "data/FTP Server Marvek"},
      {"osmara", "Gruppen Name",
       "Passwort und User Id müssen angegeben werden. Prüfen Sie die Einsetllungen unter:Konfig|Server|Login "
       "data/FTP Server Marvek"},
      // "Paket" 0: no area chosen (a first start without settings file takes area 1).
      {"vantis2002", "Paket", "Kein Gebiet/Region gewählt"},
  };
  // Each case starts afresh and then empties one setting.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exe + std::string(" ") + c.missing);
    Start(c.exe);
    if (QString(c.missing) == "FTP Pw") Config().FtpPw.clear();
    if (QString(c.missing) == "Gruppen Name") Config().GruppenName.clear();
    // The area number changes after the dialog has opened, so FormActivate runs before Start is
    // clicked.
    if (QString(c.missing) == "Paket") {
      Config().AreaNumber = 0;
      dialog->FormActivate();
    }
    // Messages from the start-up are dropped, so exactly one message, the check's own, is
    // expected.
    rec.messages.clear();
    dialog->StartButton()->click();
    EXPECT_EQ(rec.texts(), QStringList{QString::fromUtf8(c.message)});
    // A failed check starts no transfer, and it leaves Start enabled and the dialog open.
    EXPECT_TRUE(transfers.isEmpty());
    EXPECT_TRUE(dialog->StartButton()->isEnabled());
    EXPECT_TRUE(dialog->isVisible());
  }
}

TEST_F(DownloadDialogTest, HelpOpensTheProgramsHelpFile) {
  Start("osmara");
  QStringList opened;
  // SetHelpHandler returns the handler it replaces, which is put back straight after the click.
  const platform::HelpHandler previous =
      platform::SetHelpHandler([&](const QString& file, const QString&) { opened << file; });
  dialog->findChild<QPushButton*>("HelpBtn")->click();
  platform::SetHelpHandler(previous);
  // The path is ProgramDir followed by HelpFile.
  EXPECT_EQ(opened, QStringList{App().ProgramDir + App().HelpFile});
}

TEST_F(DownloadDialogTest, RestoreBackupFetchesNothing) {
  Start("osmara");
  WriteTestZip(App().BackupDir + "Osmara32.bck", {{"old.txt", "from the backup"}});
  dialog->BackupCheck()->setChecked(true);
  // With the backup box checked, Start restores the backup into the data folder instead of
  // fetching anything, and then unchecks the box.
  dialog->StartButton()->click();
  EXPECT_TRUE(transfers.isEmpty());
  EXPECT_EQ(ReadTestFile(DataFile("old.txt")), "from the backup");
  EXPECT_FALSE(dialog->BackupCheck()->isChecked());
  EXPECT_TRUE(dialog->StartButton()->isEnabled());
  EXPECT_TRUE(rec.messages.isEmpty()) << rec.texts().join('|').toStdString();
}

TEST_F(DownloadDialogTest, UnpackAgainUsesThePreviousPackageWithoutATransfer) {
  Start("osmara");
  // The package fetched last time: Start moves it to the backup folder, where unpacking finds it.
  WriteTestZip(DataFile("sfmainn.zip"), {{"again.txt", "unpacked again"}});
  // With the unpack box checked, Start unpacks the lower-case sfmainn.zip, while a fetch would
  // request SFMainN.zip.
  dialog->UnpackCheck()->setChecked(true);
  dialog->StartButton()->click();
  EXPECT_TRUE(transfers.isEmpty());
  EXPECT_EQ(ReadTestFile(DataFile("again.txt")), "unpacked again");
  // The box is cleared after use.
  EXPECT_FALSE(dialog->UnpackCheck()->isChecked());
}

TEST_F(DownloadDialogTest, TheForecastExportLeavesThePackageKindItSets) {
  struct Case {
    const char* exe;
    int chosen;           // the package chosen before the fetch
    const char* package;  // its file name
    // The package kind after the fetch; 0 means no package, and then no region shows.
    int kindAfter;
    const char* caption;  // what the caption ends in afterwards
  } cases[] = {
      // Torven keeps its area number, which is none: no region shows until a package is chosen.
      {"torven", kRBMain, "SFMainK.zip", 0, "Kein Gebiet/Region gewählt"},
      // Vantis goes on with its total package, the area's forecasts.
      {"vantis2002", kRBMap, "sfbmap.zip", kRBMain, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exe);
    Start(c.exe);
    Config().DatenExport = 2;
    // DatenExport 2 together with a loadForecasts hook that returns false is the setup under which
    // the package kind is checked afterwards.
    DownloadHooks().unpack.loadForecasts = [] { return false; };
    dialog->PackageButton(c.chosen)->click();
    ASSERT_EQ(dialog->PackageFileName(), c.package);
    // The zip is written under the chosen package's exact file name.
    WriteTestZip(DataFile(c.package), {{"data.txt", "unpacked"}});
    dialog->UnpackCheck()->setChecked(true);
    dialog->StartButton()->click();
    EXPECT_EQ(ReadTestFile(DataFile("data.txt")), "unpacked");
    EXPECT_EQ(dialog->PackageKind(), c.kindAfter);
    if (c.caption) EXPECT_TRUE(dialog->windowTitle().endsWith(QString::fromUtf8(c.caption))) << dialog->windowTitle();
    else EXPECT_FALSE(dialog->windowTitle().endsWith(QString::fromUtf8("Kein Gebiet/Region gewählt")));
    // When a kind is set, its button is checked and the file name changes from the one just
    // unpacked.
    if (c.kindAfter > 0) {
      EXPECT_TRUE(dialog->PackageButton(c.kindAfter)->isChecked());
      EXPECT_NE(dialog->PackageFileName(), c.package);
    }
    // Destroyed before the next case's Start builds a new dialog.
    dialog.reset();
  }
}

TEST_F(DownloadDialogTest, StartIsNotTakenAgainWhileItUnpacks) {
  Start("osmara");
  // A 4 MiB member (4 << 20 = 4194304 bytes) lets the second click arrive before the gauge is
  // full.
  WriteTestZip(DataFile("sfmainn.zip"), {{"big.vhn", QByteArray(4 << 20, 'v')}, {"small.txt", "s"}});
  dialog->UnpackCheck()->setChecked(true);
  auto* gauge = dialog->findChild<QProgressBar*>("Gauge1");
  auto* label = dialog->findChild<QLabel*>("Label3");
  ASSERT_TRUE(gauge && label);
  // A second click arriving while the progress display lets events through; it also sees the
  // gauge and its label as they are while the package is unpacked.
  int clicksTaken = 0;
  QString shown;
  // A zero timer fires only when the event loop next runs, which is inside the first click while
  // the progress display handles events.
  QTimer::singleShot(0, dialog.get(), [&] {
    // clicksTaken counts a second click that Start would accept; 0 means Start was disabled while
    // unpacking.
    if (dialog->StartButton()->isEnabled()) ++clicksTaken;
    shown = QStringLiteral("%1 %2").arg(gauge->isVisible() ? label->text() : "hidden").arg(gauge->value() < 100 ? "moving" : "full");
    dialog->StartButton()->click();
  });
  // click() is synchronous: it returns after unpacking, and the timer has run by then.
  dialog->StartButton()->click();
  EXPECT_EQ(clicksTaken, 0);
  // The label reads "unzipp archiv" while the gauge stands below 100.
  EXPECT_EQ(shown, "unzipp archiv moving");
  EXPECT_FALSE(gauge->isVisible());
  EXPECT_FALSE(label->isVisible());
  EXPECT_TRUE(rec.messages.isEmpty()) << rec.texts().join('|').toStdString();
  // The large member arrives whole, 4 << 20 bytes.
  EXPECT_EQ(ReadTestFile(DataFile("big.vhn")).size(), 4 << 20);
  EXPECT_EQ(ReadTestFile(DataFile("small.txt")), "s");
  EXPECT_TRUE(dialog->StartButton()->isEnabled());
}

TEST_F(DownloadDialogTest, AFailedTransferIsNotUnpacked) {
  Start("osmara");
  WriteTestZip(DataFile("sfmainn.zip"), {{"kept.txt", "previous"}});
  // The hook reports 2, and the test expects a failed transfer.
  transferResult = 2;
  dialog->StartButton()->click();
  // One transfer, with the upper-case package name as both the request and the name.
  EXPECT_EQ(transfers, QStringList{"SFMainN.zip SFMainN.zip"});
  // Nothing is unpacked, so the old package's file does not appear in the data folder.
  EXPECT_FALSE(QFile::exists(DataFile("kept.txt")));
  // The previous package waits in the backup folder.
  EXPECT_EQ(TestZipNames(App().BackupDir + "sfmainn.zip"), QStringList{"kept.txt"});
  EXPECT_TRUE(dialog->StartButton()->isEnabled());
}

TEST_F(DownloadDialogTest, StartFetchesThroughTheTransferDialogAndUnpacks) {
  TempDir server;
  WriteTestZip(server.file("SFVhsNw.zip"), {{"fetched.txt", QByteArray(50000, 'x')}});
  const TestCertificate certificate;
  Start("osmara");
  // With no hook, Start opens the real transfer dialog and talks to the fault server.
  DownloadHooks().runTransfer = nullptr;  // the real transfer dialog
  dialog->OvcSpinnerClick(TFmailer::SpinLeft);
  ASSERT_EQ(dialog->PackageFileName(), "SFVhsNw.zip");
  // The padlock label stays hidden until a fetch has happened.
  EXPECT_FALSE(dialog->EncryptionLabel()->isVisible());  // no fetch yet
  // Both passes use the same dialog; fetched.txt is removed first, so each pass must unpack it
  // again.
  for (const bool tls : {false, true}) {
    SCOPED_TRACE(tls ? "over TLS" : "in the clear");
    QFile::remove(DataFile("fetched.txt"));
    // A new server for each pass, with a certificate only for TLS; it stops at the end of the
    // pass.
    FaultFtpServer ftp(server.path(), "none", tls ? &certificate : nullptr);
    ASSERT_GT(ftp.port(), 0);
    // Points the client at this pass's server for the rest of the pass.
    ScopedEnv host("OSMARA_FTP_HOST", ftp.host().toUtf8());
    Config().FtpPw = ftp.password();
    Config().FtpTlsCertificate = certificate.cert();
    dialog->StartButton()->click();
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.texts().join('|').toStdString();
    EXPECT_EQ(ReadTestFile(DataFile("fetched.txt")), QByteArray(50000, 'x'));
    // Both the local copy and the RETR command use the lower-case name, although the package name
    // is SFVhsNw.zip.
    EXPECT_TRUE(QFile::exists(DataFile("sfvhsnw.zip")));
    EXPECT_TRUE(ftp.commands().contains("RETR sfvhsnw.zip"));
    // The session's last command is QUIT.
    EXPECT_EQ(ftp.commands().value(ftp.commands().size() - 1), "QUIT");
    EXPECT_TRUE(dialog->StartButton()->isEnabled());
    EXPECT_TRUE(dialog->isVisible());
    // The dialog says what came, and how: the padlock stays after the transfer window has gone.
    EXPECT_TRUE(dialog->UnpackedLabel()->isVisible());
    EXPECT_EQ(dialog->UnpackedLabel()->text(), "sfvhsnw.zip: 1 Dateien entpackt: fetched.txt");
    EXPECT_TRUE(dialog->EncryptionLabel()->isVisible());
    // The padlock's tooltip tells the two passes apart.
    EXPECT_EQ(dialog->EncryptionLabel()->toolTip(), tls ? "Verschlüsselt (TLS)" : "Unverschlüsselt");
  }
}

TEST_F(DownloadDialogTest, UnpackedFilesAreNamedAndGoWithTheNextStart) {
  Start("osmara");
  std::vector<ZipMember> members;
  QStringList names;
  for (int i = 0; i < 40; ++i) {
    // Names run from 26121612.v00 to 26121612.v39, zero-padded to two decimal digits.
    names << QString("26121612.v%1").arg(i, 2, 10, QChar('0'));
    members.push_back({names.back(), "x"});
  }
  WriteTestZip(DataFile("sfmainn.zip"), members);
  dialog->UnpackCheck()->setChecked(true);
  dialog->StartButton()->click();
  QLabel* label = dialog->UnpackedLabel();
  ASSERT_TRUE(label->isVisible());
  // Many files: the first ones on the label, then "…"; all of them in its hint.
  EXPECT_TRUE(label->text().startsWith("sfmainn.zip: 40 Dateien entpackt: 26121612.v00, 26121612.v01")) << label->text().toStdString();
  EXPECT_TRUE(label->text().endsWith(", …")) << label->text().toStdString();
  // The tooltip lists all 40 names, one per line.
  EXPECT_EQ(label->toolTip(), names.join('\n'));
  // A transfer that brings nothing leaves no such line.
  transferResult = 2;
  dialog->StartButton()->click();
  // A failed transfer hides the line from the previous start.
  EXPECT_FALSE(label->isVisible());
}

TEST_F(DownloadDialogTest, OperatorInfoKeepsItsLinesAndHasAnOkButton) {
  Start("osmara");
  // A long line, used to check that the viewer neither wraps it nor cuts it off.
  const QByteArray line = "Sie sind mit dem Demo-Dienst verbunden. Alle Daten dieses Dienstes sind synthetisch";
  QFile f(InfoFileName());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // CRLF line endings and the byte 0xFC; the literal is split after "\xfc" so that the hex escape
  // does not take in the following "b".
  f.write(line + "\r\nerzeugt: ein Sturmtief zieht \xfc" "ber Nordsee und Ostsee.\r\n");
  f.close();
  QString text, okText;
  int longest = 0, viewport = 0;
  bool wraps = true;
  // InfotBtnClick shows a modal box with its own event loop; this timer fires inside that loop,
  // reads the box and clicks OK so the call returns.
  QTimer::singleShot(0, dialog.get(), [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(box);
    auto* memo = box->findChild<QPlainTextEdit*>();
    auto* buttons = box->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(memo && buttons);
    text = memo->toPlainText();
    wraps = memo->lineWrapMode() != QPlainTextEdit::NoWrap;
    // The width of the long line in the memo's own font, compared with the viewport below.
    longest = memo->fontMetrics().horizontalAdvance(QString::fromLatin1(line));
    viewport = memo->viewport()->width();
    okText = buttons->button(QDialogButtonBox::Ok)->text();
    buttons->button(QDialogButtonBox::Ok)->click();
  });
  dialog->InfotBtnClick();
  // The operator's own line breaks, the umlaut of the Windows code page, nothing wrapped, the
  // longest line in view, and a way out.
  EXPECT_EQ(text, QString::fromUtf8("%1\nerzeugt: ein Sturmtief zieht über Nordsee und Ostsee.\n").arg(QString::fromLatin1(line)));
  EXPECT_FALSE(wraps);
  EXPECT_GE(viewport, longest);
  EXPECT_EQ(okText, "OK");
}

TEST_F(DownloadDialogTest, TheDescriptionFollowsTheChosenPackage) {
  // The package kind kept from last time ("Paket") is the one described when the dialog opens.
  const struct {
    const char* exe;
    int kind;
    const char* memo;
  } cases[] = {
      {"osmara", kRBVhs, "Vorhersagen: Berichte und Stationsvorhersagen"},
      {"osmara", kRBMain, "Alle Daten: Berichte, Meldungen, Beobachtungen, Vorhersagen, Satellitenbild"},
      {"delmar", kRBMap, "Analyse und Vorhersagekarten"},
      {"kamber", kRBVhs, "Vorhersagen: Berichte und Stationsvorhersagen"},
      {"kamber", kRBMain, "Stationsvorhersagen und Karten"},
      {"torven", kRBSmall, "Letzte Meldungen, Wetterlage und Berichte"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exe);
    // The old dialog goes before the next program's start steps run.
    dialog.reset();
    TempDir fresh;
    ASSERT_TRUE(RunStartSteps(fresh.file(c.exe), {}));
    // The kind is set before the dialog is created, so the new dialog starts with it.
    Config().AreaNumber = c.kind;
    dialog = std::make_unique<TFmailer>();
    dialog->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->PackageButton(c.kind)->isChecked());
    EXPECT_EQ(dialog->MemoText(), QString::fromUtf8(c.memo));
  }
}

TEST_F(DownloadDialogTest, SolwinChartsAskForTheirHalfOnTheFirstClick) {
  Start("osmarsolwin");
  QCoreApplication::processEvents();
  // Drops the first-use hint that this program shows when the dialog opens.
  rec.messages.clear();
  QRadioButton* charts = dialog->PackageButton(kRBMap);
  ASSERT_TRUE(charts->isVisible());
  // A real mouse click at x 8 and half the height, inside the button.
  QTest::mouseClick(charts, Qt::LeftButton, {}, QPoint(8, charts->height() / 2));
  EXPECT_TRUE(charts->isChecked());
  // The first click checks charts, pops up the half menu and describes the analysis.
  EXPECT_TRUE(dialog->ChartHalfMenu()->isVisible());
  EXPECT_EQ(dialog->MemoText(), "Analyse");
  dialog->ChartHalfMenu()->findChild<QAction*>("N4Tage1")->trigger();
  // trigger() does not close the popup, so it is hidden by hand.
  dialog->ChartHalfMenu()->hide();
  // The chosen half gives the button text "Karten Süd" and the file SFAMap.zip.
  EXPECT_EQ(charts->text(), QString::fromUtf8("Karten Süd"));
  EXPECT_EQ(dialog->PackageFileName(), "SFAMap.zip");
  // An area chosen afterwards selects the total package, and the description says so.
  DownloadHooks().chooseArea = [](const QString&, const QString&, int) {
    Config().Paketname = "IJsselmeer";
    return 25;
  };
  // Enabled first, because a disabled label would not take the click.
  dialog->PartLabel(false)->setEnabled(true);
  QTest::mouseClick(dialog->PartLabel(false), Qt::LeftButton);  // "Westteil" opens the chooser
  EXPECT_EQ(dialog->AreaNumber(), 25);
  EXPECT_TRUE(dialog->PackageButton(kRBMain)->isChecked());
  EXPECT_EQ(dialog->MemoText(), "Stationsvorhersagen, 24 Std Vhs Karte, Berichte und Meldungen");
  // Area 25 gives the total package sfreg25.zip.
  EXPECT_EQ(dialog->PackageFileName(), "sfreg25.zip");
}

TEST_F(DownloadDialogTest, RegionLabelsAndArrowsAreThereToBeClicked) {
  const struct {
    const char* exe;
    bool starUsable;
  } cases[] = {{"osmara", true}, {"delmar", true}, {"kamber", false}, {"torven", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exe);
    dialog.reset();
    Start(c.exe);
    for (auto b : {TFmailer::SpinUp, TFmailer::SpinDown, TFmailer::SpinLeft, TFmailer::SpinRight, TFmailer::SpinCentre}) {
      // Every arrow button is at least 20 by 20 pixels.
      EXPECT_GE(dialog->StarButton(b)->width(), 20);
      EXPECT_GE(dialog->StarButton(b)->height(), 20);
    }
    Config().EastWest.clear();
    App().RegionLetter = "n";
    // OK is queued in case the click on the part label asks for confirmation.
    rec.answers = {platform::mbOK};
    QTest::mouseClick(dialog->PartLabel(true), Qt::LeftButton);  // "Ostteil"
    QTest::mouseClick(dialog->RegionLabel(true), Qt::LeftButton);  // "Südeuropa"
    // Where usable, the east part gives "e" and the region becomes "s"; otherwise both stay as
    // set.
    EXPECT_EQ(dialog->PartLetter(), c.starUsable ? "e" : "");
    EXPECT_EQ(App().RegionLetter, c.starUsable ? "s" : "n");
  }
}

// Records, for each message, whether the download dialog stood on the screen at that moment.
struct ScreenCheckingDialogs : platform::RecordingDialogs {
  QWidget* watched = nullptr;
  QStringList states;
  platform::MsgButton Message(const platform::MessageRequest& request) override {
    // A widget has no window handle before its first show, and that counts as "not shown".
    QWindow* w = watched ? watched->windowHandle() : nullptr;
    // "laid out" needs the width to reach the minimum size hint and KonfBtn to be visible.
    states << QString("%1 %2").arg(w && w->isVisible() ? "shown" : "not shown").arg(
                  watched && watched->width() >= watched->minimumSizeHint().width() &&
                          watched->findChild<QPushButton*>("KonfBtn")->isVisible()
                      ? "laid out"
                      : "empty");
    // Hands on to the base class, which records the message and gives the queued answer.
    return RecordingDialogs::Message(request);
  }
};

TEST(DownloadDialogFirstUse, TheFirstHintComesOverTheFinishedDialog) {
  for (const char* exe : {"osmarsolwin", "vantis2002"}) {
    SCOPED_TRACE(exe);
    TempDir dir;
    ScopedEnv windows("OSMARA_WINDOWS_DIR", dir.file("win").toUtf8());
    ASSERT_TRUE(RunStartSteps(dir.file(exe), {}));
    SetActiveLanguage(Language::German);
    // An empty package name is what makes the dialog show the first-use hint.
    ASSERT_TRUE(Config().Paketname.isEmpty());
    ScreenCheckingDialogs rec;
    platform::ScopedDialogs scope(&rec);
    TFmailer dialog;
    // Set before show, so the state of the dialog when the hint comes is what gets recorded.
    rec.watched = &dialog;
    dialog.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(rec.messages[0].text.startsWith("Zuerst Nord oder Süd"));
    // Exactly one hint, and by then the dialog is on screen and laid out.
    EXPECT_EQ(rec.states, QStringList{"shown laid out"});
  }
}

TEST_F(DownloadDialogTest, AnotherLanguageReachesEveryText) {
  // Vantis starts in English; Kamber and Solwin switch while the dialog is open.
  Start("vantis2002");
  // Both are set after Start, and the dialog is rebuilt, so it opens with the English texts and
  // this package name.
  Config().Paketname = "Skagerak";
  SetActiveLanguage(Language::English);
  dialog.reset();
  dialog = std::make_unique<TFmailer>();
  dialog->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog->windowTitle(), "Marvek data access Skagerak");
  EXPECT_EQ(dialog->MemoText(), "Point forecasts, maps and reports");

  dialog.reset();
  Start("kamber");
  // Switched while the dialog is open; the title and description follow without a rebuild.
  SetActiveLanguage(Language::English);
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog->windowTitle(), "Marvek data access Northern Europe/East & West");
  EXPECT_EQ(dialog->MemoText(), "Point forecasts and maps");
  // Every visible button is at least as wide as its English text needs.
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->isVisible()) {
      EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
    }

  dialog.reset();
  Start("osmarsolwin");
  Config().Paketname = "IJsselmeer";
  dialog->PackageButton(kRBMap)->click();
  // Chooses the same half as the N4Tage1 action above, giving SFAMap.zip.
  dialog->ChooseMapHalf(true);
  dialog->ChartHalfMenu()->hide();
  ASSERT_EQ(dialog->PackageFileName(), "SFAMap.zip");
  SetActiveLanguage(Language::English);
  // Only the word is translated; "Süd" stays as it was.
  EXPECT_EQ(dialog->PackageButton(kRBMap)->text(), QString::fromUtf8("Charts Süd"));
  EXPECT_EQ(dialog->MemoText(), "Analysis");
  // Rebuilding the name in English keeps the same file name.
  dialog->BuildPackageName();
  EXPECT_EQ(dialog->PackageFileName(), "SFAMap.zip");
  EXPECT_TRUE(dialog->windowTitle().startsWith("Marvek data access ")) << dialog->windowTitle().toStdString();
  // Put back to German at the end of the test.
  SetActiveLanguage(Language::German);
}

}  // namespace
