#include "access/ftp_client.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMetaObject>
#include <QUrl>
#include <cstdio>
#include <curl/curl.h>
#include <optional>
#include <unistd.h>

#include "access/ftp_reply.h"

namespace {

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

CURL* NewHandle() {
  static CurlGlobal global;
  return curl_easy_init();
}

// Failures of the data connection, which the service reports as 425.
bool DataConnectionFailure(CURLcode rc) {
  switch (rc) {
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
      return true;
    default:
      return false;
  }
}

// A transfer that stopped before its end (connection cut, reply other than 226 at its end).
bool TransferCut(CURLcode rc) {
  return rc == CURLE_PARTIAL_FILE || rc == CURLE_RECV_ERROR || rc == CURLE_GOT_NOTHING ||
         rc == CURLE_SEND_ERROR;
}

// Failures of the TLS step. They end the login and are never taken for a server without TLS.
std::optional<FtpTlsFailure> TlsFailure(CURLcode rc) {
  switch (rc) {
    case CURLE_USE_SSL_FAILED: return FtpTlsFailure::NotOffered;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS: return FtpTlsFailure::Certificate;
    case CURLE_SSL_CACERT_BADFILE: return FtpTlsFailure::CertificateFile;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CERTPROBLEM: return FtpTlsFailure::Handshake;
    default: return std::nullopt;
  }
}

}  // namespace

struct FtpClient::Perform {
  enum Kind { Login, Command, Retrieve } kind = Login;
  FtpClient* self = nullptr;
  QByteArray url;
  QByteArray command;  // Command: the text sent
  std::FILE* file = nullptr;
  qint64 resumeFrom = 0;
  qint64 maxBytes = 0;  // the file may not grow beyond this (0: no bound)
  qint64 written = 0;   // bytes written by this perform
  bool limitHit = false;
  unsigned abortGeneration = 0;

  FtpReplyReader reader;
  bool commandSent = false;
  bool haveCommandReply = false;
  FtpReply commandReply;
  QHash<int, QString> replyText;  // last text of each reply code seen
  QElapsedTimer sincePost;
  bool writeFailed = false;
  bool authSent = false;    // the last command sent was AUTH
  bool tlsStarted = false;  // the server accepted AUTH: the control connection went over to TLS
  char errorText[CURL_ERROR_SIZE] = {};
};

FtpClient::FtpClient(QObject* parent) : QObject(parent) {
  curl_ = NewHandle();
  worker_ = std::thread([this] { WorkerLoop(); });
}

FtpClient::~FtpClient() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  abortGeneration_++;
  wake_.notify_all();
  worker_.join();
  // Closing the handle closes a session still open, with QUIT.
  curl_easy_cleanup(static_cast<CURL*>(curl_));
}

void FtpClient::Enqueue(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void FtpClient::WorkerLoop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

void FtpClient::Post(std::function<void()> event) {
  QMetaObject::invokeMethod(this, std::move(event), Qt::QueuedConnection);
}

void FtpClient::SetTls(bool required, const QString& caFile) {
  tlsRequired_ = required;
  caFile_ = caFile;
}

bool FtpClient::Login(const FtpEndpoint& endpoint, const QString& user, const QString& password) {
  if (!endpoint.valid) return false;
  sessionWanted_ = true;
  encrypted_ = false;
  const QByteArray base = FtpBaseUrl(endpoint).toUtf8();
  const QByteArray u = user.toUtf8(), pw = password.toUtf8();
  const QByteArray ca = QFile::encodeName(caFile_);
  const bool tlsRequired = tlsRequired_;
  const unsigned generation = abortGeneration_;
  Enqueue([this, base, u, pw, ca, tlsRequired, generation] {
    baseUrl_ = QString::fromUtf8(base);
    user_ = u;
    password_ = pw;
    // The same TLS options for every operation of the session: libcurl reuses its connection
    // only for a transfer that asks for the same protection.
    sessionTlsRequired_ = tlsRequired;
    sessionUseSsl_ = !passive_ ? CURLUSESSL_CONTROL : tlsRequired ? CURLUSESSL_ALL : CURLUSESSL_TRY;
    sessionCaFile_ = ca;
    Perform p;
    p.kind = Perform::Login;
    p.url = base;
    p.abortGeneration = generation;
    RunPerform(p);
  });
  return true;
}

bool FtpClient::SendCommand(const QString& text) {
  if (!connected_) return false;
  const QByteArray command = text.toUtf8();
  const unsigned generation = abortGeneration_;
  Enqueue([this, command, generation] {
    Perform p;
    p.kind = Perform::Command;
    p.url = baseUrl_.toUtf8();
    p.command = command;
    p.abortGeneration = generation;
    RunPerform(p);
  });
  return true;
}

bool FtpClient::Retrieve(const QString& remoteName, const QString& localPath, qint64 resumeFrom, qint64 maxBytes) {
  if (!connected_ || transferring_) return false;
  std::FILE* file = std::fopen(QFile::encodeName(localPath).constData(), resumeFrom > 0 ? "ab" : "wb");
  if (!file) return false;
  if (resumeFrom > 0) {
    // Continue only where the file really ends; anything else would splice wrong bytes in.
    if (std::fseek(file, 0, SEEK_END) != 0 || std::ftell(file) != resumeFrom) {
      std::fclose(file);
      return false;
    }
  }
  transferring_ = true;
  const QByteArray name = QUrl::toPercentEncoding(remoteName);
  const unsigned generation = abortGeneration_;
  Enqueue([this, name, file, resumeFrom, maxBytes, generation] {
    Perform p;
    p.kind = Perform::Retrieve;
    p.url = baseUrl_.toUtf8() + name;
    p.file = file;
    p.resumeFrom = resumeFrom;
    p.maxBytes = maxBytes;
    p.abortGeneration = generation;
    RunPerform(p);
    std::fclose(file);
  });
  return true;
}

bool FtpClient::Logout() {
  if (!sessionWanted_) return false;
  sessionWanted_ = false;
  Enqueue([this] {
    // Closing the cached connection sends QUIT and waits for the reply.
    CURL* old = static_cast<CURL*>(curl_);
    curl_easy_cleanup(old);
    curl_ = NewHandle();
    Post([this] {
      connected_ = false;
      encrypted_ = false;
      Q_EMIT loggedOut();
    });
  });
  return true;
}

bool FtpClient::Abort() {
  const bool running = transferring_;
  abortGeneration_++;
  return running;
}

void FtpClient::RunPerform(Perform& p) {
  CURL* c = static_cast<CURL*>(curl_);
  p.self = this;
  curl_easy_reset(c);
  curl_easy_setopt(c, CURLOPT_URL, p.url.constData());
  curl_easy_setopt(c, CURLOPT_USERNAME, user_.constData());
  curl_easy_setopt(c, CURLOPT_PASSWORD, password_.constData());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
  curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
  if (!passive_) curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
  const long stall = stallSeconds_;
  if (stall > 0) {
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, stall);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, stall);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, stall);
  }
  curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 256L * 1024);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, p.errorText);

  // Explicit TLS: "AUTH TLS" first, and data connections protected ("PROT P"). The certificate
  // is checked in full (chain and host name); a pinned certificate is the only one trusted, the
  // system's store and directory are then left out.
  curl_easy_setopt(c, CURLOPT_USE_SSL, sessionUseSsl_);
  curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!sessionCaFile_.isEmpty()) {
    curl_easy_setopt(c, CURLOPT_CAINFO, sessionCaFile_.constData());
    curl_easy_setopt(c, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
  }

  // Every reply line and every command passes the debug hook: the replies are read from it.
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &p);
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION,
                   +[](CURL*, curl_infotype type, char* data, size_t size, void* user) -> int {
                     auto* p = static_cast<Perform*>(user);
                     if (type == CURLINFO_HEADER_OUT) {
                       const QByteArray line(data, qsizetype(size));
                       if (!p->command.isEmpty() && line.startsWith(p->command)) p->commandSent = true;
                       p->authSent = line.startsWith("AUTH ");
                     } else if (type == CURLINFO_HEADER_IN) {
                       for (const FtpReply& r : p->reader.Feed(QByteArray(data, qsizetype(size)))) {
                         p->replyText.insert(r.code, r.Text());
                         // 234 (334 for AUTH SSL): the handshake follows on this connection.
                         if (p->authSent && (r.code == 234 || r.code == 334)) p->tlsStarted = true;
                         p->authSent = false;
                         if (r.code == 220 && p->kind == Perform::Login) {
                           FtpClient* self = p->self;
                           self->Post([self] { Q_EMIT self->connected(); });
                         }
                         if (p->commandSent && !p->haveCommandReply) {
                           p->haveCommandReply = true;
                           p->commandReply = r;
                         }
                       }
                     }
                     return 0;
                   });
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &p);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION,
                   +[](void* user, curl_off_t, curl_off_t now, curl_off_t, curl_off_t) -> int {
                     auto* p = static_cast<Perform*>(user);
                     FtpClient* self = p->self;
                     if (self->abortGeneration_ != p->abortGeneration) return 1;
                     if (p->kind == Perform::Retrieve && now > 0 &&
                         (!p->sincePost.isValid() || p->sincePost.elapsed() >= 50)) {
                       p->sincePost.start();
                       const qint64 bytes = p->resumeFrom + p->written;  // what the file holds
                       self->Post([self, bytes] { Q_EMIT self->progress(bytes); });
                     }
                     return 0;
                   });

  curl_slist* quote = nullptr;
  if (p.kind == Perform::Retrieve) {
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &p);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
      auto* p = static_cast<Perform*>(user);
      // A server may send more than it announced, or without end: not a byte beyond the bound.
      if (p->maxBytes > 0 && p->resumeFrom + p->written + qint64(size * count) > p->maxBytes) {
        p->limitHit = true;
        return 0;
      }
      const size_t n = std::fwrite(data, size, count, p->file);
      if (n != count) p->writeFailed = true;
      p->written += qint64(n * size);
      return n * size;
    });
    if (p.resumeFrom > 0) curl_easy_setopt(c, CURLOPT_RESUME_FROM_LARGE, curl_off_t(p.resumeFrom));
    // Refused at once when the server announces more (SIZE or the reply to RETR).
    if (p.maxBytes > 0) curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(p.maxBytes));
  } else {
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    if (p.kind == Perform::Command) {
      // "*": a refusal of the command is its reply, not the end of the session.
      quote = curl_slist_append(nullptr, ("*" + p.command).constData());
      curl_easy_setopt(c, CURLOPT_QUOTE, quote);
    }
  }

  CURLcode rc = curl_easy_perform(c);
  if (rc == CURLE_FTP_COULDNT_USE_REST && p.kind == Perform::Retrieve && p.resumeFrom > 0 &&
      abortGeneration_ == p.abortGeneration) {
    // The server cannot continue the file: the part is dropped and the file fetched whole, or it
    // would stay blocked until the server's file changes.
    std::fflush(p.file);
    if (::ftruncate(::fileno(p.file), 0) == 0) {
      p.resumeFrom = 0;
      p.written = 0;
      Post([this] { Q_EMIT restarted(); });
      curl_easy_setopt(c, CURLOPT_RESUME_FROM_LARGE, curl_off_t(0));
      rc = curl_easy_perform(c);
    }
  }
  if (rc == CURLE_USE_SSL_FAILED && p.kind == Perform::Login && sessionUseSsl_ == CURLUSESSL_CONTROL &&
      !sessionTlsRequired_ && abortGeneration_ == p.abortGeneration) {
    // Active mode asks for TLS on the control connection alone, which libcurl cannot merely try:
    // the server refused AUTH before the login was sent, so it is logged in again in the clear,
    // as any server without TLS is.
    sessionUseSsl_ = CURLUSESSL_NONE;
    curl_easy_setopt(c, CURLOPT_USE_SSL, sessionUseSsl_);
    p.reader = FtpReplyReader();
    p.replyText.clear();
    p.tlsStarted = p.authSent = false;
    p.errorText[0] = 0;
    rc = curl_easy_perform(c);
  }
  curl_slist_free_all(quote);
  long code = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
  curl_socket_t socket = CURL_SOCKET_BAD;
  curl_easy_getinfo(c, CURLINFO_ACTIVESOCKET, &socket);
  const bool alive = socket != CURL_SOCKET_BAD;
  if (p.file) std::fflush(p.file);
  const qint64 bytesInFile = p.resumeFrom + p.written;
  const bool retrieve = p.kind == Perform::Retrieve;
  const bool aborted = rc == CURLE_ABORTED_BY_CALLBACK;

  // What the owner sees, in the order it happened.
  std::function<void()> event;
  if (p.limitHit || rc == CURLE_FILESIZE_EXCEEDED) {
    const bool lost = !alive;
    event = [this, lost] {
      transferring_ = false;
      connected_ = !lost;
      Q_EMIT limitReached(lost);
    };
  } else if (const std::optional<FtpTlsFailure> tls = TlsFailure(rc)) {
    const QString detail =
        QString::fromUtf8(p.errorText[0] ? p.errorText : curl_easy_strerror(rc)).trimmed();
    const FtpTlsFailure failure = *tls;
    const bool lost = !alive;
    event = [this, failure, detail, lost] {
      transferring_ = false;
      connected_ = !lost;
      if (lost) encrypted_ = false;
      Q_EMIT tlsFailed(failure, detail, lost);
    };
  } else if (rc == CURLE_OK) {
    if (p.kind == Perform::Login) {
      const bool tls = p.tlsStarted;
      event = [this, tls] {
        connected_ = true;
        encrypted_ = tls;
        Q_EMIT encryptionKnown(tls);
        Q_EMIT loggedIn();
      };
    } else if (p.kind == Perform::Command) {
      const FtpReply r = p.commandReply;
      if (!p.haveCommandReply) {
        event = [this] { Q_EMIT error(0, QStringLiteral("no reply to the command"), false); };
      } else if (r.code >= 211 && r.code <= 214) {
        event = [this, r] { Q_EMIT information(r.code, r.Text()); };
      } else if (r.code >= 400) {
        event = [this, r] { Q_EMIT error(r.code, r.Text(), false); };
      } else {
        event = [this, r] { Q_EMIT information(r.code, r.Text()); };
      }
    } else {
      event = [this, bytesInFile] {
        transferring_ = false;
        Q_EMIT progress(bytesInFile);
        Q_EMIT transferComplete(bytesInFile);
      };
    }
  } else {
    const bool lost = !alive;
    int replyCode = code >= 400 ? int(code) : 0;
    QString text = replyCode ? p.replyText.value(replyCode) : QString();
    if (p.writeFailed || rc == CURLE_WRITE_ERROR) {
      replyCode = 0;
      text = QStringLiteral("the file cannot be written");
    } else if (!replyCode && retrieve && TransferCut(rc)) {
      replyCode = 426;
    } else if (!replyCode && DataConnectionFailure(rc)) {
      replyCode = 425;
    }
    if (text.isEmpty()) text = QString::fromUtf8(curl_easy_strerror(rc));
    if (aborted) {
      event = [this, lost] {
        transferring_ = false;
        connected_ = !lost;
        if (lost) Q_EMIT connectionClosed();
      };
    } else if (rc == CURLE_OPERATION_TIMEDOUT && !(code >= 400)) {
      // (libcurl reports a 421 reply as a time-out as well; that one is the server's answer.)
      event = [this, lost] {
        transferring_ = false;
        connected_ = !lost;
        Q_EMIT timedOut();
      };
    } else {
      event = [this, replyCode, text, lost] {
        transferring_ = false;
        connected_ = !lost;
        Q_EMIT error(replyCode, text, lost);
      };
    }
  }
  Post(std::move(event));
}
