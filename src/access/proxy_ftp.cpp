/*
 * Drives an FTP session to a proxy over explicit TLS using Qt sockets and callbacks rather than
 * blocking calls. Send stores one reply handler in onReply_, and ReadReplies hands it the next
 * final reply, so nested handlers walk sequences such as greeting, AUTH TLS, PBSZ, PROT, USER,
 * PASS. Connect, Command and Size report through opDone_; GetFile starts a transfer that Driver is
 * polled to finish. Fail ends the session on any error: it aborts every socket, drops pending
 * handlers and reports once. The closing_ flag and socket identity checks silence later signals
 * from old sockets.
 */
#include "access/proxy_ftp.h"

#include <QDateTime>
#include <QHostAddress>
#include <QSslCipher>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <unistd.h>

#include "access/proxy_reply.h"

namespace {

// Listing bytes beyond this limit are read and dropped in DrainData.
constexpr qsizetype kListingLimit = 25000;  // a listing of one file is a line or two

// Hands each incoming connection's descriptor on, so that it can become a QSslSocket.
class DataListener : public QTcpServer {
 public:
  using QTcpServer::QTcpServer;
  std::function<void(qintptr)> onIncoming;

 protected:
  // Without a handler the accepted descriptor would stay open, so it is closed here.
  void incomingConnection(qintptr descriptor) override {
    if (onIncoming) onIncoming(descriptor);
    else ::close(int(descriptor));
  }
};

}  // namespace

ProxyFtp::ProxyFtp(QObject* parent) : QObject(parent) {
  // Touch restarts this single-shot timer on every sent command and every received byte, so it
  // measures silence rather than total time.
  timeout_.setSingleShot(true);
  connect(&timeout_, &QTimer::timeout, this,
          [this] { Fail(ErrTimeout, QStringLiteral("Server does not respond, transfer timeout!")); });
}

ProxyFtp::~ProxyFtp() {
  // closing_ is set first so the error and disconnect handlers ignore the aborts below.
  closing_ = true;
  if (control_) control_->abort();
  if (data_) data_->abort();
}

bool ProxyFtp::SetLogFile(const QString& path) {
  log_.close();
  log_.setFileName(path);
  return log_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

void ProxyFtp::Log(const QString& line) {
  if (!log_.isOpen()) return;
  log_.write((QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) + line + '\n').toUtf8());
  log_.flush();
}

void ProxyFtp::Touch() {
  // A timeout of zero or less never starts the timer, so the session has no time limit.
  if (timeoutMs_ > 0) timeout_.start(timeoutMs_);
}

bool ProxyFtp::Connected() const { return control_ && !closing_ && control_->state() == QAbstractSocket::ConnectedState; }

QString ProxyFtp::ReplyLine(const FtpReply& r) {
  // Only the first line of a multi-line reply goes into the text, e.g. "550 No such file.".
  return QString::number(r.code) + ' ' + (r.lines.isEmpty() ? QString() : r.lines.first());
}

bool ProxyFtp::TrustPinned(QSslSocket* socket) {
  // The pinned certificate itself, whatever name it was made out to.
  return !pinned_.isEmpty() && socket->peerCertificate() == pinned_.first();
}

QSslSocket* ProxyFtp::NewSocket(bool forData) {
  auto* s = new QSslSocket(this);
  QSslConfiguration cfg = QSslConfiguration::defaultConfiguration();
  cfg.setPeerVerifyMode(QSslSocket::VerifyPeer);
  // The data connections resume the control connection's TLS session, as many servers demand.
  cfg.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
  // A certificate file replaces the system store for this session, so only its certificates can
  // verify the chain.
  if (!pinned_.isEmpty()) cfg.setCaCertificates(pinned_);
  // The ticket is read when the data socket is made, so a data connection resumes TLS only if the
  // control connection is already encrypted.
  if (forData && control_ && control_->isEncrypted()) cfg.setSessionTicket(control_->sslConfiguration().sessionTicket());
  s->setSslConfiguration(cfg);
  s->setPeerVerifyName(host_);
  connect(s, &QSslSocket::sslErrors, this, [this, s](const QList<QSslError>& errors) {
    // A chain error is overlooked only when the peer presents exactly the pinned certificate. Any
    // other error fails the whole session, not just this socket.
    if (TrustPinned(s)) {
      s->ignoreSslErrors();
      return;
    }
    Fail(ErrTls, "TLS: " + (errors.isEmpty() ? QStringLiteral("certificate not trusted") : errors.first().errorString()));
  });
  return s;
}

void ProxyFtp::Fail(int code, const QString& text) {
  // Re-entry stops here: the aborts below emit signals whose handlers would otherwise call Fail
  // again.
  if (closing_) return;
  timeout_.stop();
  errorText_ = text;
  Log("! " + text);
  closing_ = true;
  if (data_) data_->abort();
  if (listener_) listener_->close();
  if (control_) control_->abort();
  // A broken download keeps its error in driverError_, so the next Driver poll returns it.
  if (transfer_ == Transfer::File) {
    file_.close();
    driverError_ = code;
  }
  transfer_ = Transfer::None;
  onReply_ = nullptr;
  onPreliminary_ = nullptr;
  listingDone_ = nullptr;
  afterTls_ = nullptr;
  // opDone_ is cleared before the call, so the callback fires once even if it leads back into Fail
  // or Finish.
  if (Done done = std::exchange(opDone_, nullptr)) done(code);
}

void ProxyFtp::Finish(int result) {
  if (Done done = std::exchange(opDone_, nullptr)) done(result);
}

void ProxyFtp::Connect(const QString& host, int port, const QString& user, const QString& password, Done done) {
  // Close tears down any earlier session and leaves closing_ set.
  Close();
  host_ = host;
  encrypted_ = protectData_ = epsvRefused_ = false;
  driverError_ = 0;
  errorText_.clear();
  reader_ = FtpReplyReader();
  opDone_ = std::move(done);
  pinned_.clear();
  if (!certificateFile_.isEmpty()) {
    pinned_ = QSslCertificate::fromPath(certificateFile_, QSsl::Pem);
    if (pinned_.isEmpty()) {
      // closing_ is still set from Close, and Fail ignores calls while it is set, so it is cleared
      // here to let the error reach done.
      closing_ = false;
      Fail(ErrTls, "TLS: the certificate file cannot be read: " + certificateFile_);
      return;
    }
  }
  // deleteLater keeps the old socket alive until control returns to the event loop.
  if (control_) control_->deleteLater();
  control_ = NewSocket(false);
  closing_ = false;
  connect(control_, &QSslSocket::readyRead, this, &ProxyFtp::ReadReplies);
  connect(control_, &QSslSocket::encrypted, this, &ProxyFtp::AfterEncryption);
  QSslSocket* socket = control_;
  connect(control_, &QAbstractSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError e) {
    // Signals from a socket that a later Connect replaced, or that arrive after the session
    // closed, are dropped.
    if (closing_ || socket != control_) return;
    if (e == QAbstractSocket::RemoteHostClosedError) return;  // the disconnect says it
    if (e == QAbstractSocket::SslHandshakeFailedError) Fail(ErrTls, "TLS: " + socket->errorString());
    else Fail(ErrConnect, socket->errorString());
  });
  connect(control_, &QAbstractSocket::disconnected, this, [this, socket] {
    if (closing_ || socket != control_) return;
    // A drop during a download gets the transfer-aborted text and any other drop the proxy-closed
    // text; both report ErrClosed.
    if (transfer_ == Transfer::File) Fail(ErrClosed, QStringLiteral("426 Connection lost, transfer aborted."));
    else Fail(ErrClosed, QStringLiteral("421 Connection closed by the proxy."));
  });
  Log(QStringLiteral("connect %1:%2").arg(host).arg(port));
  Touch();
  control_->connectToHost(host, quint16(port));
  // The greeting (after any "120 ready in n minutes").
  onReply_ = [this, user, password](const FtpReply& r) {
    if (r.code >= 400) return Fail(ErrReply, ReplyLine(r));
    StartTls([this, user, password] {
      // Without a user name the session is ready as soon as TLS is settled.
      if (user.isEmpty()) return Finish(0);
      Send("USER " + user, [this, password](const FtpReply& r) {
        if (r.code >= 400) return Fail(ErrReply, ReplyLine(r));
        const auto loggedIn = [this](const FtpReply& r) {
          if (r.code >= 400) return Fail(ErrReply, ReplyLine(r));
          Finish(0);
        };
        // 331 and 332 ask for the password; any other success means USER alone logged in.
        if (r.code == 331 || r.code == 332) Send("PASS " + password, loggedIn);
        else loggedIn(r);
      });
    });
  };
}

void ProxyFtp::StartTls(std::function<void()> next) {
  Send(QStringLiteral("AUTH TLS"), [this, next](const FtpReply& r) {
    // 234 accepts TLS: the handshake starts, and `next` waits in afterTls_ until AfterEncryption
    // has set up data protection.
    if (r.code == 234) {
      afterTls_ = next;
      control_->startClientEncryption();
      return;
    }
    // A refusal is tolerated only when TLS is optional; the session then carries on in plain text.
    if (tlsRequired_) return Fail(ErrNoTls, "The proxy offers no encryption: " + ReplyLine(r));
    encrypted_ = false;
    Q_EMIT encryptionKnown(false);
    next();
  });
}

void ProxyFtp::AfterEncryption() {
  Log(QStringLiteral("TLS %1").arg(control_->sessionCipher().name()));
  // PBSZ 0 must precede PROT P. Its own reply is not checked, because the PROT reply decides.
  Send(QStringLiteral("PBSZ 0"), [this](const FtpReply&) {
    Send(QStringLiteral("PROT P"), [this](const FtpReply& r) {
      // Data connections are encrypted only when the proxy accepted PROT P.
      protectData_ = r.code < 400;
      if (!protectData_ && tlsRequired_) return Fail(ErrNoTls, "The proxy does not encrypt the data: " + ReplyLine(r));
      encrypted_ = protectData_;
      Q_EMIT encryptionKnown(encrypted_);
      if (auto next = std::exchange(afterTls_, nullptr)) next();
    });
  });
}

void ProxyFtp::Send(const QString& line, OnReply onReply) {
  // Without a live session the handler still gets an immediate synthetic 421, so every caller
  // chain fails the same way.
  if (!control_ || closing_) {
    errorText_ = QStringLiteral("421 Connection closed by the proxy.");
    if (onReply) {
      FtpReply r;
      r.code = 421;
      r.lines = {QStringLiteral("Connection closed by the proxy.")};
      onReply(r);
    }
    return;
  }
  Log("> " + LoggedCommand(line));
  onReply_ = std::move(onReply);
  control_->write(line.toUtf8() + "\r\n");
  Touch();
}

void ProxyFtp::ReadReplies() {
  if (!control_) return;
  // The reader splits the bytes into complete replies and keeps a partial one for the next call.
  const QList<FtpReply> replies = reader_.Feed(control_->readAll());
  Touch();
  for (const FtpReply& r : replies) {
    if (closing_) return;
    for (const QString& line : r.lines) Log("< " + QString::number(r.code) + ' ' + line);
    lastReply_ = r;
    // Replies below 200 go to onPreliminary_ and leave onReply_ waiting for the final reply.
    if (r.code < 200) {
      if (onPreliminary_) onPreliminary_(r);
      continue;
    }
    // The handler is taken out before it runs, so a Send inside it can install the next handler.
    if (OnReply handler = std::exchange(onReply_, nullptr)) handler(r);
  }
  // With no reply, handshake or transfer pending, silence is no longer an error.
  if (!onReply_ && !afterTls_ && transfer_ == Transfer::None) timeout_.stop();
}

void ProxyFtp::Command(const QString& line, Done done) {
  if (!Connected()) {
    errorText_ = QStringLiteral("421 Connection closed by the proxy.");
    done(ErrClosed);
    return;
  }
  opDone_ = std::move(done);
  Send(line, [this](const FtpReply& r) {
    if (r.code >= 400) errorText_ = ReplyLine(r);
    // done receives the reply code on success (e.g. 250) or ErrReply on failure.
    Finish(r.code >= 400 ? int(ErrReply) : r.code);
  });
}

void ProxyFtp::OpenData(std::function<void()> connected) {
  if (QSslSocket* old = std::exchange(data_, nullptr)) {
    old->abort();
    old->deleteLater();
  }
  dataEnded_ = false;
  // Passive mode tries EPSV first and, after one refusal, uses PASV for the rest of the session.
  if (!passive_) return ActiveData(connected);
  const auto viaPasv = [this, connected] {
    Send(QStringLiteral("PASV"), [this, connected](const FtpReply& r) {
      const int port = r.code == 227 ? ParsePassiveReply(r.Text()) : -1;
      // A success reply with no readable port still fails, reported as 425.
      if (port < 0) return Fail(ErrData, r.code >= 400 ? ReplyLine(r) : "425 No data port in: " + ReplyLine(r));
      ConnectData(port, connected);
    });
  };
  if (epsvRefused_) return viaPasv();
  Send(QStringLiteral("EPSV"), [this, connected, viaPasv](const FtpReply& r) {
    const int port = r.code == 229 ? ParseExtendedPassiveReply(r.Text()) : -1;
    // Any port above zero is taken; a failed EPSV falls back to PASV instead of failing the
    // session.
    if (port > 0) return ConnectData(port, connected);
    epsvRefused_ = true;
    viaPasv();
  });
}

void ProxyFtp::AttachData(QSslSocket* socket) {
  if (data_) data_->deleteLater();
  data_ = socket;
  dataEnded_ = false;
  // Listings are read as they arrive, while file bytes wait for Driver to pull them.
  connect(socket, &QSslSocket::readyRead, this, [this, socket] {
    if (socket != data_) return;
    Touch();
    if (transfer_ == Transfer::Listing) DrainData();
  });
  connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
    if (socket == data_ && !closing_) DataEnded();
  });
  connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError e) {
    if (socket != data_ || closing_) return;
    // Once bytes came, the end of the connection is the end of the data; the server's final
    // reply and the size say whether all of it came.
    if (e == QAbstractSocket::RemoteHostClosedError || bytes_ > 0 || !listing_.isEmpty()) return DataEnded();
    Fail(ErrData, "425 Data connection failed: " + socket->errorString());
  });
}

void ProxyFtp::ConnectData(int port, std::function<void()> connected) {
  QSslSocket* socket = NewSocket(true);
  AttachData(socket);
  connect(socket, &QAbstractSocket::connected, this, [this, socket, connected] {
    if (socket != data_ || closing_) return;
    // With PROT P in force the data socket starts TLS as the client, and `connected` runs at once,
    // before the handshake ends.
    if (protectData_) socket->startClientEncryption();
    connected();
  });
  Touch();
  // The host of the control connection: a reply cannot send the data elsewhere.
  socket->connectToHost(control_->peerAddress(), quint16(port));
}

void ProxyFtp::ActiveData(std::function<void()> sent) {
  if (listener_) listener_->deleteLater();
  auto* listener = new DataListener(this);
  listener_ = listener;
  // The listener binds to the address the control connection uses, on a port the system picks.
  const QHostAddress local = control_->localAddress();
  if (!listener->listen(local, 0)) return Fail(ErrData, "425 No port for the data connection: " + listener->errorString());
  listener->onIncoming = [this, listener](qintptr descriptor) {
    if (listener != listener_ || closing_) {
      ::close(int(descriptor));
      return;
    }
    QSslSocket* socket = NewSocket(true);
    // Only the proxy itself brings the data; anyone else who found the port is turned away.
    if (!socket->setSocketDescriptor(descriptor) || socket->peerAddress() != control_->peerAddress()) {
      socket->abort();
      socket->deleteLater();
      return;
    }
    // A transfer takes only one data connection, so the listener stops accepting more.
    listener->close();
    AttachData(socket);
    Touch();
    if (protectData_) socket->startClientEncryption();
  };
  const quint16 port = listener->serverPort();
  bool v4 = false;
  const quint32 a = local.toIPv4Address(&v4);
  const QString command = v4 ? QStringLiteral("PORT %1,%2,%3,%4,%5,%6")
                                   .arg(a >> 24).arg((a >> 16) & 255).arg((a >> 8) & 255).arg(a & 255)
                                   .arg(port >> 8).arg(port & 255)
                             : QStringLiteral("EPRT |2|%1|%2|").arg(local.toString()).arg(port);
  Send(command, [this, sent](const FtpReply& r) {
    if (r.code >= 400) return Fail(ErrData, ReplyLine(r));
    sent();
  });
}

void ProxyFtp::DrainData() {
  if (!data_) return;
  const QByteArray got = data_->readAll();
  if (got.isEmpty()) return;
  if (transfer_ == Transfer::Listing) {
    // left() of the remaining room caps the listing at kListingLimit; once it is full, further
    // bytes are read and dropped.
    listing_ += got.left(kListingLimit - listing_.size());
    return;
  }
  if (transfer_ != Transfer::File) return;
  // A short write fails the whole session, not just the file.
  if (file_.write(got) != got.size()) {
    Fail(ErrFile, "The file cannot be written: " + file_.fileName());
    return;
  }
  bytes_ += got.size();
}

void ProxyFtp::DataEnded() {
  // Both the disconnect and the error signal may report the end, and the flag keeps the handling
  // to once.
  if (dataEnded_) return;
  DrainData();
  dataEnded_ = true;
  // A listing is complete only after both the data end and the final LIST reply; whichever comes
  // second runs listingDone_, here or in the LIST handler.
  if (transfer_ == Transfer::Listing && finalSeen_) {
    if (auto done = std::exchange(listingDone_, nullptr)) done();
  }
}

void ProxyFtp::Size(const QString& name, std::function<void(qint64, int)> done) {
  if (!Connected()) {
    errorText_ = QStringLiteral("421 Connection closed by the proxy.");
    done(-1, ErrClosed);
    return;
  }
  // A failure of the session on the way ends here.
  opDone_ = [done](int code) { done(-1, code); };
  const auto answer = [this, done](qint64 size) {
    // opDone_ is cleared before answering, so a later Fail cannot report this operation a second
    // time.
    opDone_ = nullptr;
    done(size, 0);
  };
  Send("SIZE " + name, [this, name, answer](const FtpReply& r) {
    // Only a 213 reply with a parseable number counts; anything else falls back to the listing.
    const qint64 size = r.code == 213 ? ParseSizeField(r.Text().trimmed()) : -1;
    if (size >= 0) return answer(size);
    // No size from SIZE: the size field of the file's listing.
    listing_.clear();
    // The counters are reset because AttachData reads bytes_ and listing_ to tell a data end from
    // a failed connection.
    bytes_ = 0;
    finalSeen_ = false;
    OpenData([this, name, answer] {
      transfer_ = Transfer::Listing;
      listingDone_ = [this, answer] {
        transfer_ = Transfer::None;
        answer(ParseListingSize(QString::fromUtf8(listing_)));
      };
      Send("LIST " + name, [this, answer](const FtpReply& r) {
        finalSeen_ = true;
        if (r.code >= 400) {
          // No listing comes (no such file): no size, and the data connection is not needed.
          transfer_ = Transfer::None;
          listingDone_ = nullptr;
          if (data_) data_->abort();
          return answer(-1);
        }
        if (dataEnded_) {
          if (auto finish = std::exchange(listingDone_, nullptr)) finish();
        }
      });
    });
  });
}

// Returns at once: 0 when the transfer started, or ErrClosed or ErrFile when it could not. The
// transfer then advances through Driver polls.
int ProxyFtp::GetFile(const QString& name, const QString& localPath) {
  if (!Connected()) {
    errorText_ = QStringLiteral("421 Connection closed by the proxy.");
    return ErrClosed;
  }
  file_.close();
  file_.setFileName(localPath);
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    errorText_ = "The file cannot be written: " + localPath;
    return ErrFile;
  }
  transfer_ = Transfer::File;
  bytes_ = 0;
  finalSeen_ = false;
  driverError_ = 0;
  OpenData([this, name] {
    Send("RETR " + name, [this](const FtpReply& r) {
      finalSeen_ = true;
      // A refused RETR fails the session, and Driver then reports ErrReply from driverError_.
      if (r.code >= 400) Fail(ErrReply, ReplyLine(r));
    });
  });
  return 0;
}

int ProxyFtp::Driver() {
  // Driver returns an error code, 0 when no download is running or it has just finished, and 1
  // while bytes are still due.
  if (driverError_ != 0) return driverError_;
  if (transfer_ != Transfer::File) return 0;
  DrainData();
  if (driverError_ != 0) return driverError_;
  // The download is finished only once the data connection has ended and the final RETR reply has
  // come, in either order.
  if (dataEnded_ && finalSeen_) {
    file_.close();
    transfer_ = Transfer::None;
    if (data_) data_->abort();
    timeout_.stop();
    return 0;
  }
  return 1;
}

void ProxyFtp::Close() {
  timeout_.stop();
  if (transfer_ == Transfer::File) file_.close();
  transfer_ = Transfer::None;
  onReply_ = nullptr;
  onPreliminary_ = nullptr;
  listingDone_ = nullptr;
  afterTls_ = nullptr;
  opDone_ = nullptr;
  if (data_) data_->abort();
  if (listener_) listener_->close();
  // QUIT is sent only over a live control connection that Fail has not already torn down.
  if (control_ && !closing_ && control_->state() == QAbstractSocket::ConnectedState) {
    Log(QStringLiteral("> QUIT"));
    control_->write("QUIT\r\n");
    control_->disconnectFromHost();
  }
  // closing_ stays set, so signals from the closing sockets are ignored until the next Connect.
  closing_ = true;
}
