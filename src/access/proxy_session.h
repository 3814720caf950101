#pragma once
// The transfer through an FTP proxy: when "Proxy" is on, the transfer session hands its login
// to this one. It connects to the proxy, logs in to the weather service's server through it in
// the login form of "Protocol", asks the package's size, fetches it into "name.part" while a
// 10 ms timer drives the client, and puts the package in place when the server confirmed the
// end and the size agrees. It shows its steps in the transfer dialog's labels and meter.
//
// The login forms ("sf" + "FTP Name" = N, "FTP Pw" = P, "User" = U, "Pass" = Q, H the server):
//   1 USER N@H              PASS P
//   2 USER U@H              PASS P
//   3 USER N@H U            PASS P
//   4 USER U@N@H            PASS Q@P
//   5 USER N@U@H            PASS P@Q
//   6 the proxy's own login (U, Q) with the connection, then USER N@H, PASS P
// Forms 2 to 6 need both U and Q. With no form chosen ("Protocol" 0) nothing is sent: the user
// is asked to choose one.
//
// Failures are shown by the reply code in the client's error text (its first word that is a
// code of 400..599) and mark the transfer failed, so that the download dialog does not unpack.
//
// With the settings dialog's "Logfile" ticked, the session log goes to "ProxyFtp.log" in the
// program directory; the download dialog packs it into the cabinet "Proxylog.log" when it closes.
#include <QObject>
#include <QString>
#include <QTimer>

#include "access/proxy_ftp.h"

struct ProxyOptions {
  QString address;  // "Address"
  int port = 21;    // "Port"
  QString user, password;  // "User", "Pass"
  int protocol = 0;        // "Protocol": the login form 1..6, 0 none chosen
  QString logPath;         // the session log; empty: none
  bool tlsOnly = false;    // "Nur verschlüsselt"
  QString tlsCertificate;  // "TLS Zertifikat"
  int timeoutSeconds = 60;  // the transfer's stall time
};

// The options from the settings in force ("Logfile" of the settings dialog included).
ProxyOptions ProxyOptionsFromSettings();

// The message for a failure of the session, from the client's error text.
QString ProxyErrorMessage(const QString& errorText);

// Packs ProgramDir + "ProxyFtp.log" into the cabinet ProgramDir + "Proxylog.log" and deletes the
// log; nothing happens without a log. The log stays when the cabinet cannot be written.
bool PackProxyLog(const QString& programDir);

// What one proxy session fetches, and with which login.
struct ProxyFetch {
  QString ftpName, ftpPassword;  // "FTP Name" (the login is "sf" + it), "FTP Pw"
  QString host;                  // the server, as the proxy is to reach it
  bool passive = true;           // "FTP Passive Mode"
  QString remoteName;            // the package's name on the server (lower case)
  QString partPath;              // where its bytes go until it is complete
};

// The session itself: the transfer session starts it and shows what it reports. Every report
// comes after the step it names; after fetched() and failed() the connection is closed.
class ProxySession : public QObject {
  Q_OBJECT
 public:
  explicit ProxySession(ProxyOptions options);

  void Start(const ProxyFetch& fetch);  // the login and the fetch
  void Cancel();                        // closes the session at once
  bool Running() const { return running_; }
  bool Encrypted() const { return ftp_.Encrypted(); }

 Q_SIGNALS:
  void connecting(const QString& activity);  // on the way to the proxy
  void loggedIn();
  void fetchStarted(qint64 expectedSize);    // -1: the size is not known
  void progress(qint64 bytes);
  void fetched(qint64 bytes);                // the server confirmed the end of the file
  void failed(const QString& message, int helpContext);
  void encryptionKnown(bool encrypted);

 private:
  void Fail(int code);
  void FetchFile();
  void Poll();
  void Release();

  ProxyOptions options_;
  ProxyFetch fetch_;
  ProxyFtp ftp_;
  QTimer timer1_;
  qint64 lastBytes_ = -1;
  bool running_ = false;
};
