// The transfer dialog's dial-up parts with a scripted dial-up service: the phonebook entry combo
// box, the entry-choice mode with its phonebook menu, and dialling from the menu.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "access/transfer_dialog.h"
#include "base/settings.h"
#include "base/translation.h"
#include "platform/dialogs.h"
#include "support/test_env.h"

using platform::ScriptedDialUp;

namespace {

// Runs the transfer dialog TIFtpDfue against a ScriptedDialUp that SetUp installs through
// platform::DialUpFactory. Each service the factory builds lists every name in entries and gives
// each one the same number and group. The factory lambda captures this, so a test can change
// entries before it builds the dialog. It also stores the new service in dial, where tests read
// the recorded dials and calls. RecordingDialogs takes the message boxes for the fixture's
// lifetime. saved_ and savedForm_ are captured at construction, before SetUp and the tests replace
// the factory and the entry form, and TearDown puts both back.
class DialUpDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetActiveLanguage(Language::English);
    ResetConfig();
    // The lambda reads entries only when it is called, not when it is installed, so clearing
    // entries before constructing the dialog gives an empty phonebook.
    platform::DialUpFactory() = [this] {
      auto d = std::make_unique<ScriptedDialUp>();
      d->entries = entries;
      // The third field is left empty, and the edit test relies on every stored entry reporting
      // the number 0401234.
      for (const QString& e : entries) d->phonebook[e] = {"0401234", "gruppe", ""};
      // dial does not own the service; ownership leaves with the returned unique_ptr.
      dial = d.get();
      return std::unique_ptr<platform::DialUp>(std::move(d));
    };
  }
  void TearDown() override {
    platform::DialUpFactory() = saved_;
    TIFtpDfue::EntryForm() = savedForm_;
  }
  // automatic is false, so nothing is dialled on show: the cancel test sets it to true and expects
  // a dial straight after show, while the manual test dials from the menu.
  TransferOptions Options() const {
    TransferOptions o;
    o.connectionKind = 1;
    o.automatic = false;
    o.dialNumber = "0401234";
    o.dialDelayMs = 0;
    return o;
  }
  // findChild returns nullptr if no action has this object name, and triggering that would crash
  // rather than fail.
  static QAction* Action(QWidget& w, const char* name) { return w.findChild<QAction*>(name); }
  static void Settle() {
    // Several passes let work that show() queues, and events posted by that work, run before the
    // assertions.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  // The order matters: the first name becomes the combo's current entry and Config().DfueEintrag.
  QStringList entries{"marvek", "t-isdn", "work"};
  ScriptedDialUp* dial = nullptr;
  platform::RecordingDialogs rec;
  platform::ScopedDialogs scope{&rec};
  std::function<std::unique_ptr<platform::DialUp>()> saved_ = platform::DialUpFactory();
  std::function<bool(QWidget*, bool, QString&, platform::DialEntry&)> savedForm_ = TIFtpDfue::EntryForm();
};

}  // namespace

TEST_F(DialUpDialogTest, EntryChoiceModeChoosesCreatesEditsAndDeletes) {
  TIFtpDfue dialog({}, QString(), Options());
  // The mode is set before show, so the dialog opens in phonebook mode rather than in transfer
  // mode.
  dialog.SetEntryChoiceMode(true);
  dialog.show();
  Settle();
  auto* combo = dialog.findChild<QComboBox*>("Entryselect");
  ASSERT_TRUE(combo);
  EXPECT_TRUE(combo->isVisible());
  EXPECT_TRUE(dialog.findChild<QLabel*>("Label4")->isVisible());
  EXPECT_FALSE(dialog.findChild<QLabel*>("Label1")->isVisible());
  EXPECT_FALSE(dialog.findChild<QProgressBar*>("OvcMeter1")->isVisible());
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->currentText(), "marvek");
  EXPECT_EQ(Config().DfueEintrag, "marvek");
  EXPECT_EQ(dialog.StatusText(), "Select/edit phonebook entry");
  EXPECT_FALSE(dialog.findChild<QMenu*>("Call1")->isEnabled());
  EXPECT_FALSE(dialog.findChild<QMenu*>("FTP1")->isEnabled());
  EXPECT_FALSE(Action(dialog, "Abbrechen1")->isEnabled());
  EXPECT_TRUE(dialog.findChild<QMenu*>("DFEintrag1")->isEnabled());
  EXPECT_TRUE(dial->dials.empty());

  // Index 2 is "work"; choosing it also stores it in the settings, and the later edit and delete
  // act on it.
  combo->setCurrentIndex(2);
  EXPECT_EQ(Config().DfueEintrag, "work");

  // New entry: the form's values go to the phonebook, which is listed again.
  TIFtpDfue::EntryForm() = [](QWidget*, bool isNew, QString& name, platform::DialEntry& e) {
    EXPECT_TRUE(isNew);
    name = "neu";
    e = {"0409999", "gruppe", "/dev/ttyUSB0"};
    return true;
  };
  Action(dialog, "NeuerEintrag1")->trigger();
  // The recorded call joins name, number and group with '|'; the third form field is not part of
  // it.
  EXPECT_TRUE(dial->calls.contains("CreateEntry neu|0409999|gruppe"));
  EXPECT_EQ(combo->count(), 4);
  // Edit: the form opens with the stored values of the entry named.
  TIFtpDfue::EntryForm() = [](QWidget*, bool isNew, QString& name, platform::DialEntry& e) {
    EXPECT_FALSE(isNew);
    // The combo still has "work" as its current entry after it was relisted with "neu" added.
    EXPECT_EQ(name, "work");
    EXPECT_EQ(e.phoneNumber, "0401234");
    e.phoneNumber = "0405555";
    return true;
  };
  Action(dialog, "Eintragbearbeiten1")->trigger();
  EXPECT_TRUE(dial->calls.contains("EditEntry work|0405555|gruppe"));
  // Deleting opens no form and acts on the same current entry.
  Action(dialog, "Eintraglschen1")->trigger();
  EXPECT_TRUE(dial->calls.contains("DeleteEntry work"));
  // On failure the recorded message texts are printed, joined by '|'.
  EXPECT_TRUE(rec.messages.isEmpty()) << rec.texts().join('|').toStdString();

  Action(dialog, "Beenden1")->trigger();
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DialUpDialogTest, AnEmptyPhonebookReports623OnEditAndDelete) {
  // Cleared before the dialog is built, so the factory's service gets no entries.
  entries.clear();
  TIFtpDfue dialog({}, QString(), Options());
  dialog.SetEntryChoiceMode(true);
  dialog.show();
  Settle();
  EXPECT_EQ(dialog.findChild<QComboBox*>("Entryselect")->count(), 0);
  EXPECT_EQ(dialog.StatusText(), "Select/edit phonebook entry");
  // With no entry current, edit and delete must not reach the form; the lambda fails the test if
  // they do.
  TIFtpDfue::EntryForm() = [](QWidget*, bool, QString&, platform::DialEntry&) {
    ADD_FAILURE() << "no form for an unnamed entry";
    return false;
  };
  Action(dialog, "Eintragbearbeiten1")->trigger();
  Action(dialog, "Eintraglschen1")->trigger();
  // Exactly one message each for edit and delete, both plain messages with the same text.
  ASSERT_EQ(rec.messages.size(), 2);
  for (const auto& m : rec.messages) {
    EXPECT_EQ(m.text, "The phonebook entry for this connection cannot be found.");
    EXPECT_EQ(m.type, platform::MsgType::Plain);
  }
  // The window's close ends the mode.
  dialog.close();
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DialUpDialogTest, ManualDiallingFromTheMenu) {
  // Not in entry-choice mode and not automatic, so the dialog waits for a manual dial.
  TIFtpDfue dialog({"a.zip"}, "a.zip", Options());
  dialog.show();
  Settle();
  EXPECT_TRUE(dialog.findChild<QComboBox*>("Entryselect")->isVisible());
  EXPECT_TRUE(dialog.findChild<QMenu*>("Call1")->isEnabled());
  EXPECT_FALSE(dialog.findChild<QMenu*>("DFEintrag1")->isEnabled());
  EXPECT_EQ(dialog.StatusText(), "Connect manually");
  // The label shows Options().dialNumber after a leading space.
  EXPECT_EQ(dialog.findChild<QLabel*>("Label1")->text(), " Connecting to: 0401234");
  // The script sends a status event and then a connected event.
  dial->dialEvents = {{ScriptedDialUp::Event::Status, 0}, {ScriptedDialUp::Event::Connected, 0}};
  Action(dialog, "Waehlen")->trigger();
  // The connection arrives through the event loop, so this polls up to 50 times at 10 ms
  // intervals, about half a second.
  for (int i = 0; i < 50 && !dialog.Session().DialConnected; ++i) QTest::qWait(10);
  EXPECT_TRUE(dialog.Session().DialConnected);
  EXPECT_EQ(dialog.StatusText(), "Now: click <FTP | Login>");
  ASSERT_EQ(dial->dials.size(), 1u);
  // The dial used the combo's current entry, the first name in entries.
  EXPECT_EQ(dial->dials[0].entryName, "marvek");
  Action(dialog, "Hangup1")->trigger();
  EXPECT_TRUE(dial->calls.contains("HangUp"));
  EXPECT_EQ(dialog.StatusText(), "RAS/DFÜ disconnected");
}

// Cancel while dialling hangs up; the line never came up, so the window stays until the user
// closes it, which gives the cancel result.
TEST_F(DialUpDialogTest, CancelWhileDiallingThenTheWindowsClose) {
  TransferOptions o = Options();
  o.automatic = true;
  TIFtpDfue dialog({"a.zip"}, "a.zip", o);
  dialog.show();
  Settle();
  ASSERT_EQ(dial->dials.size(), 1u);
  QTest::keyClick(&dialog, Qt::Key_Escape);  // cancels like the menu
  Settle();
  EXPECT_TRUE(dial->calls.contains("HangUp"));
  EXPECT_TRUE(dialog.isVisible());
  dialog.close();
  EXPECT_FALSE(dialog.isVisible());
  // Both results are checked: the dialog's own TransferResult and the QDialog result Rejected.
  EXPECT_EQ(dialog.TransferResult(), 2);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}
