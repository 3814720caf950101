#pragma once
// One FTP session on libcurl, the way the transfer dialog drives it: log in, send a command (the
// STAT size query), retrieve a file, log out, abort.
//
// Every operation runs on the session's own worker thread, so a slow or stalled server never
// blocks the window; its outcome comes back as signals on the thread that owns the object (the
// user-interface thread), in the order the events happened. Operations are queued: one asked for
// while another runs starts after it. Abort() works at any moment, also while connecting.
//
// libcurl keeps the control connection open between operations (it is cached in the one easy
// handle the worker owns), so login, STAT and RETR run on one session like a classic client;
// logging out closes that connection, which sends QUIT.
//
// One retrieve at a time: a second one asked for while the first still runs is refused, since
// it would write into the file the first one is about to put in place.
//
// Every login asks the server for TLS ("AUTH TLS", then "PROT P" for the data connections), so
// that the password does not cross the line in clear. A server that offers none is used in the
// clear unless TLS is required; a server that does offer it must show a certificate that passes
// the check (chain and host name), or the login ends there: it is never repeated in the clear.
// In active mode only the control connection is encrypted: this libcurl (7.88) never starts the
// TLS handshake on a data connection the server opens, and the transfer would hang.
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "access/ftp_host.h"

// Why a login ended at the TLS step.
enum class FtpTlsFailure {
  NotOffered,       // TLS was required and the server offers none
  Certificate,      // the server's certificate did not pass the check
  CertificateFile,  // the certificate to trust cannot be read
  Handshake,        // the encrypted connection could not be set up
};

class FtpClient : public QObject {
  Q_OBJECT
 public:
  explicit FtpClient(QObject* parent = nullptr);
  ~FtpClient() override;

  void SetPassive(bool passive) { passive_ = passive; }
  // A connection that delivers no byte and no reply for this long is ended (0: never).
  void SetStallSeconds(int seconds) { stallSeconds_ = seconds; }

  // TLS for the next login: `required` refuses a server without it; `caFile` (a PEM file) is
  // the only certificate trusted for the server, or empty for the system's certificate store.
  void SetTls(bool required, const QString& caFile);
  // Whether the session runs encrypted (known from encryptionKnown() on; false before).
  bool Encrypted() const { return encrypted_; }
  // Starts connecting and logging in; false when the attempt cannot start (invalid endpoint).
  bool Login(const FtpEndpoint& endpoint, const QString& user, const QString& password);
  // Closes the session (QUIT); false when none was open or coming up.
  bool Logout();
  // Ends a running transfer; true when one was running.
  bool Abort();
  bool Connected() const { return connected_; }
  bool TransferRunning() const { return transferring_; }
  // Sends a command on the open session; its reply comes as information() (codes 211..214) or
  // error(). False when no session is open.
  bool SendCommand(const QString& text);
  // Fetches `remoteName` into `localPath` in binary mode. With `resumeFrom` > 0 the file is
  // continued from that many bytes (REST), else created anew; a server that refuses REST gets
  // the file from its start instead (the local file is emptied first, restarted()). With
  // `maxBytes` > 0 the file never grows beyond that many bytes: a server that announces or sends
  // more ends the transfer with limitReached(). False when no session is open, a retrieve is
  // still running, or the file cannot be opened.
  bool Retrieve(const QString& remoteName, const QString& localPath, qint64 resumeFrom = 0, qint64 maxBytes = 0);

 Q_SIGNALS:
  void connected();
  // Whether the session just logged in runs over TLS; comes right before loggedIn().
  void encryptionKnown(bool encrypted);
  void loggedIn();
  void loggedOut();
  void connectionClosed();
  void information(int code, const QString& text);
  void progress(qint64 bytesInFile);
  void transferComplete(qint64 bytesInFile);
  void timedOut();
  // The server refused to continue the file: it comes again from its first byte.
  void restarted();
  // The file would have grown beyond the `maxBytes` of Retrieve; the transfer was ended.
  void limitReached(bool connectionLost);
  // A reply of 400 and above, or a failure without reply (code 0). `connectionLost` tells
  // whether the session ended with it.
  void error(int code, const QString& text, bool connectionLost);
  // The login, or a data connection, ended at the TLS step. `detail` is the TLS library's own
  // account, in English; `connectionLost` as for error().
  void tlsFailed(FtpTlsFailure failure, const QString& detail, bool connectionLost);

 private:
  struct Perform;
  void Enqueue(std::function<void()> job);
  void WorkerLoop();
  void RunPerform(Perform& p);
  void Post(std::function<void()> event);

  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::atomic<unsigned> abortGeneration_{0};
  std::atomic<int> stallSeconds_{60};
  std::atomic<bool> passive_{true};
  // Seen from the owning thread; updated by the events as they arrive there.
  bool connected_ = false;
  bool sessionWanted_ = false;
  bool transferring_ = false;
  bool encrypted_ = false;
  bool tlsRequired_ = false;
  QString caFile_;
  // Worker-only state.
  void* curl_ = nullptr;
  QString baseUrl_;
  QByteArray user_, password_;
  long sessionUseSsl_ = 0;  // CURLOPT_USE_SSL of the session's operations
  bool sessionTlsRequired_ = false;
  QByteArray sessionCaFile_;
};
