#pragma once
// Where the weather service's FTP server is reached. The program has one fixed host; for the demo
// service and for tests it can be pointed elsewhere with OSMARA_FTP_HOST ("host" or "host:port",
// an IPv6 address in brackets: "[::1]:2121").
#include <QString>

struct FtpEndpoint {
  QString host;  // name or address, without brackets
  int port = 21;
  bool valid = false;
};

// The service's own host name, used when OSMARA_FTP_HOST is not set.
QString DefaultFtpServerHost();

// The host text in force: OSMARA_FTP_HOST when it is set and not blank, else the service's host.
QString FtpServerHost();

// Splits "host[:port]". A missing port is 21; an empty host, a port outside 1..65535 or other
// text after the host makes the result invalid.
FtpEndpoint ParseFtpHost(const QString& text);

// "ftp://host:port/" for an endpoint (IPv6 addresses in brackets); empty when it is invalid.
QString FtpBaseUrl(const FtpEndpoint& endpoint);
