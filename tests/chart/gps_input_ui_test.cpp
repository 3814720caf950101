// The map's GPS input with real parts: a pseudo-terminal as the receiver's serial line, a local
// TCP server as an NMEA multiplexer, and the gpsd daemon, each fed the recorded passage out of
// Kiel (tests/fixtures/kiel_passage.nmea).
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include "app/main_window.h"
#include "app/startup.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "chart/gps_position.h"
#include "chart/map_gps_ui.h"
#include "chart/map_projection.h"
#include "chart/map_window.h"
#include "chart/station_plots.h"
#include "data/data_state.h"
#include "platform/dialogs.h"
#include "platform/gps_source.h"
#include "platform/serial_ports.h"
#include "support/map_fixture.h"

namespace {

// The recorded passage, its date moved to the day after the fixture's forecast run so that the
// map's time can follow it. One entry per line, with its CR LF.
QList<QByteArray> PassageLines(TDateTime base) {
  QFile f(QStringLiteral(OSMARA_FIXTURES_DIR) + "/kiel_passage.nmea");
  if (!f.open(QIODevice::ReadOnly)) return {};
  QByteArray all = f.readAll();
  all.replace(",171226,", "," + FormatDateTime("ddmmyy", base + 1).toLatin1() + ",");
  QList<QByteArray> lines;
  for (QByteArray l : all.split('\n')) {
    if (l.isEmpty()) continue;
    // The checksum again for the new date: gpsd drops sentences whose checksum is wrong.
    const qsizetype star = l.indexOf('*');
    uint8_t sum = 0;
    for (qsizetype i = 1; i < star; ++i) sum ^= uint8_t(l[i]);
    l = l.left(star + 1) + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0') + "\r\n";
    lines << l;
  }
  return lines;
}
int IndexOf(const QList<QByteArray>& lines, const char* what, int from = 0) {
  for (int i = from; i < lines.size(); ++i)
    if (lines[i].contains(what)) return i;
  return -1;
}

// A pseudo-terminal: the test writes to the master, the program reads the slave's device.
struct Pty {
  int master = -1, slave = -1;
  QString name;
  Pty() {
    char path[256] = {};
    if (openpty(&master, &slave, path, nullptr, nullptr) == 0) name = path;
  }
  ~Pty() {
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }
  void Write(const QByteArray& bytes) const { (void)!::write(master, bytes.constData(), size_t(bytes.size())); }
};

class GpsInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RunStartSteps(fx.exe(), {}));
    ResetMapView();
    ResetPlotState();
    ResetGpsState();
    SetActiveLanguage(Language::German);
    ASSERT_FALSE(pty.name.isEmpty());
    ASSERT_TRUE(QFile::link(pty.name, devs.file("ttyUSB0")));
    Config().GpsPort = 1;
    Config().GpsOn = false;
    Config().GpsAddress.clear();
    main = std::make_unique<TMainform>();
    map = std::make_unique<TFKarte>();
  }
  void TearDown() override {
    map.reset();
    main.reset();
  }
  // The forecast map, looking at the Kiel Fjord.
  void OpenMapAtKiel() {
    main->OpenMap(11);
    ASSERT_TRUE(map->isVisible());
    ViewWest() = 9.9;
    ViewEast() = 10.5;
    ViewSouth() = 54.25;
    ViewNorth() = 54.55;
    Map().NeedsBackground = true;
    map->Replot();
    QCoreApplication::processEvents();
  }
  TMapGps& Gps_() { return *map->GpsInput(); }
  bool WaitForStatus(const QString& text, int ms = 5000) {
    return QTest::qWaitFor([&] { return map->StatusPanel(2) == text; }, ms);
  }
  // The colour of the marker's pixel in the map as shown.
  QColor MarkerPixel() {
    QCoreApplication::processEvents();
    const QImage shot = map->PaintBox()->grab().toImage();
    return shot.pixelColor(Gps().Marker.At);
  }

  MapFixture fx;
  TempDir devs;
  Pty pty;
  ScopedEnv devDir{"OSMARA_DEV_DIR", devs.path().toUtf8()};
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped{&dialogs};
  std::unique_ptr<TMainform> main;
  std::unique_ptr<TFKarte> map;
};

}  // namespace

TEST_F(GpsInputTest, SerialLineFollowsThePassageOutOfKiel) {
  OpenMapAtKiel();
  Gps().Logging = true;
  QFile(App().ProgramDir + "GPSLog.txt").open(QIODevice::WriteOnly);  // an old log is emptied
  Gps_().GPSstart1->trigger();
  ASSERT_TRUE(Gps_().PortOpen());
  EXPECT_EQ(map->StatusPanel(2), kGpsWaiting);
  EXPECT_TRUE(Config().GpsOn);
  EXPECT_TRUE(Gps_().GPSstart1->isChecked());
  EXPECT_FALSE(Gps_().GPSstop1->isChecked());

  const QList<QByteArray> lines = PassageLines(fx.base);
  ASSERT_GT(lines.size(), 300);
  // The first fix: lime at the quay, the map's time at the GPS clock.
  const int firstRmc = IndexOf(lines, "RMC");
  for (int i = 0; i <= firstRmc; ++i) pty.Write(lines[i]);
  ASSERT_TRUE(WaitForStatus(kGpsOk));
  EXPECT_EQ(Gps().Marker.Colour, kGpsFirstColour);
  EXPECT_NEAR(Gps().CurrentFix.Lat, 54.323, 1e-6);
  EXPECT_EQ(Gps().Marker.At, QPoint(LonToX(10.146), LatToY(54.323)));
  EXPECT_FALSE(Gps().Marker.Moving);  // still at the quay: dot and ring
  // Under way: after half a kilometre the map is renewed and the marker fuchsia.
  const int under = IndexOf(lines, "RMC,0804");
  for (int i = firstRmc + 1; i <= under; ++i) pty.Write(lines[i]);
  ASSERT_TRUE(QTest::qWaitFor([&] { return FormatDateTime("hhnn", Gps().CurrentFix.Time) == "0804"; }, 5000));
  EXPECT_EQ(Gps().Marker.Colour, kGpsColour);
  EXPECT_TRUE(Gps().Marker.Moving);
  EXPECT_GT(Gps().LastDrawnFix.Lat, 54.327);  // half a kilometre out
  // A repaint draws it again over the fresh picture, in fuchsia.
  EXPECT_EQ(MarkerPixel(), kGpsColour);
  const DataState& data = Data();
  EXPECT_EQ(data.CurrentSlot, GpsSlot(Gps().CurrentFix.Time, data.FirstForecastTime, data.TimeStepHours, data.SlotCount));
  EXPECT_TRUE(map->StatusPanel(3).startsWith("Vhs: ")) << map->StatusPanel(3).toStdString();
  // The receiver loses its fix: "bad GPS signal", the marker grey where it was.
  const int invalid = IndexOf(lines, ",V,");
  for (int i = under + 1; i <= invalid; ++i) pty.Write(lines[i]);
  ASSERT_TRUE(WaitForStatus(kGpsBad));
  EXPECT_EQ(MarkerPixel(), kGpsLostColour);
  // Only GGA for a while: the watchdog (shortened here) finds no RMC and reports the loss.
  const int gapStart = IndexOf(lines, "RMC,081800");
  const int gapEnd = IndexOf(lines, "RMC", gapStart + 1);
  for (int i = invalid + 1; i <= gapStart; ++i) pty.Write(lines[i]);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Gps().CurrentFix.Time > 0 && map->StatusPanel(2) == kGpsOk; }, 5000));
  Gps_().Watchdog().setInterval(400);
  Gps_().Watchdog().start();
  for (int i = gapStart + 1; i < gapEnd; ++i) pty.Write(lines[i]);
  ASSERT_TRUE(WaitForStatus(kGpsLost));
  EXPECT_EQ(Gps().CurrentFix.Status, "O");
  pty.Write(lines[gapEnd]);
  ASSERT_TRUE(WaitForStatus(kGpsOk));

  // One log line per RMC sentence received, with CR LF.
  QFile log(App().ProgramDir + "GPSLog.txt");
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QList<QByteArray> logged = log.readAll().split('\n');
  int rmcSent = 0;
  for (int i = 0; i <= gapEnd; ++i) rmcSent += lines[i].contains("RMC");
  EXPECT_EQ(logged.size() - 1, rmcSent);
  EXPECT_TRUE(logged[0].startsWith("$GPRMC,080000.00,A,") && logged[0].endsWith("\r"));

  // Stop: the line closes, "GPS On" follows.
  Gps_().GPSstop1->trigger();
  EXPECT_FALSE(Gps_().PortOpen());
  EXPECT_FALSE(Config().GpsOn);
  EXPECT_TRUE(Gps_().GPSstop1->isChecked());
}

TEST_F(GpsInputTest, GpsOnStartsReceptionWithTheMapAndStaysOnWhenItCloses) {
  Config().GpsOn = true;
  OpenMapAtKiel();
  EXPECT_TRUE(Gps_().PortOpen());
  EXPECT_TRUE(Gps_().GPSstart1->isChecked());
  EXPECT_EQ(map->StatusPanel(2), kGpsWaiting);
  map->close();
  EXPECT_FALSE(Gps_().PortOpen());
  EXPECT_TRUE(Config().GpsOn);
  EXPECT_EQ(map->StatusPanel(2), " ");
  EXPECT_TRUE(dialogs.messages.isEmpty() || !dialogs.texts().join("").contains("GPS"));
}

TEST_F(GpsInputTest, APortThatCannotBeOpenedIsReportedAndReceptionStaysOff) {
  OpenMapAtKiel();
  Config().GpsPort = 9;  // no ninth serial device here
  Gps_().GPSstart1->trigger();
  EXPECT_FALSE(Gps_().PortOpen());
  EXPECT_TRUE(dialogs.texts().contains(QString::fromUtf8("Falscher bzw. unbekannter Port für GPS ( Com 9 )")))
      << dialogs.texts().join("|").toStdString();
  EXPECT_FALSE(Config().GpsOn);
  EXPECT_FALSE(Gps_().GPSstart1->isChecked());
  EXPECT_TRUE(Gps_().GPSstop1->isChecked());
}

TEST_F(GpsInputTest, NmeaOverTcpReconnectsAfterTheSourceGoesAway) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  Config().GpsPort = platform::kNmeaTcpPort;
  Config().GpsAddress = QString("127.0.0.1:%1").arg(server.serverPort());
  OpenMapAtKiel();
  Gps_().SetRetryInterval(100);
  Gps_().GPSstart1->trigger();
  ASSERT_TRUE(Gps_().PortOpen());
  ASSERT_TRUE(server.waitForNewConnection(5000));
  QTcpSocket* peer = server.nextPendingConnection();
  const QList<QByteArray> lines = PassageLines(fx.base);
  // Line feeds alone end the sentences here.
  for (int i = 0; i < 20; ++i) peer->write(QByteArray(lines[i]).replace("\r", ""));
  ASSERT_TRUE(WaitForStatus(kGpsOk));
  EXPECT_NEAR(Gps().CurrentFix.Lon, 10.146, 0.01);
  // The multiplexer goes away: lost at once, not after the watchdog's 30 seconds.
  peer->disconnectFromHost();
  ASSERT_TRUE(WaitForStatus(kGpsLost, 3000));
  // It comes back: waiting, then the sentences flow again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.hasPendingConnections(); }, 5000));
  peer = server.nextPendingConnection();
  ASSERT_TRUE(WaitForStatus(kGpsWaiting));
  for (int i = 20; i < 40; ++i) peer->write(lines[i]);
  ASSERT_TRUE(WaitForStatus(kGpsOk));
}

TEST_F(GpsInputTest, GpsdRelaysTheReceiversSentences) {
  const QString gpsd = "/usr/sbin/gpsd";
  if (!QFile::exists(gpsd)) GTEST_SKIP() << "gpsd is not installed (scripts/setup)";
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 port = probe.serverPort();
  probe.close();
  QProcess daemon;
  daemon.setProcessChannelMode(QProcess::MergedChannels);
  daemon.start(gpsd, {"-N", "-n", "-b", "-S", QString::number(port), pty.name});
  ASSERT_TRUE(daemon.waitForStarted());
  const QList<QByteArray> lines = PassageLines(fx.base);
  // gpsd reads the line from the start; the passage runs through it while the map connects.
  QTimer feeder;
  int next = 0;
  QObject::connect(&feeder, &QTimer::timeout, [&] {
    if (next < lines.size()) pty.Write(lines[next++]);
  });
  feeder.start(20);
  Config().GpsPort = platform::kGpsdPort;
  Config().GpsAddress = QString("127.0.0.1:%1").arg(port);
  OpenMapAtKiel();
  Gps_().SetRetryInterval(200);
  Gps_().GPSstart1->trigger();
  ASSERT_TRUE(Gps_().PortOpen());
  EXPECT_TRUE(QTest::qWaitFor([&] { return map->StatusPanel(2) == kGpsOk; }, 15000))
      << map->StatusPanel(2).toStdString() << "\n" << daemon.readAll().toStdString();
  EXPECT_NEAR(Gps().CurrentFix.Lat, 54.33, 0.05);
  EXPECT_NEAR(Gps().CurrentFix.Lon, 10.15, 0.05);
  EXPECT_EQ(Gps().Marker.Shown, true);
  Gps_().GPSstop1->trigger();
  daemon.terminate();
  daemon.waitForFinished(5000);
}
