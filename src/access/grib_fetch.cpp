/*
 * Runs one GribFetch on a worker thread. Work picks the run, falling back once to the previous run
 * on a 404. FetchRun writes each address's answer back to back into the part file through libcurl
 * callbacks. Finish unpacks or renames the part into place. The part's record (PartState) is
 * rewritten after every whole answer and after a cut one, so a later fetch of the same addresses
 * resumes where this one stopped. The worker never writes the public fields itself: each change is
 * posted as a functor that runs on the owner's thread, and cancellation is one atomic flag.
 */
#include "access/grib_fetch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QSaveFile>
#include <algorithm>
#include <bzlib.h>
#include <cstdio>
#include <cstring>
#include <curl/curl.h>
#include <unistd.h>

#include "base/translation.h"

namespace {

// Translation table in which every message shown to the user in this file is looked up by key.
const char* const kTable = "TFmailer";

QString Str(const char* key) { return GetUserString(kTable, key); }

// Built once, as a function-local static in Work, so libcurl's global setup happens on the first
// fetch, before any handle is made.
struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// What "out.part.stat" says of the part.
struct PartState {
  // The request's addresses in order; the part is resumed only when this equals the new request's
  // list exactly.
  QStringList urls;
  int done = 0;            // whole answers in the part
  qint64 doneBytes = 0;    // their bytes
  QString validator;       // of the answer after them, of which the part may hold a piece

  static PartState Read(const QString& path) {
    PartState s;
    QFile f(path);
    // A missing, unreadable or oversized record (over 1 MiB) yields an empty state, which matches
    // no non-empty address list and so starts the part afresh.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 1 << 20) return s;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    for (const QJsonValue& v : o.value("urls").toArray()) s.urls.append(v.toString());
    s.done = o.value("done").toInt();
    s.doneBytes = qint64(o.value("doneBytes").toDouble());
    s.validator = o.value("validator").toString();
    // Counts that contradict each other (more whole answers than addresses, negative bytes)
    // discard the whole record rather than keeping part of it.
    if (s.done < 0 || s.done > s.urls.size() || s.doneBytes < 0) return PartState();
    return s;
  }
  bool Write(const QString& path) const {
    // QSaveFile replaces the record only on commit, so an interrupted write leaves the old record
    // or the new one, not a mix.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    const QJsonObject o{{"urls", QJsonArray::fromStringList(urls)},
                        {"done", done},
                        {"doneBytes", double(doneBytes)},
                        {"validator", validator}};
    f.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
    return f.commit();
  }
};

// One answer being received.
struct Transfer {
  std::FILE* file = nullptr;
  qint64 startBytes = 0;  // bytes in the part when it started
  qint64 emptyFirst = -1; // >= 0: the part is cut to this size before the first byte is written
  qint64 written = 0;
  bool writeFailed = false;
  // Validators of the final answer only; ReadHeader clears them at each status line.
  QString etag, lastModified;
  // Points at GribFetch::cancel_; Progress reads it on every curl progress call.
  std::atomic<bool>* cancel = nullptr;
  std::function<void(qint64 got, qint64 total)> progress;
  // Throttles progress posts; it stays invalid until the first post, so the first callback always
  // posts.
  QElapsedTimer sincePost;
};

// libcurl write callback that appends the body to the part; returning fewer bytes than offered
// makes curl abort with CURLE_WRITE_ERROR.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  // For a fresh part the old content is dropped here, at the first body byte, so a request that
  // yields no body (404, no connection) leaves the previous part as it was. Flushing first keeps
  // buffered stdio data from landing past the new end.
  if (t->emptyFirst >= 0) {
    if (std::fflush(t->file) != 0 || ::ftruncate(::fileno(t->file), off_t(t->emptyFirst)) != 0 ||
        std::fseek(t->file, 0, SEEK_END) != 0) {
      t->writeFailed = true;
      return 0;
    }
    t->emptyFirst = -1;
  }
  // A short fwrite is flagged and its real byte count returned; curl stops because the count
  // differs from what it passed.
  const size_t n = std::fwrite(data, size, count, t->file);
  if (n != count) t->writeFailed = true;
  t->written += qint64(n * size);
  return n * size;
}

// libcurl header callback, called once per header line, including the status line of each answer
// in a redirect chain.
size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
  if (line.startsWith("HTTP/")) {
    // A new answer (after a redirect): only its own validators count.
    t->etag.clear();
    t->lastModified.clear();
  } else if (line.toLower().startsWith("etag:")) {
    const QString v = QString::fromLatin1(line.mid(5).trimmed());
    if (!v.startsWith(QLatin1String("W/"))) t->etag = v;  // a weak one cannot bind a range
  } else if (line.toLower().startsWith("last-modified:")) {
    // mid(14) skips the header name; the value is kept exactly as sent, because it is later sent
    // back in If-Range.
    t->lastModified = QString::fromLatin1(line.mid(14).trimmed());
  }
  // Returning the full length lets curl continue; any other value would abort the transfer.
  return size * count;
}

// A nonzero return aborts with CURLE_ABORTED_BY_CALLBACK, which Failure maps to Cancelled. total
// is 0 while the size is unknown, and for a range request it counts only the remaining bytes.
int Progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  if (t->cancel->load()) return 1;
  // At most one post every 50 ms, so a fast transfer does not flood the owner's event queue.
  if (t->progress && (!t->sincePost.isValid() || t->sincePost.elapsed() >= 50)) {
    t->sincePost.start();
    t->progress(qint64(now), qint64(total));
  }
  return 0;
}

// pread reads at an absolute offset without moving the stdio position, so later appends still go
// to the end; head holds four bytes, which fits "GRIB" and "BZh".
bool StartsWith(std::FILE* file, qint64 offset, const char* magic) {
  char head[4] = {};
  const size_t n = std::strlen(magic);
  return ::pread(::fileno(file), head, n, off_t(offset)) == ssize_t(n) && std::memcmp(head, magic, n) == 0;
}

// Unpacks the bzip2 streams of `from` one after the other into `to`.
bool Bunzip(const QString& from, QIODevice& to) {
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) return false;
  bz_stream s{};
  if (BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK) return false;
  QByteArray input;
  char out[1 << 16];
  // inStream: a stream has started and not ended, so input running out then means a cut stream.
  // outputFull: the last call filled the whole buffer, so bzip2 may still hold output and is
  // called again before more input is read.
  bool ok = true, inStream = false, outputFull = false;
  for (;;) {
    if (s.avail_in == 0 && !outputFull) {
      // 64 KiB at a time; an empty read ends the loop, and a read error is caught by in.error() at
      // the end.
      input = in.read(1 << 16);
      if (input.isEmpty()) break;
      s.next_in = input.data();
      s.avail_in = unsigned(input.size());
    }
    s.next_out = out;
    s.avail_out = sizeof out;
    const int rc = BZ2_bzDecompress(&s);
    if (rc != BZ_OK && rc != BZ_STREAM_END) {
      ok = false;
      break;
    }
    const qint64 got = qint64(sizeof out - s.avail_out);
    if (got > 0 && to.write(out, got) != got) {
      ok = false;
      break;
    }
    outputFull = s.avail_out == 0;
    inStream = true;
    if (rc == BZ_STREAM_END) {
      // The next answer's stream follows in the same input.
      char* next = s.next_in;
      const unsigned left = s.avail_in;
      // bzip2 cannot continue past a stream end, so the decoder is restarted on the unread rest of
      // the current buffer; next and left are saved first because the reset clears them.
      BZ2_bzDecompressEnd(&s);
      s = bz_stream{};
      if (BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK) return false;
      s.next_in = next;
      s.avail_in = left;
      inStream = outputFull = false;
    }
  }
  BZ2_bzDecompressEnd(&s);
  // Fails on a decode or write error, on input that ends inside a stream, or on a read error.
  return ok && !inStream && in.error() == QFile::NoError;
}

}  // namespace

// Result of a fetch step; message holds text in the user's language for Failed and NotFound and is
// empty for Done and Cancelled.
struct GribFetch::Outcome {
  enum Kind { Done, NotFound, Failed, Cancelled } kind = Done;
  QString message;
};

namespace {

// What a transfer that did not end well comes to.
GribFetch::Outcome Failure(CURLcode rc, long code, const QString& url, const QString& partPath) {
  using O = GribFetch::Outcome;
  // With CURLOPT_FAILONERROR every HTTP status of 400 and above arrives as
  // CURLE_HTTP_RETURNED_ERROR; only 404 becomes NotFound, the one case that makes Work try the
  // previous run.
  if (rc == CURLE_ABORTED_BY_CALLBACK) return {O::Cancelled, QString()};
  if (rc == CURLE_WRITE_ERROR) return {O::Failed, Str("GRIB_WRITE").arg(partPath)};
  if (rc == CURLE_HTTP_RETURNED_ERROR && code == 404) return {O::NotFound, Str("GRIB_NOTFOUND").arg(url)};
  if (rc == CURLE_HTTP_RETURNED_ERROR) return {O::Failed, Str("GRIB_HTTP").arg(code).arg(url)};
  if (rc == CURLE_PEER_FAILED_VERIFICATION || rc == CURLE_SSL_CACERT_BADFILE || rc == CURLE_SSL_CONNECT_ERROR)
    return {O::Failed, Str("GRIB_CERT") + " (" + QString::fromUtf8(curl_easy_strerror(rc)) + ")"};
  if (rc == CURLE_OPERATION_TIMEDOUT) return {O::Failed, TransferTimeoutText()};
  if (rc == CURLE_PARTIAL_FILE || rc == CURLE_RECV_ERROR || rc == CURLE_GOT_NOTHING || rc == CURLE_SEND_ERROR)
    return {O::Failed, TransferCutText()};
  // Any other curl error, such as name lookup or a refused connection, reports curl's own text.
  return {O::Failed, Str("GRIB_CONNECT").arg(QString::fromUtf8(curl_easy_strerror(rc)))};
}

}  // namespace

GribFetch::GribFetch(GribRequest request, GribFetchOptions options, QObject* parent)
    : QObject(parent), request_(std::move(request)), options_(std::move(options)) {}

// Sets the flag and waits for the worker, so Work never runs on a destroyed object; the wait lasts
// until curl next calls Progress or the current answer ends.
GribFetch::~GribFetch() {
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

// The queued functor runs on the thread this object lives in; the worker uses it for every change
// to the public fields and for every signal.
void GribFetch::Post(std::function<void()> event) {
  QMetaObject::invokeMethod(this, std::move(event), Qt::QueuedConnection);
}

// Ignored while a fetch runs; running_ turns false only in Work's last posted event, so the join
// waits just for the thread to finish returning.
void GribFetch::Start() {
  if (running_) return;
  if (worker_.joinable()) worker_.join();
  running_ = true;
  ok = cancelled = false;
  message.clear();
  triedRuns.clear();
  // Cleared before the thread starts, so a Cancel of the previous fetch does not stop this one.
  cancel_ = false;
  worker_ = std::thread([this] { Work(); });
}

void GribFetch::Cancel() { cancel_ = true; }

void GribFetch::Work() {
  static CurlGlobal global;
  QDateTime tryRun = request_.run;
  Outcome outcome;
  QStringList tried;
  // At most two runs: the one asked for and, when it gave a 404 with fallback on, the one before
  // it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    tried.append(GribRunText(tryRun));
    // tried is copied into the functor, so the owner gets a snapshot while the worker keeps
    // appending to its own list.
    Post([this, tryRun, tried] {
      run = tryRun;
      triedRuns = tried;
      Q_EMIT changed();
    });
    GribRequest r = request_;
    r.run = tryRun;
    outcome = FetchRun(GribUrls(r));
    if (outcome.kind != Outcome::NotFound || !options_.fallback) break;
    tryRun = PreviousGribRun(request_.service, tryRun);
  }
  // Both runs lacked a file: the message names the service and every run tried, not just the last
  // address.
  if (outcome.kind == Outcome::NotFound && options_.fallback)
    outcome.message = Str("GRIB_NORUN").arg(request_.service.name, tried.join(QStringLiteral(", ")));
  if (outcome.kind == Outcome::Done) {
    outcome = Finish();
  } else {
    // A part without a byte holds nothing to continue.
    const QString part = PartPath(options_.outPath);
    if (QFile::exists(part) && QFile(part).size() == 0) {
      QFile::remove(part);
      QFile::remove(PartRecordPath(options_.outPath));
    }
  }
  // Last event of a fetch; because running_ turns false only here, Running() stays true until the
  // owner has the result.
  Post([this, outcome] {
    running_ = false;
    ok = outcome.kind == Outcome::Done;
    cancelled = outcome.kind == Outcome::Cancelled;
    message = outcome.message;
    if (ok) percent = 100;
    Q_EMIT changed();
    Q_EMIT finished(ok);
  });
}

// Resumes from the record only when it is for the same list. done counts whole answers and
// doneBytes their total size; anything past doneBytes is a piece of answer number done, kept only
// with a validator.
GribFetch::Outcome GribFetch::FetchRun(const QStringList& urls) {
  const QString partPath = PartPath(options_.outPath);
  const QString statPath = PartRecordPath(options_.outPath);
  const QByteArray partName = QFile::encodeName(partPath);
  PartState state = options_.resume ? PartState::Read(statPath) : PartState();
  // r+b opens an existing part without truncating it; w+b creates it only when there is none.
  std::FILE* file = std::fopen(partName.constData(), "r+b");
  if (!file) file = std::fopen(partName.constData(), "w+b");
  if (!file) return {Outcome::Failed, Str("GRIB_WRITE").arg(partPath)};
  // Closes the part on every return path.
  struct Closer {
    std::FILE* f;
    ~Closer() { std::fclose(f); }
  } closer{file};
  std::fseek(file, 0, SEEK_END);
  qint64 inPart = std::ftell(file);
  // The part continues only when it is for these very addresses and holds what its record says.
  // Another part stays until the first byte of this request comes: a run that is not out yet must
  // not take the cut part of the run before it.
  bool fresh = state.urls != urls || inPart < state.doneBytes;
  // A fresh part is not truncated here; WriteBody does that at the first byte, through emptyFirst
  // 0.
  if (fresh) state = PartState{urls, 0, 0, QString()};
  // Example: a record of 2 whole answers in 3000 bytes and a part of 3500 bytes gives partial 500,
  // asked for from byte 500 of the third answer.
  qint64 partial = fresh ? 0 : inPart - state.doneBytes;
  if (partial > 0 && state.validator.isEmpty()) partial = 0;  // no way to tell it is the same file
  auto cut = [&](qint64 size) { return std::fflush(file) == 0 && ::ftruncate(::fileno(file), off_t(size)) == 0; };
  // Drops a piece that cannot be resumed and anything past the recorded size; for a resumable
  // piece the size stays the same.
  if (!fresh && !cut(state.doneBytes + partial)) return {Outcome::Failed, Str("GRIB_WRITE").arg(partPath)};
  std::fseek(file, 0, SEEK_END);
  const qint64 kept = state.doneBytes + partial;
  const int count = int(urls.size());
  Post([this, kept, count] {
    keptBytes = kept;
    bytes = kept;
    pieces = count;
    Q_EMIT changed();
  });

  const bool bzip2 = request_.service.Bzip2();
  // One handle for all answers, reset before each, so no option carries over from the previous
  // one.
  CURL* c = curl_easy_init();
  struct Cleanup {
    CURL* c;
    ~Cleanup() { curl_easy_cleanup(c); }
  } cleanup{c};
  const QByteArray certificate = QFile::encodeName(options_.certificateFile);
  const QByteArray agent("Osmara/" OSMARA_VERSION);

  // i advances only when an answer is whole; a range failure retries the same i with partial 0.
  for (int i = state.done; i < count;) {
    if (cancel_) return {Outcome::Cancelled, QString()};
    Transfer t;
    t.file = file;
    t.startBytes = state.doneBytes + partial;
    // Only while fresh: once a byte of this request is written, fresh is false and later answers
    // append.
    t.emptyFirst = fresh ? 0 : -1;
    t.cancel = &cancel_;
    const qint64 doneBytes = state.doneBytes, already = partial;
    // The resumed piece counts toward progress. Example: already 500, now 250 of a total 750 give
    // a fraction of 0.6, so the third of 5 answers shows 100 × 2.6 / 5 = 52 percent.
    t.progress = [this, i, count, doneBytes, already](qint64 now, qint64 total) {
      const double fraction = total > 0 ? double(already + now) / double(already + total) : 0.0;
      const int pct = int(100.0 * (i + std::min(1.0, fraction)) / count);
      const qint64 got = doneBytes + already + now;
      Post([this, i, pct, got] {
        piece = i;
        percent = pct;
        bytes = got;
        Q_EMIT changed();
      });
    };
    const QByteArray url = urls[i].toUtf8();
    curl_easy_reset(c);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Keeps curl from using signals, which a multi-threaded program must avoid.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // HTTP errors end the transfer without writing the error page into the part.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!certificate.isEmpty()) {
      curl_easy_setopt(c, CURLOPT_CAINFO, certificate.constData());
      // A null CAPATH leaves out the system directory, so only the given file is trusted.
      curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
    if (options_.stallSeconds > 0) {
      curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(options_.stallSeconds));
      // Less than 1 byte per second for stallSeconds ends the transfer with
      // CURLE_OPERATION_TIMEDOUT.
      curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
      curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(options_.stallSeconds));
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, ReadHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    // Must be 0 for curl to call Progress, which also carries cancellation.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_slist* headers = nullptr;
    if (partial > 0) {
      // When the server sends the whole file instead of a range, curl stops with
      // CURLE_RANGE_ERROR, and the answer is then fetched whole below.
      curl_easy_setopt(c, CURLOPT_RESUME_FROM_LARGE, curl_off_t(partial));
      // The rest only of the same file; a changed one comes whole.
      headers = curl_slist_append(headers, ("If-Range: " + state.validator).toUtf8().constData());
      curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    }
    const CURLcode rc = curl_easy_perform(c);
    curl_slist_free_all(headers);
    long code = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    // Flushed before StartsWith reads with pread, which bypasses the stdio buffer.
    std::fflush(file);
    // Example: 3000 whole bytes, a 500-byte piece and 300 new bytes put the part at 3800.
    const qint64 inFile = state.doneBytes + partial + t.written;
    if (t.written > 0) fresh = false;
    if (fresh) {
      // Nothing of this request came: the part and its record stay as they were.
      if (rc == CURLE_OK) return {Outcome::Failed, Str("GRIB_NOTGRIB").arg(urls[i])};
      return Failure(rc, code, urls[i], partPath);
    }

    if (rc == CURLE_OK && !t.writeFailed) {
      const qint64 start = state.doneBytes;
      // The magic is checked at the start of this answer, also when it was resumed, so a piece
      // kept from an earlier fetch is checked too.
      if (!StartsWith(file, start, bzip2 ? "BZh" : "GRIB")) {
        // Drops this answer; the record still names the earlier answers as whole.
        cut(start);
        return {Outcome::Failed, Str("GRIB_NOTGRIB").arg(urls[i])};
      }
      state.done = ++i;
      state.doneBytes = inFile;
      state.validator.clear();
      partial = 0;
      // The record is saved after each whole answer, so a later cut keeps every answer finished so
      // far.
      state.Write(statPath);
      continue;
    }
    if (rc == CURLE_RANGE_ERROR || (rc == CURLE_HTTP_RETURNED_ERROR && code == 416)) {
      // No range of this file (another version, or a server without ranges): it comes whole.
      if (!cut(state.doneBytes)) return {Outcome::Failed, Str("GRIB_WRITE").arg(partPath)};
      std::fseek(file, 0, SEEK_END);
      // A range failure when no range was asked for is an ordinary HTTP failure; returning here
      // keeps the same answer from being retried endlessly.
      if (partial == 0) return {Outcome::Failed, Str("GRIB_HTTP").arg(code).arg(urls[i])};
      partial = 0;
      continue;
    }
    // What came of this answer stays for the next fetch when it can be continued: the server
    // named the version it sent. A failure before any byte leaves the part as it was.
    if (t.written > 0) {
      // A strong ETag is preferred; Last-Modified is used without one.
      const QString v = t.etag.isEmpty() ? t.lastModified : t.etag;
      // A piece with no validator, or one whose validator changed since the earlier fetch, cannot
      // be resumed and is cut off.
      if (v.isEmpty() || (partial > 0 && v != state.validator)) {
        cut(state.doneBytes);
        std::fseek(file, 0, SEEK_END);
        partial = 0;
        state.validator.clear();
      } else {
        state.validator = v;
        // partial becomes the whole piece: the earlier piece plus this fetch's bytes.
        partial = inFile - state.doneBytes;
      }
    }
    // Saved even when nothing was written, so the record matches the part as it is left.
    state.Write(statPath);
    if (t.writeFailed) return {Outcome::Failed, Str("GRIB_WRITE").arg(partPath)};
    return Failure(rc, code, urls[i], partPath);
  }
  return {Outcome::Done, QString()};
}

// Moves the finished part into place: for bzip2 services its concatenated streams are unpacked
// through a QSaveFile, so the previous file stays until commit; other parts are renamed.
GribFetch::Outcome GribFetch::Finish() {
  const QString partPath = PartPath(options_.outPath);
  const QString statPath = PartRecordPath(options_.outPath);
  if (request_.service.Bzip2()) {
    QSaveFile out(options_.outPath);
    if (!out.open(QIODevice::WriteOnly)) return {Outcome::Failed, Str("GRIB_WRITE").arg(options_.outPath)};
    if (!Bunzip(partPath, out)) {
      out.cancelWriting();
      // A packed stream that does not unpack is damage: fetched again next time.
      QFile::remove(partPath);
      QFile::remove(statPath);
      return {Outcome::Failed, Str("GRIB_UNPACK").arg(request_.service.name)};
    }
    // On a failed commit the part and its record stay; the record counts every answer as done, so
    // the next fetch goes straight to Finish without downloading.
    if (!out.commit()) return {Outcome::Failed, Str("GRIB_WRITE").arg(options_.outPath)};
    QFile::remove(partPath);
  } else if (std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(options_.outPath).constData()) !=
             0) {
    // rename() replaces the previous file in one step, or leaves it.
    return {Outcome::Failed, Str("GRIB_WRITE").arg(options_.outPath)};
  }
  // The record goes last; a part left without its record would be started afresh.
  QFile::remove(statPath);
  return {Outcome::Done, QString()};
}
