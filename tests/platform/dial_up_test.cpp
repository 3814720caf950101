// The pppd dial-up for real, without root: peer files in a temporary peers directory, and pon and
// poff replaced by small scripts that record the argument lists they are given, write pppd's pid
// file and make or remove the ppp interface.
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/dial_up.h"
#include "support/test_env.h"
#include "support/wait_for.h"

using namespace platform;

namespace {

// Returns the file's whole text, or the marker "<missing>" when it cannot be opened, so a failed
// comparison shows the absence instead of an empty string.
QString ReadText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

// Each test gets its own temporary tree with peers, run, net and tmp directories, all wired into
// paths_, plus fake pon and poff scripts. Every PppdDialUp built from paths_ therefore touches
// only this tree.
class PppdTest : public ::testing::Test {
 protected:
  // The directories exist before the paths point at them, since the tests expect Available() to be
  // true here and a missing peers directory to give 621.
  void SetUp() override {
    QDir().mkpath(dir_.file("peers"));
    QDir().mkpath(dir_.file("run"));
    QDir().mkpath(dir_.file("net"));
    QDir().mkpath(dir_.file("tmp"));
    paths_.peersDir = dir_.file("peers");
    paths_.runDir = dir_.file("run");
    paths_.netDir = dir_.file("net");
    paths_.tempDir = dir_.file("tmp");
    // The fake pon writes each argument on its own line and copies the file named after "file",
    // with its octal mode, because that file is gone once Dial has finished. Names starting with
    // nocarrier or badlogin exit 8 or 19. Any other entry gets a pid file holding pid 4242 and
    // interface ppp0, and a net/ppp0 directory standing for the interface.
    paths_.pon = Script("pon",
                        "printf '%s\\n' \"$@\" > \"$D/pon.args\"\n"
                        "prev=\n"
                        "for a in \"$@\"; do\n"
                        "  if [ \"$prev\" = file ]; then cp \"$a\" \"$D/options.copy\"; stat -c %a \"$a\" > \"$D/options.mode\"; fi\n"
                        "  prev=$a\n"
                        "done\n"
                        "case \"$1\" in nocarrier*) exit 8;; badlogin*) exit 19;; esac\n"
                        "printf '4242\\nppp0\\n' > \"$D/run/ppp-$1.pid\"\n"
                        "mkdir -p \"$D/net/ppp0\"\n");
    // The fake poff appends, so two hang-ups would leave two lines. It removes the entry's pid
    // file and any net/ppp* directory, and always exits 0.
    paths_.poff = Script("poff",
                         "printf '%s\\n' \"$@\" >> \"$D/poff.args\"\n"
                         "rm -f \"$D/run/ppp-$1.pid\"; rmdir \"$D\"/net/ppp* 2>/dev/null; exit 0\n");
  }

  // The D variable bakes the temporary directory into the script, and owner-only execute
  // permission lets it run as pon or poff.
  QString Script(const QString& name, const QByteArray& body) {
    const QString path = dir_.write(name, "#!/bin/sh\nD='" + dir_.path().toUtf8() + "'\n" + body);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }

  // Splits a file of the temp tree into non-empty lines; a missing file yields the single line
  // "<missing>".
  QStringList Lines(const QString& name) { return ReadText(dir_.file(name)).split('\n', Qt::SkipEmptyParts); }

  // Owns the temporary tree; the scripts and every path in paths_ live under it.
  TempDir dir_;
  PppdPaths paths_;
};

}  // namespace

// Letters, digits, dot, underscore and hyphen pass, even a leading hyphen. Empty names, a leading
// dot, slashes, blanks, shell characters, quotes, non-ASCII letters and a trailing tilde are
// refused. 64 characters pass and 65 do not.
TEST(DialUp, EntryNames) {
  const struct {
    const char* name;
    bool ok;
  } cases[] = {
      {"marvek", true},       {"t-isdn_2.b", true},   {"ISP1", true},        {"", false},
      {".hidden", false},     {"a/b", false},         {"../etc", false},     {"a b", false},
      {"x;touch pwned", false}, {"a$(id)", false},    {"\"q\"", false},      {"ümlaut", false},
      {"provider~", false},   {"-dash", true},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidEntryName(QString::fromUtf8(c.name)), c.ok) << c.name;
  EXPECT_TRUE(ValidEntryName(QString(64, 'a')));
  EXPECT_FALSE(ValidEntryName(QString(65, 'a')));
}

// The generated peer file must hold the chat connect line with the number, the quoted user, the
// device on its own line and linkname set to the entry name. It must hold no password, and neither
// group nor others may write to it.
TEST_F(PppdTest, PeerFilesAreWrittenReadEditedAndDeleted) {
  PppdDialUp d(paths_);
  EXPECT_TRUE(d.Available());
  ASSERT_EQ(d.CreateEntry("marvek", {"0401234", "gruppe a", "/dev/ttyUSB0"}), 0);
  const QString text = ReadText(dir_.file("peers/marvek"));
  EXPECT_TRUE(text.contains("connect \"/usr/sbin/chat -v -f /etc/chatscripts/pap -T 0401234\"")) << text.toStdString();
  EXPECT_TRUE(text.contains("user \"gruppe a\"\n"));
  EXPECT_TRUE(text.contains("\n/dev/ttyUSB0\n"));
  EXPECT_TRUE(text.contains("linkname marvek\n"));
  EXPECT_FALSE(text.contains("\npassword"));  // no password option in the peer file
  EXPECT_EQ(QFileInfo(dir_.file("peers/marvek")).permissions() & (QFile::WriteOther | QFile::WriteGroup), 0);

  DialEntry e;
  ASSERT_EQ(d.ReadEntry("marvek", e), 0);
  EXPECT_EQ(e.phoneNumber, "0401234");
  EXPECT_EQ(e.userName, "gruppe a");
  EXPECT_EQ(e.device, "/dev/ttyUSB0");
  // GetEntryDialParams reads the entry named in params.entryName rather than an argument, so the
  // name is set first. The password comes back empty because the peer file holds none.
  d.params.entryName = "marvek";
  DialParams p;
  ASSERT_EQ(d.GetEntryDialParams(p), 0);
  EXPECT_EQ(p.phoneNumber, "0401234");
  EXPECT_EQ(p.userName, "gruppe a");
  EXPECT_TRUE(p.password.isEmpty());

  // A peer file of the administrator's keeps its own options when edited.
  dir_.write("peers/provider", "# mine\n/dev/ttyS1\nconnect \"/usr/sbin/chat -v -f /etc/chatscripts/pap -T 111\"\n"
                               "user \"old\"\nmtu 576\n");
  // With an empty device the file's own device line, comment and mtu option stay. Only the number
  // inside the connect line and the user line are rewritten, in place.
  ASSERT_EQ(d.EditEntry("provider", {"222", "new", ""}), 0);
  EXPECT_EQ(ReadText(dir_.file("peers/provider")),
            "# mine\n/dev/ttyS1\nconnect \"/usr/sbin/chat -v -f /etc/chatscripts/pap -T 222\"\nuser \"new\"\nmtu 576\n");

  // Backup copies and hidden files are not entries.
  dir_.write("peers/provider~", "x");
  dir_.write("peers/.secret", "x");
  // The list starts with a stale item to show that ListEntries replaces the contents instead of
  // appending.
  QStringList list{"stale"};
  ASSERT_EQ(d.ListEntries(list), 0);
  EXPECT_EQ(list, (QStringList{"marvek", "provider"}));

  ASSERT_EQ(d.DeleteEntry("marvek"), 0);
  EXPECT_FALSE(QFile::exists(dir_.file("peers/marvek")));
}

// Each case is a call that must fail with its code. The lambdas capture d by reference, so all of
// them run against the same object and its existing "isp" entry.
TEST_F(PppdTest, PhonebookErrors) {
  PppdDialUp d(paths_);
  dir_.write("peers/isp", "connect \"chat -T 1\"\n");
  const DialEntry good{"0401234", "u", ""};
  const struct {
    const char* what;
    std::function<int()> op;
    int code;
  } cases[] = {
      {"edit unnamed", [&] { return d.EditEntry("", good); }, 623},
      {"delete unnamed", [&] { return d.DeleteEntry(""); }, 623},
      {"read params unnamed", [&] { DialParams p; d.params.entryName.clear(); return d.GetEntryDialParams(p); }, 623},
      {"edit missing", [&] { return d.EditEntry("gone", good); }, 623},
      {"delete missing", [&] { return d.DeleteEntry("gone"); }, 623},
      {"create existing", [&] { return d.CreateEntry("isp", good); }, 183},
      {"create with ;", [&] { return d.CreateEntry("a;b", good); }, 123},
      {"create with blank", [&] { return d.CreateEntry("a b", good); }, 123},
      {"delete outside", [&] { return d.DeleteEntry("../run"); }, 123},
      {"number with shell words", [&] { return d.CreateEntry("x", {"123; reboot", "u", ""}); }, 87},
      {"number with quote", [&] { return d.CreateEntry("x", {"1\"2", "u", ""}); }, 87},
      {"device outside /dev", [&] { return d.CreateEntry("x", {"1", "u", "/etc/passwd"}); }, 87},
      {"user with line break", [&] { return d.CreateEntry("x", {"1", "a\nnoauth", ""}); }, 87},
  };
  // After the table, no file named x or a;b may exist, so a refused create leaves nothing behind.
  for (const auto& c : cases) EXPECT_EQ(c.op(), c.code) << c.what;
  EXPECT_FALSE(QFile::exists(dir_.file("peers/x")));
  EXPECT_FALSE(QFile::exists(dir_.file("peers/a;b")));

  // With a peers directory that does not exist, listing and creating both give 621 and the dialer
  // reports itself unavailable.
  PppdPaths missing = paths_;
  missing.peersDir = dir_.file("nothere");
  PppdDialUp m(missing);
  QStringList list;
  EXPECT_EQ(m.ListEntries(list), 621);
  EXPECT_FALSE(m.Available());
  EXPECT_EQ(m.CreateEntry("isp", good), 621);
}

TEST_F(PppdTest, DialsWithAnArgumentListAndHandsTheLoginOverInAPrivateFile) {
  PppdDialUp d(paths_);
  ASSERT_EQ(d.CreateEntry("marvek", {"0401234", "stored", ""}), 0);
  QList<int> states;
  int connected = 0, disconnected = 0;
  QObject::connect(&d, &DialUp::dialStatus, [&](int s) { states << s; });
  QObject::connect(&d, &DialUp::connected, [&] { ++connected; });
  QObject::connect(&d, &DialUp::disconnected, [&] { ++disconnected; });
  EXPECT_EQ(d.ConnectState(QString()), kStateNoConnection);
  d.params.entryName = "marvek";
  d.params.phoneNumber = "0409999";
  d.params.userName = "Gruppe A";
  // The password holds a blank, a semicolon, a quote and a $( ) sequence, so any shell parsing or
  // word splitting on its way to pppd would change what arrives.
  d.params.password = "p w;d\"$(id)";
  ASSERT_EQ(d.Dial(), 0);
  // Dial returns 0 at once, and success is reported later through the connected signal, so the
  // test spins the event loop until it comes.
  ASSERT_TRUE(WaitFor([&] { return connected == 1; }));
  // Each argument arrives as one argv entry; the password is on no command line.
  const QStringList args = Lines("pon.args");
  // Exactly four argv entries: the entry name, updetach, file, and the path of the temporary
  // options file.
  ASSERT_EQ(args.size(), 4) << args.join('|').toStdString();
  EXPECT_EQ(args.mid(0, 3), (QStringList{"marvek", "updetach", "file"}));
  EXPECT_TRUE(args[3].startsWith(dir_.file("tmp/osmara-dial-")));
  // The options file quotes user and password and escapes the inner quote with a backslash; it had
  // mode 600 when pon saw it.
  EXPECT_EQ(ReadText(dir_.file("options.copy")), "user \"Gruppe A\"\npassword \"p w;d\\\"$(id)\"\n");
  EXPECT_EQ(ReadText(dir_.file("options.mode")).trimmed(), "600");
  EXPECT_FALSE(QFile::exists(args[3]));  // gone once pppd has read it
  // The number dialled is the one given, written where pppd's chat takes it.
  EXPECT_TRUE(ReadText(dir_.file("peers/marvek")).contains("-T 0409999\""));
  // These three status values arrive in this order before connected.
  EXPECT_EQ(states, (QList<int>{kStateOpenPort, kStateConnectDevice, kStateAuthenticated}));
  EXPECT_EQ(d.ConnectState("marvek"), kStateConnected);
  // An empty name asks about any line, here the one just dialled.
  EXPECT_EQ(d.ConnectState(QString()), kStateConnected);

  // HangUp runs poff once with the entry name and has emitted disconnected by the time it returns.
  // Because poff removed the pid file, the state falls back to no connection.
  ASSERT_EQ(d.HangUp(), 0);
  EXPECT_EQ(Lines("poff.args"), QStringList{"marvek"});
  EXPECT_EQ(disconnected, 1);
  EXPECT_EQ(d.ConnectState("marvek"), kStateNoConnection);
}

// The fake pon fails for these two names, yet Dial still returns 0. Exit 8 becomes
// kDialDeviceError and exit 19 becomes kDialAuthFailed, each delivered through dialError and
// followed by disconnected.
TEST_F(PppdTest, FailedDialsAndRefusedNames) {
  PppdDialUp d(paths_);
  ASSERT_EQ(d.CreateEntry("nocarrier", {"1", "", ""}), 0);
  ASSERT_EQ(d.CreateEntry("badlogin", {"1", "", ""}), 0);
  QList<int> errors;
  int disconnected = 0;
  QObject::connect(&d, &DialUp::dialError, [&](int c) { errors << c; });
  QObject::connect(&d, &DialUp::disconnected, [&] { ++disconnected; });
  d.params.entryName = "nocarrier";
  ASSERT_EQ(d.Dial(), 0);
  ASSERT_TRUE(WaitFor([&] { return errors.size() == 1; }));
  d.params.entryName = "badlogin";
  ASSERT_EQ(d.Dial(), 0);
  ASSERT_TRUE(WaitFor([&] { return errors.size() == 2; }));
  EXPECT_EQ(errors, (QList<int>{kDialDeviceError, kDialAuthFailed}));
  EXPECT_EQ(disconnected, 2);  // the dial is hung up after its error

  // Names that are no entry never reach pon.
  QFile::remove(dir_.file("pon.args"));
  // An empty name gives 623, and a name with refused characters or a path gives 123. pon.args was
  // removed beforehand and must not reappear, so pon never ran.
  for (const char* name : {"", "x;touch pwned", "a b", "../peers/nocarrier"}) {
    d.params.entryName = QString::fromUtf8(name);
    EXPECT_EQ(d.Dial(), *name ? 123 : 623) << name;
  }
  // A well-formed name with no peer file is also refused with 623 before pon runs.
  d.params.entryName = "notthere";
  EXPECT_EQ(d.Dial(), 623);
  EXPECT_FALSE(QFile::exists(dir_.file("pon.args")));

  // With pon pointing to a file that does not exist, the dialer reports itself unavailable and
  // Dial returns kDialCannotStart.
  PppdPaths noPon = paths_;
  noPon.pon = dir_.file("missing-pon");
  PppdDialUp m(noPon);
  EXPECT_FALSE(m.Available());
  m.params.entryName = "nocarrier";
  EXPECT_EQ(m.Dial(), kDialCannotStart);
}

// Runs twice in one fixture. The second pass reuses the peer file from the first, and poff.args is
// removed first so each pass sees only its own hang-up.
TEST_F(PppdTest, ALineIsHungUpWhenTheObjectGoesOnlyWhenAskedTo) {
  for (bool hangup : {true, false}) {
    QFile::remove(dir_.file("poff.args"));
    {
      PppdDialUp d(paths_);
      if (!QFile::exists(dir_.file("peers/marvek"))) {
        ASSERT_EQ(d.CreateEntry("marvek", {"1", "", ""}), 0);
      }
      int connected = 0, disconnected = 0;
      QObject::connect(&d, &DialUp::connected, [&] { ++connected; });
      QObject::connect(&d, &DialUp::disconnected, [&] { ++disconnected; });
      d.params.entryName = "marvek";
      ASSERT_EQ(d.Dial(), 0);
      ASSERT_TRUE(WaitFor([&] { return connected == 1; }));
      // The flag is set after connecting, and the object is destroyed at the end of the block.
      // With true, poff runs and removes the pid file; with false, the line stays up and the pid
      // file remains.
      d.hangupOnDestroy = hangup;
      EXPECT_EQ(disconnected, 0);
    }
    EXPECT_EQ(QFile::exists(dir_.file("poff.args")), hangup) << hangup;
    EXPECT_EQ(QFile::exists(dir_.file("run/ppp-marvek.pid")), !hangup) << hangup;
  }
}

// The pid file's second line names the interface, and the line counts as connected only while that
// interface exists under net.
TEST_F(PppdTest, ALineLeftUpByAnEarlierDialIsFoundAndHungUp) {
  PppdDialUp d(paths_);
  ASSERT_EQ(d.CreateEntry("marvek", {"1", "", ""}), 0);
  dir_.write("run/ppp-marvek.pid", "4242\nppp3\n");
  EXPECT_EQ(d.ConnectState("marvek"), kStateDisconnected);  // pid file, but no interface
  QDir().mkpath(dir_.file("net/ppp3"));
  EXPECT_EQ(d.ConnectState("marvek"), kStateConnected);
  EXPECT_EQ(d.ConnectState(QString()), kStateConnected);
  // A name with no pid file reports no connection even while another entry's line is up.
  EXPECT_EQ(d.ConnectState("other"), kStateNoConnection);
  d.params.entryName = "marvek";
  // HangUp also works on a line this object never dialled, running poff with the entry name.
  ASSERT_EQ(d.HangUp(), 0);
  EXPECT_EQ(Lines("poff.args"), QStringList{"marvek"});
}
