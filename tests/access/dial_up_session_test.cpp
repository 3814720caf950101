// The transfer over dial-up with a scripted dial-up service: naming the entry, what is dialled,
// the progress texts, the failures, hanging up, and a whole fetch from the fault-injecting FTP
// server once the line is up.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include "access/ftp_fixture.h"
#include "access/transfer_session.h"
#include "base/settings.h"
#include "base/translation.h"
#include "platform/dialogs.h"
#include "support/test_env.h"
#include "support/wait_for.h"

using platform::ScriptedDialUp;
using Ev = platform::ScriptedDialUp::Event;

namespace {

// Lets queued events run: the condition never holds, so WaitFor returns only once its limit of 50
// has passed.
void RunEvents() { WaitFor([] { return false; }, 50); }

class DialUpSessionTest : public ::testing::Test {
 protected:
  // Every test runs in English with reset settings, so the status texts compared below are
  // English; the dial-up factory is swapped here and put back in TearDown.
  void SetUp() override {
    SetActiveLanguage(Language::English);
    ResetConfig();
    saved_ = platform::DialUpFactory();
    // Every dialog gets a scripted dial-up service set up by `script`.
    platform::DialUpFactory() = [this] {
      auto d = std::make_unique<ScriptedDialUp>();
      // Each new service lists three entries and has stored data only for the first, including the
      // callback number the dial uses.
      d->entries = {"marvek", "t-isdn", "work"};
      d->stored["marvek"] = {"marvek", "999", "0815", "entry-user", "entry-pw", "dom"};
      // Lets a test see, after the session is gone, whether the service hung up when it was
      // destroyed.
      d->destroyedWithHangup = &destroyedWithHangup_;
      // script runs after these defaults, so a test can change entries, results, events, state or
      // availability of each service made.
      if (script) script(*d);
      // dial keeps a plain pointer to the latest service, while the unique_ptr itself goes to the
      // caller of the factory.
      dial = d.get();
      return std::unique_ptr<platform::DialUp>(std::move(d));
    };
    platform::SetDialogs(&dialogs_);
  }
  void TearDown() override {
    platform::SetDialogs(nullptr);
    platform::DialUpFactory() = saved_;
  }

  // Automatic dialling with close on and short waits: no dial delay, 20 ms before closing and 3
  // stall seconds, so whole sessions end within the test's waits.
  TransferOptions Options() const {
    TransferOptions o;
    o.connectionKind = 1;
    o.automatic = true;
    o.closeConnection = true;
    o.dialNumber = "0401234";
    o.dialEntry = "marvek";
    o.groupName = "gruppe";
    o.groupPassword = "geheim";
    o.ftpName = "demo";
    o.paketname = "Vorhersagen/N";
    o.partLetter = "w";
    o.dataDir = data_.path();
    o.stallSeconds = 3;
    o.closeDelayMs = 20;
    o.dialDelayMs = 0;
    return o;
  }

  std::function<void(ScriptedDialUp&)> script;
  ScriptedDialUp* dial = nullptr;
  bool destroyedWithHangup_ = false;
  platform::RecordingDialogs dialogs_;
  TempDir data_;
  std::function<std::unique_ptr<platform::DialUp>()> saved_;
};

// A dial that reports three status steps and then connects.
const std::deque<Ev> kDialsThrough = {{Ev::Status, 0}, {Ev::Status, 2}, {Ev::Status, 5}, {Ev::Connected, 0}};

}  // namespace

TEST_F(DialUpSessionTest, TheEntryNamed) {
  const struct {
    const char* setting;
    QStringList entries;
    const char* text;  // Entryselect's text and the status line
  } cases[] = {
      {"", {"marvek", "t-isdn", "work"}, "marvek"},   // empty: the first entry
      {"work", {"marvek", "t-isdn", "work"}, "work"},
      {"gone", {"marvek", "t-isdn", "work"}, "gone"},  // named even when the phonebook lost it
  };
  // The entry named by the setting is listed, shown and dialled; an empty setting picks the first
  // entry, and a name the phonebook lacks is kept as it is.
  for (const auto& c : cases) {
    script = [&](ScriptedDialUp& d) { d.entries = c.entries; };
    TransferOptions o = Options();
    o.dialEntry = c.setting;
    o.automatic = false;
    TransferSession s({"a.zip"}, "a.zip", o);
    s.Activate();
    EXPECT_EQ(s.entries, c.entries) << c.setting;
    EXPECT_EQ(s.entryText, c.text) << c.setting;
    EXPECT_EQ(dial->params.entryName, c.text) << c.setting;
    // Choosing another entry changes "DFÜ Eintrag" at once, also while typing.
    s.EntryselectChange("t-is");
    EXPECT_EQ(Config().DfueEintrag, "t-is");
    s.EntryselectChange("t-isdn");
    EXPECT_EQ(Config().DfueEintrag, "t-isdn");
    EXPECT_EQ(dial->params.entryName, "t-isdn");
  }
  // The entry that is gone: the dial fails with the error for a missing entry.
  script = [](ScriptedDialUp& d) { d.results["Dial"] = 623; };
  TransferOptions o = Options();
  o.dialEntry = "gone";
  TransferSession s({"a.zip"}, "a.zip", o);
  s.Activate();
  EXPECT_EQ(s.TransferResult, 2);
  EXPECT_EQ(s.status, "The phonebook entry for this connection cannot be found.");
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].type, platform::MsgType::Information);
  EXPECT_TRUE(WaitFor([&] { return s.finishedEmitted; }));
}

TEST_F(DialUpSessionTest, TheNumberAndLoginDialledAreTheSettingsAndTheCallbackTheEntrys) {
  // Only one status event is scripted, so the session stays dialling and the parameters of the
  // single dial can be checked.
  script = [](ScriptedDialUp& d) { d.dialEvents = {{Ev::Status, 0}}; };
  TransferSession s({"a.zip"}, "a.zip", Options());
  s.Activate();
  ASSERT_EQ(dial->dials.size(), 1u);
  const platform::DialParams& p = dial->dials[0];
  EXPECT_EQ(p.entryName, "marvek");
  EXPECT_EQ(p.phoneNumber, "0401234");
  EXPECT_EQ(p.userName, "gruppe");
  EXPECT_EQ(p.password, "geheim");
  // Number, user and password come from the options; the domain stays empty though the stored
  // entry has one, while the callback number is the stored entry's.
  EXPECT_EQ(p.domain, "");
  EXPECT_EQ(p.callbackNumber, "0815");
  EXPECT_EQ(s.label1, " Connecting to: 0401234");
  // A second dial from the menu uses the same, even after the entry was read again.
  s.ReadDialParams();
  s.DialUp();
  ASSERT_EQ(dial->dials.size(), 2u);
  EXPECT_EQ(dial->dials[1].phoneNumber, "0401234");
  EXPECT_EQ(dial->dials[1].userName, "gruppe");
}

TEST_F(DialUpSessionTest, ProgressTexts) {
  const struct {
    int state;
    const char* text;
  } cases[] = {
      {0, "Open port"},     {1, "Port opened"},         {2, "Connect Device"}, {3, "All devices Connected"},
      {4, "All devices connected"},  // the component's own text, not STR27
      {5, "Authenticate"},  {14, "Authenticated"},      {18, "Network settings received"},
      {17, "Dial-up state 17"},
  };
  // Each case scripts one status event; once events have run, the status must read that state's
  // text, and a state without its own text shows a generic text with its number.
  for (const auto& c : cases) {
    script = [&](ScriptedDialUp& d) { d.dialEvents = {{Ev::Status, c.state}}; };
    TransferSession s({"a.zip"}, "a.zip", Options());
    s.Activate();
    RunEvents();
    EXPECT_EQ(s.status, c.text) << c.state;
  }
}

TEST_F(DialUpSessionTest, ManualDialling) {
  script = [](ScriptedDialUp& d) { d.dialEvents = kDialsThrough; };
  TransferOptions o = Options();
  o.automatic = false;
  TransferSession s({"a.zip"}, "a.zip", o);
  // In manual mode activation dials nothing; it shows the number and asks the user to connect by
  // hand.
  s.Activate();
  EXPECT_EQ(s.label1, " Connecting to: 0401234");
  EXPECT_EQ(s.status, "Connect manually");
  EXPECT_TRUE(dial->dials.empty());
  s.DialUp();  // menu "Wählen"
  ASSERT_TRUE(WaitFor([&] { return s.DialConnected; }));
  EXPECT_EQ(s.status, "Now: click <FTP | Login>");
  EXPECT_EQ(s.label1, "Connected with: 0401234");
  EXPECT_FALSE(s.Busy());  // no login starts by itself
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  // The line drops: STR6 and the dialog closes.
  Q_EMIT dial->disconnected();
  EXPECT_EQ(s.status, "RAS/DFÜ disconnected");
  EXPECT_TRUE(WaitFor([&] { return s.finishedEmitted; }));
}

TEST_F(DialUpSessionTest, FailuresOfTheDial) {
  const struct {
    const char* what;
    int startResult;
    std::deque<Ev> events;
    const char* status;
  } cases[] = {
      {"refused login", 0, {{Ev::Status, 5}, {Ev::Error, 691}, {Ev::Disconnected, 0}},
       "Access was denied: user name or password is not valid on the access server."},
      {"cannot start", 711, {}, "Dial-up networking (pppd, pon, poff) cannot be started."},
      {"unknown code", 0, {{Ev::Error, 999}}, "Dial-up error 999"},
  };
  // Every failure ends with result 2 and the status text repeated in exactly one information
  // message; in the cannot-start case the Dial call fails at once and no event is scripted.
  for (const auto& c : cases) {
    dialogs_.messages.clear();
    script = [&](ScriptedDialUp& d) {
      d.results["Dial"] = c.startResult;
      d.dialEvents = c.events;
    };
    TransferSession s({"a.zip"}, "a.zip", Options());
    int result = 0;
    QObject::connect(&s, &TransferSession::finished, [&](int r) { result = r; });
    s.Activate();
    ASSERT_TRUE(WaitFor([&] { return result != 0; })) << c.what;
    EXPECT_EQ(result, 2) << c.what;
    EXPECT_EQ(s.status, c.status) << c.what;
    ASSERT_EQ(dialogs_.messages.size(), 1) << c.what;
    EXPECT_EQ(dialogs_.messages[0].text, c.status) << c.what;
    EXPECT_EQ(dialogs_.messages[0].type, platform::MsgType::Information) << c.what;
  }
}

TEST_F(DialUpSessionTest, NoDialUpOnTheSystemStartsNothingAndCancelCloses) {
  // With no dial-up available the phonebook is never read, and Cancel closes without hanging up.
  script = [](ScriptedDialUp& d) { d.available = false; };
  TransferSession s({"a.zip"}, "a.zip", Options());
  s.Activate();
  EXPECT_TRUE(dial->dials.empty());
  EXPECT_FALSE(dial->calls.contains("ListEntries"));
  s.Cancel();
  EXPECT_FALSE(dial->calls.contains("HangUp"));
  EXPECT_TRUE(WaitFor([&] { return s.finishedEmitted; }));
  EXPECT_EQ(s.TransferResult, 2);
}

TEST_F(DialUpSessionTest, CancelWhileDiallingHangsUpAndLeavesTheDialogOpen) {
  script = [](ScriptedDialUp& d) { d.dialEvents = {{Ev::Status, 0}}; };
  TransferSession s({"a.zip"}, "a.zip", Options());
  s.Activate();
  // Events run first so that the dial is under way when Cancel comes.
  RunEvents();
  s.Cancel();
  EXPECT_TRUE(dial->calls.contains("HangUp"));
  EXPECT_TRUE(s.cancelRequested);
  RunEvents();
  // The hang-up's "disconnected" passes: no line of ours was up.
  EXPECT_FALSE(s.finishedEmitted);
  // The result is already 2 though no finished signal was sent, so the dialog stays open.
  EXPECT_EQ(s.TransferResult, 2);
}

TEST_F(DialUpSessionTest, ALineAlreadyUpIsUsed) {
  // With a line already up nothing is dialled; the first call on the service asks for the connect
  // state with an empty name.
  script = [](ScriptedDialUp& d) { d.state = platform::kStateConnected; };
  TransferOptions o = Options();
  o.host = "";  // no server to reach: the login cannot start
  TransferSession s({"a.zip"}, "a.zip", o);
  s.Activate();
  EXPECT_TRUE(dial->dials.empty());
  EXPECT_EQ(dial->calls.value(0), "ConnectState ");  // any dial-up line counts
  EXPECT_EQ(s.label1, "Connected with: 0401234");
  EXPECT_EQ(s.entryText, "marvek");
  // The login was tried at once; it could not start, so the line is hung up and the dialog closes.
  EXPECT_TRUE(dialogs_.texts().contains("Login failed"));
  EXPECT_TRUE(dial->calls.contains("HangUp"));
  EXPECT_TRUE(WaitFor([&] { return s.finishedEmitted; }));
}

// A whole fetch over the dial-up line, with "Close Connection" on and off.
TEST_F(DialUpSessionTest, FetchOverTheLineAndHangUpOnClose) {
  // A 50000-byte package on the fault-injecting server, with fault mode none, is fetched once with
  // "Close Connection" on and once with it off.
  TempDir server;
  const QByteArray package(50000, 'x');
  server.write("SFVhsNw.zip", package);
  FaultFtpServer ftp(server.path(), "none");
  ASSERT_GT(ftp.port(), 0);
  for (bool closeConnection : {true, false}) {
    destroyedWithHangup_ = false;
    // The file is stored under its lower-case name and removed before each run, so the content
    // check sees only this run's download.
    QFile::remove(data_.file("sfvhsnw.zip"));
    script = [](ScriptedDialUp& d) { d.dialEvents = kDialsThrough; };
    TransferOptions o = Options();
    o.closeConnection = closeConnection;
    o.host = ftp.host();
    o.ftpName = FaultFtpServer::kFtpName;
    o.ftpPassword = ftp.password();
    {
      // The session lives in its own block so that the check after the block sees what destroying
      // it did to the line.
      TransferSession s({"SFVhsNw.zip"}, "SFVhsNw.zip", o);
      int result = 0;
      QStringList statuses;
      QObject::connect(&s, &TransferSession::changed, [&] {
        // A status is recorded only when it differs from the last one recorded, so each change
        // appears once.
        if (statuses.value(statuses.size() - 1) != s.status) statuses << s.status;
      });
      QObject::connect(&s, &TransferSession::finished, [&](int r) { result = r; });
      s.Activate();
      ASSERT_TRUE(WaitFor([&] { return result != 0; })) << closeConnection;
      EXPECT_EQ(result, 1) << s.status.toStdString();
      EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.texts().join('|').toStdString();
      QFile f(data_.file("sfvhsnw.zip"));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), package);
      EXPECT_TRUE(statuses.contains("Access Server opened.")) << statuses.join('|').toStdString();
      EXPECT_TRUE(statuses.contains("transfer successful"));
      // Hung up by the close timer only when "Close Connection" is on.
      EXPECT_EQ(dial->calls.count("HangUp"), closeConnection ? 1 : 0) << dial->calls.join('|').toStdString();
      // Whether the service hangs up when destroyed follows the close option as well.
      EXPECT_EQ(dial->hangupOnDestroy, closeConnection);
      if (closeConnection) {
        EXPECT_EQ(s.status, "RAS/DFÜ disconnected");
      }
      EXPECT_EQ(dial->state, closeConnection ? platform::kStateDisconnected : platform::kStateConnected);
    }
    // Releasing the dialog leaves the line up when "Close Connection" is off.
    EXPECT_FALSE(destroyedWithHangup_) << closeConnection;
  }
}

// With an empty phonebook and no entry set, delete and edit each give the missing-entry text as a
// plain message; a new entry then becomes the only one and is named, and deleting it is the
// second-to-last call on the service.
TEST_F(DialUpSessionTest, EntryChoiceWithAnEmptyPhonebook) {
  script = [](ScriptedDialUp& d) { d.entries.clear(); };
  TransferOptions o = Options();
  o.dialEntry = "";
  TransferSession s({}, QString(), o);
  s.ActivateEntryChoice();
  EXPECT_TRUE(s.entries.isEmpty());
  EXPECT_EQ(s.entryText, "");
  EXPECT_EQ(s.status, "Select/edit phonebook entry");
  EXPECT_TRUE(dial->dials.empty());
  s.DeleteEntry();
  s.EditEntry({"1", "u", ""});
  EXPECT_EQ(dialogs_.texts(), QStringList(2, "The phonebook entry for this connection cannot be found."));
  EXPECT_EQ(dialogs_.messages[0].type, platform::MsgType::Plain);
  // A new entry is listed and named.
  s.NewEntry("marvek", {"0401234", "gruppe", ""});
  EXPECT_EQ(s.entries, QStringList{"marvek"});
  EXPECT_EQ(s.entryText, "marvek");
  s.DeleteEntry();
  EXPECT_EQ(dial->calls.value(dial->calls.size() - 2), "DeleteEntry marvek");
}
