/*
 * Tests the GPS endpoint helpers. ParseHostPort splits a network address into host and port,
 * falling back to a default port, and GpsEndpointFor turns a GPS port number into a serial device
 * found in a given device directory, or into a gpsd or NMEA-over-TCP network source. The serial
 * cases use a temporary directory of empty files named like serial devices. The last check sets
 * OSMARA_DEV_DIR to show that SerialDevices without an argument reads that directory.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "platform/gps_source.h"
#include "platform/serial_ports.h"
#include "support/test_env.h"

using platform::GpsEndpoint;

// An empty or blank address gives localhost with the default port, and brackets around an IPv6
// host are dropped. A port must be digits from 1 to 65535. An empty host, a blank inside the
// address and an unclosed bracket are refused.
TEST(GpsSource, HostAndPortOfTheNetworkSources) {
  struct Case {
    const char* address;
    const char* host;  // nullptr: refused
    int port;
  };
  const Case cases[] = {
      {"", "localhost", 10110},         {"  ", "localhost", 10110},      {"plotter", "plotter", 10110},
      {"192.168.1.5:2000", "192.168.1.5", 2000}, {"[::1]:2947", "::1", 2947}, {"[fe80::1]", "fe80::1", 10110},
      {"host:0", nullptr, 0},           {"host:65536", nullptr, 0},      {"host:x", nullptr, 0},
      {":10110", nullptr, 0},           {"a b:1", nullptr, 0},           {"[::1", nullptr, 0},
  };
  for (const Case& c : cases) {
    const auto hp = platform::ParseHostPort(c.address, 10110);
    if (!c.host) {
      EXPECT_FALSE(hp) << c.address;
      continue;
    }
    ASSERT_TRUE(hp) << c.address;
    EXPECT_EQ(hp->first, c.host) << c.address;
    EXPECT_EQ(hp->second, c.port) << c.address;
  }
}

// Of the three device files, port 1 picks ttyUSB1 and port 3 picks ttyS0. Port 0 and port 4, which
// is past the three files, give no endpoint.
TEST(GpsSource, GpsPortChoosesTheSource) {
  TempDir dev;
  for (const char* name : {"ttyS0", "ttyUSB1", "ttyACM0"}) dev.write(name, "");
  const auto usb = platform::GpsEndpointFor(1, QString(), dev.path());
  ASSERT_TRUE(usb);
  EXPECT_EQ(usb->kind, GpsEndpoint::Kind::Serial);
  EXPECT_EQ(usb->device, dev.file("ttyUSB1"));
  EXPECT_EQ(platform::GpsEndpointFor(3, QString(), dev.path())->device, dev.file("ttyS0"));
  EXPECT_FALSE(platform::GpsEndpointFor(4, QString(), dev.path()));
  EXPECT_FALSE(platform::GpsEndpointFor(0, QString(), dev.path()));
  // Without an address the gpsd source defaults to localhost on 2947, as Describe shows.
  const auto gpsd = platform::GpsEndpointFor(platform::kGpsdPort, QString(), dev.path());
  ASSERT_TRUE(gpsd);
  EXPECT_EQ(gpsd->kind, GpsEndpoint::Kind::Gpsd);
  EXPECT_EQ(gpsd->Describe(), "gpsd localhost:2947");
  const auto tcp = platform::GpsEndpointFor(platform::kNmeaTcpPort, "10.0.0.2:4000", dev.path());
  ASSERT_TRUE(tcp);
  EXPECT_EQ(tcp->Describe(), "NMEA 10.0.0.2:4000");
  // An out-of-range port in the TCP address refuses the endpoint entirely, by the same rule as
  // ParseHostPort.
  EXPECT_FALSE(platform::GpsEndpointFor(platform::kNmeaTcpPort, "10.0.0.2:99999", dev.path()));
  // Without a directory given, OSMARA_DEV_DIR stands for /dev.
  ScopedEnv env("OSMARA_DEV_DIR", dev.path().toUtf8());
  // ScopedEnv restores the variable when the test ends, so later tests see the real device
  // directory again.
  EXPECT_EQ(platform::SerialDevices(), platform::SerialDevices(dev.path()));
}
