#include <gtest/gtest.h>

#include <QtGlobal>

#include "access/ftp_host.h"

namespace {

struct EnvGuard {
  explicit EnvGuard(const char* value) {
    // had_ is kept apart from old_ because qgetenv gives an empty array both for an unset and for
    // an empty variable, so without it the destructor could not tell which state to restore.
    had_ = qEnvironmentVariableIsSet("OSMARA_FTP_HOST");
    old_ = qgetenv("OSMARA_FTP_HOST");
    if (value) qputenv("OSMARA_FTP_HOST", value);
    else qunsetenv("OSMARA_FTP_HOST");
  }
  ~EnvGuard() {
    if (had_) qputenv("OSMARA_FTP_HOST", old_);
    else qunsetenv("OSMARA_FTP_HOST");
  }
  bool had_;
  QByteArray old_;
};

// FtpServerHost takes OSMARA_FTP_HOST with its surrounding blanks trimmed, and falls back to
// DefaultFtpServerHost when the variable is unset or blank. ParseFtpHost splits a host and an
// optional port into an FtpEndpoint, and FtpBaseUrl is empty unless that endpoint is valid.
// EnvGuard sets or clears the variable for one block and puts back what was there before.
TEST(FtpServerHost, EnvironmentOverridesTheServiceHost) {
  {
    EnvGuard env(nullptr);
    EXPECT_EQ(FtpServerHost(), DefaultFtpServerHost());
    EXPECT_FALSE(DefaultFtpServerHost().isEmpty());
  }
  {
    EnvGuard env("  127.0.0.1:2121 ");
    EXPECT_EQ(FtpServerHost(), "127.0.0.1:2121");
  }
  {
    EnvGuard env("   ");  // blank counts as not set
    EXPECT_EQ(FtpServerHost(), DefaultFtpServerHost());
  }
}

TEST(FtpServerHost, ParsesHostAndPort) {
  struct Case {
    const char* text;
    bool valid;
    const char* host;
    int port;
    const char* url;
  } cases[] = {
      {"ftp.example.org", true, "ftp.example.org", 21, "ftp://ftp.example.org:21/"},
      {"127.0.0.1:2121", true, "127.0.0.1", 2121, "ftp://127.0.0.1:2121/"},
      {"[::1]:40000", true, "::1", 40000, "ftp://[::1]:40000/"},
      {"[::1]", true, "::1", 21, "ftp://[::1]:21/"},
      {"::1", true, "::1", 21, "ftp://[::1]:21/"},
      {"localhost:65535", true, "localhost", 65535, "ftp://localhost:65535/"},
      {"localhost:0", false, "", 21, ""},
      {"localhost:65536", false, "", 21, ""},
      {"localhost:+21", false, "", 21, ""},
      {"localhost:ftp", false, "", 21, ""},
      {"localhost:", false, "", 21, ""},
      {":2121", false, "", 21, ""},
      {"", false, "", 21, ""},
      {"[::1", false, "", 21, ""},
      {"[::1]x", false, "", 21, ""},
      {"user@host", false, "", 21, ""},
      {"host/path", false, "", 21, ""},
  };
  for (const Case& c : cases) {
    const FtpEndpoint e = ParseFtpHost(QString::fromLatin1(c.text));
    EXPECT_EQ(e.valid, c.valid) << c.text;
    if (!c.valid) {
      EXPECT_TRUE(FtpBaseUrl(e).isEmpty()) << c.text;
      continue;
    }
    EXPECT_EQ(e.host, QString::fromLatin1(c.host)) << c.text;
    EXPECT_EQ(e.port, c.port) << c.text;
    EXPECT_EQ(FtpBaseUrl(e), QString::fromLatin1(c.url)) << c.text;
  }
}

}  // namespace
