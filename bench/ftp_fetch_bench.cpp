// Fetching a 50 MB package from the demo FTP service on loopback: the program's transfer (login,
// STAT, RETR into the part file with progress, rename, logout) against the curl program fetching
// the same file in the same run. Prints both times and their ratio; the transfer is meant to
// reach at least 0.9 times curl's throughput (a ratio of at most 1.11).
#include "bench_ratio.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "access/transfer_session.h"
#include "platform/dialogs.h"

namespace {

// 50 MiB, that is 52,428,800 bytes. Both benchmarks compare the fetched file's size with exactly
// this number, so a file cut short counts as a failed step.
constexpr qint64 kPackageBytes = 50LL * 1024 * 1024;
const char* const kPackage = "SFBenchN.zip";

// The one demo server shared by the whole process: a temporary directory holding the served root
// and the password file, the server process, the password it accepts, the port it reported, and
// the text to print when no port came.
struct Service {
  QTemporaryDir dir;
  QProcess server;
  QString password;
  int port = 0;
  QString error;
};

// The function-local statics make the package get written and the server started only on the first
// call; main makes that call before any benchmark runs. The lambda's result only makes it run
// once, so callers test port > 0 to see whether the start worked.
Service& Demo() {
  static Service s;
  static const bool started = [] {
    const QString root = s.dir.path() + "/server/";
    QDir().mkpath(root);
    QFile package(root + kPackage);
    if (!package.open(QIODevice::WriteOnly)) return false;
    // A 1 MiB block filled from a generator with the fixed seed 50, so the package holds the same
    // bytes on every run. Fifty blocks reach kPackageBytes exactly.
    QByteArray block(1 << 20, Qt::Uninitialized);
    QRandomGenerator g(50);
    for (qint64 done = 0; done < kPackageBytes; done += block.size()) {
      // fillRange counts 32-bit words, so 1,048,576 bytes take 262,144 of them.
      g.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
      package.write(block);
    }
    package.close();
    // A fresh random 64-bit number written in base 36. The server gets it through --password-file,
    // not as an argument of its own.
    s.password = QString::number(QRandomGenerator::global()->generate64(), 36);
    QFile pw(s.dir.path() + "/password");
    if (!pw.open(QIODevice::WriteOnly)) return false;
    pw.write(s.password.toUtf8() + "\n");
    pw.close();
    s.server.setProgram("/usr/bin/python3");
    s.server.setArguments({QStringLiteral(OSMARA_SOURCE_DIR "/tools/demo-ftp/serve.py"), "--root", root, "--user",
                           "sfbench", "--password-file", pw.fileName(), "--watch-stdin", "--quiet"});
    // The server is expected to print "PORT n" as its first line. Output is gathered until a
    // newline arrives or 15 s pass without output; any other line, joined with the server's error
    // output, becomes the error text that main prints.
    s.server.start();
    QByteArray line;
    while (!line.contains('\n') && s.server.waitForReadyRead(15000)) line += s.server.readAllStandardOutput();
    if (line.startsWith("PORT ")) s.port = line.mid(5).trimmed().toInt();
    else s.error = QString::fromUtf8(line + s.server.readAllStandardError());
    return s.port > 0;
  }();
  (void)started;
  return s;
}

// The baseline. Each iteration starts curl anew to write the same target file. The step fails when
// curl does not finish within 120 s, exits with a code other than 0, or leaves a file of another
// size.
void BM_Curl(benchmark::State& state) {
  Service& s = Demo();
  if (s.port <= 0) return state.SkipWithError("demo FTP service did not start");
  const QString target = s.dir.path() + "/curl/";
  QDir().mkpath(target);
  for (auto _ : state) {
    QProcess curl;
    // The login goes in through standard input, not on the command line.
    curl.start("curl", {"-s", "-S", "-K", "-", "-o", target + "package.zip",
                        QStringLiteral("ftp://127.0.0.1:%1/%2").arg(s.port).arg(QString(kPackage).toLower())});
    // With -K - curl reads its options from standard input, so the user option carries the name
    // and password. Closing the write channel ends that input.
    curl.write("user = \"sfbench:" + s.password.toUtf8() + "\"\n");
    curl.closeWriteChannel();
    if (!curl.waitForFinished(120000) || curl.exitCode() != 0 ||
        QFileInfo(target + "package.zip").size() != kPackageBytes) {
      state.SkipWithError("curl failed");
      break;
    }
  }
  // Each iteration moves one whole package, which gives the throughput shown beside the time.
  state.SetBytesProcessed(int64_t(state.iterations()) * kPackageBytes);
}

// The same fetch done by the program's own TransferSession. Its options point it at the demo
// server and its password. While the benchmark runs, dialogs go to a RecordingDialogs.
void BM_TransferSession(benchmark::State& state) {
  Service& s = Demo();
  if (s.port <= 0) return state.SkipWithError("demo FTP service did not start");
  TransferOptions o;
  o.connectionKind = 2;
  o.automatic = true;
  o.ftpName = "bench";
  o.ftpPassword = s.password;
  o.paketname = "Bench";
  o.dataDir = s.dir.path() + "/program/";
  o.host = QStringLiteral("127.0.0.1:%1").arg(s.port);
  o.closeDelayMs = 0;
  o.resume = false;
  QDir().mkpath(o.dataDir);
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped(&dialogs);
  for (auto _ : state) {
    TransferSession session({kPackage}, kPackage, o);
    QEventLoop loop;
    int result = 0;
    // Only a result of 1 passes the check below. Any other value, or a file of the wrong size
    // under the lower-case name, fails the step.
    QObject::connect(&session, &TransferSession::finished, &loop, [&](int r) {
      result = r;
      loop.quit();
    });
    session.Activate();
    // If the session has already finished inside Activate, the signal fired before the loop
    // existed, and exec would never return.
    if (!session.finishedEmitted) loop.exec();
    if (result != 1 || QFileInfo(o.dataDir + QString(kPackage).toLower()).size() != kPackageBytes) {
      state.SkipWithError(qPrintable("transfer failed: " + session.status));
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kPackageBytes);
}

// Iterations(1) with Repetitions(5): each repetition times one whole fetch, and RatioReporter
// keeps the fastest of the five.
BENCHMARK(BM_Curl)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_TransferSession)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

// QCoreApplication has to exist before the QProcess and QEventLoop work. Calling Demo first starts
// the server, or prints why it did not start, before any timing begins.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const Service& s = Demo();
  if (s.port <= 0) std::printf("demo FTP service did not start: %s\n", qPrintable(s.error));
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Prints nothing when either benchmark was skipped with an error, because RatioReporter records
  // only runs without errors.
  reporter.PrintRatio("BM_Curl", "BM_TransferSession", "goal: at most 1.11");
  benchmark::Shutdown();
  // The server was started with --watch-stdin. Its standard input is closed here, and the program
  // then waits up to 5 s for it to end.
  Demo().server.closeWriteChannel();
  Demo().server.waitForFinished(5000);
  return 0;
}
