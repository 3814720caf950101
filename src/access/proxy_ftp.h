#pragma once
// A small FTP client for sessions through an FTP proxy: connect (with the proxy's own login when
// it wants one), send a raw command line, ask a file's size, fetch a file step by step with a
// byte count, close. libcurl logs in once per connection; a proxy wants a second USER/PASS pair
// in the same session, which this client sends as plain command lines.
//
// Everything runs on the thread that owns the object, driven by the event loop: the operations
// return at once and call back when the reply came. The fetch is the exception: GetFile starts it
// and Driver(), called from a timer, moves the bytes that arrived into the file and tells whether
// work remains.
//
// Replies are read line by line (multi-line replies, preliminary 1xx replies before the final
// one). Data connections are passive (EPSV, else PASV) and go to the host of the control
// connection, whatever address a reply names; in active mode (PORT, or EPRT over IPv6) the client
// listens on the control connection's own address and takes a connection only from the proxy's. Every connection asks for TLS ("AUTH TLS", then
// "PBSZ 0" and "PROT P", so the data goes encrypted too); the certificate is checked against the
// system's store, or against the one certificate of a PEM file when one is given. A proxy that
// refuses AUTH TLS is used in the clear, unless TLS is required.
//
// Results are reply codes (>= 0) or one of the negative error codes below; ErrorText() gives the
// text of the last error: the server's reply line ("550 No such file or directory.") or the
// client's own words for a failure without reply. A control connection lost during a fetch reads
// "426 ...", one lost otherwise "421 ...", as the server would have said it; a data connection
// that cannot be made "425 ...".
//
// With a log file, every command and reply line is appended to it; the argument of PASS is
// written as "****".
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QTimer>
#include <functional>

#include "access/ftp_reply.h"

class QSslSocket;
class QTcpServer;

class ProxyFtp : public QObject {
  Q_OBJECT
 public:
  enum Error {
    ErrConnect = -1,  // the proxy cannot be reached
    ErrTimeout = -2,  // no reply and no byte for the time-out
    ErrReply = -3,    // a reply of 400 or above
    ErrTls = -4,      // the TLS handshake or the certificate failed
    ErrNoTls = -5,    // TLS is required and the proxy does not offer it
    ErrData = -6,     // a data connection failed
    ErrFile = -7,     // the local file cannot be written
    ErrClosed = -8,   // the connection was closed or is not open
  };
  using Done = std::function<void(int result)>;

  explicit ProxyFtp(QObject* parent = nullptr);
  ~ProxyFtp() override;

  void SetTimeoutSeconds(int seconds) { timeoutMs_ = seconds * 1000; }
  // The server's certificate to trust instead of the system's store (a PEM file; empty: the store).
  void SetCertificateFile(const QString& path) { certificateFile_ = path; }
  void SetTlsRequired(bool required) { tlsRequired_ = required; }
  void SetPassive(bool passive) { passive_ = passive; }
  // Opens the session log (appended to); false when it cannot be opened.
  bool SetLogFile(const QString& path);

  // Connects to host:port, asks for TLS and, with a non-empty `user`, logs in with USER and PASS.
  void Connect(const QString& host, int port, const QString& user, const QString& password, Done done);
  // Sends one command line; `done` gets the final reply's code, or ErrReply for 400 and above.
  void Command(const QString& line, Done done);
  // The size of a file: SIZE, and when that gives none the size field of its listing (LIST).
  // `done` gets the size (-1 when none can be read) and 0, or -1 and the error code when the
  // session failed meanwhile.
  void Size(const QString& name, std::function<void(qint64 size, int result)> done);
  // Starts fetching `name` into `localPath` (created anew); ErrFile or ErrClosed when it cannot
  // start, else 0.
  int GetFile(const QString& name, const QString& localPath);
  // Moves what arrived into the file: above 0 while the fetch runs, 0 when it ended with the
  // server's confirmation, a negative error code when it failed.
  int Driver();
  qint64 BytesReceived() const { return bytes_; }
  QString ErrorText() const { return errorText_; }
  // Ends the session (QUIT) and any fetch; the local file is closed as it is.
  void Close();
  bool Connected() const;
  // The control connection and the data go encrypted.
  bool Encrypted() const { return encrypted_; }
  const FtpReply& LastReply() const { return lastReply_; }

 Q_SIGNALS:
  // Once per connection, when it is known whether the session runs encrypted.
  void encryptionKnown(bool encrypted);

 private:
  using OnReply = std::function<void(const FtpReply&)>;
  void Send(const QString& line, OnReply onReply);
  void ReadReplies();
  void Fail(int code, const QString& text);
  void StartTls(std::function<void()> next);
  void AfterEncryption();
  void OpenData(std::function<void()> connected);
  void ConnectData(int port, std::function<void()> connected);
  void ActiveData(std::function<void()> sent);
  void AttachData(QSslSocket* socket);
  void DrainData();
  void DataEnded();
  void Log(const QString& line);
  void Touch();
  void Finish(int result);
  QSslSocket* NewSocket(bool forData);
  bool TrustPinned(QSslSocket* socket);
  static QString ReplyLine(const FtpReply& r);

  QSslSocket* control_ = nullptr;
  QSslSocket* data_ = nullptr;
  QString host_;
  FtpReplyReader reader_;
  OnReply onReply_;        // waits for the next final reply
  OnReply onPreliminary_;  // sees the 1xx replies before it
  Done opDone_;            // the operation under way
  std::function<void()> afterTls_;
  FtpReply lastReply_;
  QString errorText_;
  QTimer timeout_;
  int timeoutMs_ = 60000;
  QString certificateFile_;
  QList<QSslCertificate> pinned_;
  bool tlsRequired_ = false;
  bool encrypted_ = false;
  bool protectData_ = false;
  bool epsvRefused_ = false;
  bool passive_ = true;
  QTcpServer* listener_ = nullptr;  // active mode: waits for the proxy's data connection
  bool closing_ = true;
  QFile log_;
  // The data connection's transfer: into file_ (a fetch) or into listing_ (a listing).
  enum class Transfer { None, File, Listing } transfer_ = Transfer::None;
  QFile file_;
  QByteArray listing_;
  qint64 bytes_ = 0;
  bool dataEnded_ = false;
  bool finalSeen_ = false;
  int driverError_ = 0;
  std::function<void()> listingDone_;
};
