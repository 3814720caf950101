// The installed program: `cmake --install` into a temporary prefix, then the installed osmara-tool
// and osmara run as a user would, with their home and XDG folders in a temporary folder.
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "support/map_fixture.h"
#include "support/test_env.h"

namespace {

// Result of one run: exitCode stays -1 when the program timed out or did not exit normally, so any
// check against 0 fails for a hang and for a crash alike.
struct ExecResult {
  int exitCode = -1;
  QString out, err;
};

// Runs `program` with `env` and waits up to `timeoutMs` (two minutes by default) for it to finish,
// then collects its exit code and both output streams as UTF-8.
ExecResult Execute(const QString& program, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
            int timeoutMs = 120000) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  ExecResult r;
  // On a timeout the process is killed and waited for, so no child outlives the QProcess; its
  // output is dropped and err holds only "timed out".
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
    r.err = QStringLiteral("timed out");
    return r;
  }
  // A crash gives a CrashExit status, whose exitCode would mean nothing, so it is reported as -1
  // instead.
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

// Every file below `dir` with its size and time, to tell whether anything was written there.
QStringList Snapshot(const QString& dir) {
  QStringList files;
  QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo f(it.next());
    // Path, size and modification time in one string: a file that is added, removed, rewritten to
    // a new size or touched changes its line.
    files << QStringLiteral("%1 %2 %3").arg(f.filePath()).arg(f.size()).arg(f.lastModified().toMSecsSinceEpoch());
  }
  // Sorted so two snapshots of the same tree compare equal whatever order QDirIterator walks it
  // in.
  files.sort();
  return files;
}

// Copies only the files below `from`, making each target's folders as needed; empty folders are
// not copied, and QFile::copy leaves an existing target file as it is.
void CopyTree(const QString& from, const QString& to) {
  QDir().mkpath(to);
  QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    const QString target = to + "/" + QDir(from).relativeFilePath(file);
    QDir().mkpath(QFileInfo(target).path());
    QFile::copy(file, target);
  }
}

// One installed tree for the whole suite: installing builds the coastlines, which takes a while.
class InstalledTree : public ::testing::Test {
 protected:
  // DESTDIR with the prefix /usr puts the tree under dest_/usr while the installed files still
  // believe they live in /usr; the install gets 280 seconds instead of the default two minutes.
  static void SetUpTestSuite() {
    dest_ = new TempDir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DESTDIR", dest_->path());
    install_ = new ExecResult(Execute("cmake", {"--install", OSMARA_BINARY_DIR, "--prefix", "/usr"}, env, 280000));
  }
  static void TearDownTestSuite() {
    delete install_;
    delete dest_;
  }
  // Every test stops here if the suite's one install failed, showing the install's output, instead
  // of failing on missing files one by one.
  void SetUp() override { ASSERT_EQ(install_->exitCode, 0) << install_->err.toStdString() << install_->out.toStdString(); }

  // dest_->path() is joined to "usr/" without a separator, so Installed("bin/osmara") is that path
  // followed directly by "usr/bin/osmara".
  static QString Prefix() { return dest_->path() + "usr/"; }
  static QString Installed(const QString& path) { return Prefix() + path; }

  // The environment of a user whose home is `home`.
  static QProcessEnvironment UserEnv(const QString& home) {
    // XDG_DATA_HOME is removed so the data folder falls back to home's .local/share, where the
    // tests look for the program directory; OSMARA_WINDOWS_DIR is removed so the host's setting
    // cannot redirect it; offscreen lets the window program start without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.remove("XDG_DATA_HOME");
    env.insert("XDG_CONFIG_HOME", home + ".config");
    env.insert("XDG_RUNTIME_DIR", home + "run");
    env.remove("OSMARA_WINDOWS_DIR");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The runtime folder named in XDG_RUNTIME_DIR is made here, before any program is started with
    // this environment.
    QDir().mkpath(home + "run");
    return env;
  }

  static TempDir* dest_;
  static ExecResult* install_;
};
TempDir* InstalledTree::dest_ = nullptr;
ExecResult* InstalledTree::install_ = nullptr;

TEST_F(InstalledTree, LaysOutTheStandardTree) {
  for (const char* path : {"bin/osmara", "bin/osmara-tool", "share/osmara/Haefen.txt", "share/osmara/RegionIV.txt",
                           "share/osmara/SeewegN.txt", "share/osmara/seemap.blk", "share/osmara/seemap.anz",
                           "share/applications/org.osmara.Osmara.desktop", "share/applications/org.osmara.Delmar.desktop",
                           "share/icons/hicolor/scalable/apps/org.osmara.Osmara.svg",
                           "share/icons/hicolor/48x48/apps/org.osmara.Osmara.png",
                           "share/icons/hicolor/256x256/apps/org.osmara.Osmara.png",
                           "share/metainfo/org.osmara.Osmara.metainfo.xml", "share/man/man1/osmara-tool.1"})
    EXPECT_TRUE(QFileInfo::exists(Installed(path))) << path;
  // Each edition is a link to the one program: the edition comes from the name it is started by.
  for (const char* edition : {"torven", "vantis2002", "osmarsolwin", "kamber", "parvol", "delmar"}) {
    // symLinkTarget gives an absolute path, so it is compared with the absolute path of the
    // installed bin/osmara.
    const QFileInfo link(Installed(QStringLiteral("bin/") + edition));
    EXPECT_TRUE(link.isSymLink()) << edition;
    EXPECT_EQ(link.symLinkTarget(), QFileInfo(Installed("bin/osmara")).absoluteFilePath()) << edition;
  }
  // 48 pixels square, as its folder says.
  EXPECT_EQ(QImage(Installed("share/icons/hicolor/48x48/apps/org.osmara.Osmara.png")).size(), QSize(48, 48));
}

TEST_F(InstalledTree, DesktopEntriesAndMetainfoValidate) {
  for (const char* entry : {"org.osmara.Osmara.desktop", "org.osmara.Delmar.desktop"}) {
    // Besides the exit code the validator's output is searched for "error"; the entry's text must
    // also carry the categories and German name and comment.
    const ExecResult r = Execute("desktop-file-validate", {Installed(QStringLiteral("share/applications/") + entry)});
    EXPECT_EQ(r.exitCode, 0) << entry << r.out.toStdString() << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("error")) << r.out.toStdString();
    QFile f(Installed(QStringLiteral("share/applications/") + entry));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("Categories=Education;Science;Geography;")) << entry;
    EXPECT_TRUE(text.contains("Name[de]=") && text.contains("Comment[de]=")) << entry;
  }
  // --no-net keeps appstreamcli from checking the metainfo's addresses online.
  const ExecResult r = Execute("appstreamcli", {"validate", "--no-net", Installed("share/metainfo/org.osmara.Osmara.metainfo.xml")});
  EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
}

// The manual page lists every command the installed osmara-tool has.
TEST_F(InstalledTree, ManualPageListsEveryCommand) {
  const ExecResult help = Execute(Installed("bin/osmara-tool"), {"--help"});
  ASSERT_EQ(help.exitCode, 0) << help.err.toStdString();
  QFile page(Installed("share/man/man1/osmara-tool.1"));
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  const QString man = QString::fromUtf8(page.readAll());
  int commands = 0;
  for (const QString& line : help.out.split('\n')) {
    // Help lines indented by two spaces are taken as commands and the first word is the name; "
    // render-map ..." gives "render-map", looked for in the page as ".B render\-map" because the
    // page writes hyphens escaped.
    if (!line.startsWith("  ")) continue;
    const QString name = line.trimmed().section(' ', 0, 0);
    ++commands;
    EXPECT_TRUE(man.contains(".B " + QString(name).replace("-", "\\-"))) << name.toStdString();
  }
  // More than 20 commands must be found, so a change in the help layout that matches no lines
  // fails instead of passing with nothing checked.
  EXPECT_GT(commands, 20);
}

// Started from the installed tree, the program makes the user's own program directory, keeps its
// settings and data there, and writes nothing under the prefix.
TEST_F(InstalledTree, TheProgramLivesInTheUsersHome) {
  TempDir home;
  const QStringList before = Snapshot(Prefix());
  QProcess p;
  p.setProcessEnvironment([&] {
    QProcessEnvironment env = UserEnv(home.path());
    // OSMARA_AUTO_ANSWER is set for this run of delmar, started through its link.
    env.insert("OSMARA_AUTO_ANSWER", "1");
    return env;
  }());
  p.start(Installed("bin/delmar"), {});
  const QString own = home.file(".local/share/osmara/");
  QDeadlineTimer deadline(30000);
  // Polls every 100 ms until the program has made its Daten folder, 30 seconds have passed, or the
  // program has exited.
  while (!QFileInfo::exists(own + "Daten") && !deadline.hasExpired() && p.state() != QProcess::NotRunning)
    p.waitForFinished(100);
  // The program must still be running here: an earlier exit means it failed at start-up, and its
  // error output is shown; it is then killed either way.
  EXPECT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
  p.kill();
  p.waitForFinished();

  // The program directory must be open to its owner only.
  EXPECT_EQ(QFileInfo(own).permissions(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
                QFileDevice::WriteUser | QFileDevice::ExeUser);
  for (const char* dir : {"Daten", "bak", "update"}) EXPECT_TRUE(QFileInfo(own + dir).isDir()) << dir;
  // Path, size and time of every file under the prefix are unchanged, so starting the program
  // wrote nothing into the installed tree.
  EXPECT_EQ(Snapshot(Prefix()), before);

  // The settings the program writes go to that directory too.
  const ExecResult set = Execute(Installed("bin/osmara-tool"),
                          {"settings", "--program-dir", own, "--exe-name", "delmar", "--set", "Schiffsdaten.Class=4", "--save"},
                          UserEnv(home.path()));
  EXPECT_EQ(set.exitCode, 0) << set.err.toStdString();
  // The settings file is accepted under any of three names.
  EXPECT_TRUE(QFileInfo::exists(own + "delmar.ini") || QFileInfo::exists(own + "Delmar.ini") ||
              QFileInfo::exists(own + "osmara.ini"))
      << QDir(own).entryList().join(' ').toStdString();
  EXPECT_EQ(Snapshot(Prefix()), before);
}

// The user's program directory has data but no geography: the installed coastlines and ports are
// read from share/osmara. The same directory without an installed tree has no coastline.
TEST_F(InstalledTree, ReadOnlyFilesComeFromTheInstalledTree) {
  TempDir home;
  const MapFixture data(false);  // data files, no coastline
  const QString own = home.file(".local/share/osmara");
  CopyTree(data.dir.path(), own);
  const QString picture = home.file("map.png");
  const QStringList args = {"render-map", "--program-dir", own, "--exe-name", "osmara", "--forecast", "--out", picture};
  const ExecResult installed = Execute(Installed("bin/osmara-tool"), args, UserEnv(home.path()));
  EXPECT_EQ(installed.exitCode, 0) << installed.err.toStdString();
  EXPECT_FALSE(QImage(picture).isNull());

  // The picture is removed first, so the check below sees only what the build-tree tool writes.
  QFile::remove(picture);
  // The same program directory used with the build tree's osmara-tool has no coastline, so the
  // render must fail and leave no picture.
  const ExecResult uninstalled = Execute(QStringLiteral(OSMARA_BINARY_DIR) + "/osmara-tool", args, UserEnv(home.path()));
  EXPECT_NE(uninstalled.exitCode, 0);
  EXPECT_FALSE(QFileInfo::exists(picture));
}

}  // namespace

namespace {

// The Debian package: named and versioned from the one version of the build, its dependencies
// found by dpkg-shlibdeps, and holding the installed tree.
TEST(DebianPackage, HoldsTheInstalledTree) {
  TempDir out;
  // The DEB generator runs from the build's CPack configuration, with the same 280 seconds as the
  // install.
  const ExecResult made = Execute("cpack", {"-G", "DEB", "-B", out.path(), "--config",
                                           QStringLiteral(OSMARA_BINARY_DIR) + "/CPackConfig.cmake"},
                                  QProcessEnvironment::systemEnvironment(), 280000);
  ASSERT_EQ(made.exitCode, 0) << made.out.toStdString() << made.err.toStdString();
  const QString version = QStringLiteral(OSMARA_VERSION).section('.', 0, 2);
  const QStringList debs = QDir(out.path()).entryList({"osmara_*.deb"});
  ASSERT_EQ(debs, QStringList{"osmara_" + version + "_amd64.deb"});
  const QString deb = out.file(debs[0]);

  const ExecResult info = Execute("dpkg-deb", {"--info", deb});
  ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
  EXPECT_TRUE(info.out.contains("Package: osmara\n")) << info.out.toStdString();
  EXPECT_TRUE(info.out.contains("Version: " + version + "\n")) << info.out.toStdString();
  // Each dependency is matched as a substring of the control information that dpkg-deb prints.
  for (const char* dependency : {"libqt6widgets6", "libcurl4", "libzip4", "libsodium23", "fonts-liberation2"})
    EXPECT_TRUE(info.out.contains(dependency)) << dependency;

  const ExecResult contents = Execute("dpkg-deb", {"--contents", deb});
  ASSERT_EQ(contents.exitCode, 0) << contents.err.toStdString();
  // dpkg-deb lists a symbolic link as "name -> target", so the delmar entry must be a link to
  // osmara.
  for (const char* path : {"./usr/bin/osmara", "./usr/bin/osmara-tool", "./usr/bin/delmar -> osmara",
                           "./usr/share/osmara/Haefen.txt", "./usr/share/osmara/seemap.blk",
                           "./usr/share/applications/org.osmara.Osmara.desktop",
                           "./usr/share/applications/org.osmara.Delmar.desktop",
                           "./usr/share/icons/hicolor/scalable/apps/org.osmara.Osmara.svg",
                           "./usr/share/metainfo/org.osmara.Osmara.metainfo.xml",
                           "./usr/share/man/man1/osmara-tool.1"})
    EXPECT_TRUE(contents.out.contains(path)) << path;
}

}  // namespace
