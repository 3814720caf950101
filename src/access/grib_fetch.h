#pragma once
// Fetching the GRIB files of one request from an open-data service over HTTPS (libcurl), by the
// rules of the package transfer: the files go into "out.part" beside the final place, a cut
// transfer leaves that part for the next fetch to continue, the previous file stays until the
// new one is whole, and then it is replaced in one step (rename).
//
// A request is a list of addresses (a step, or a field of a step, each). Their answers are
// written one after the other into the part; "out.part.stat" records which addresses the part
// is for, how many of them it holds whole, and the validator (ETag, else Last-Modified) of the
// one it holds a piece of. The next fetch of the same addresses keeps the whole ones and asks
// for the rest of the cut one with a Range request bound to that validator (If-Range): a server
// whose file changed meanwhile, or one that cannot send ranges, sends it whole, and the cut
// piece is dropped. Another request starts the part afresh.
//
// Which run: the newest that should be out (GribServices: now less the service's delay, down to
// its run hours). When the service does not have a file of it yet (404), the previous run is
// fetched instead; a run asked for by name is not replaced. Certificates are checked against the
// system's store or the PEM file given; only https is spoken, also after redirects.
//
// Every answer must be GRIB (bzip2-packed GRIB for a ".bz2" pattern, unpacked when all came): an
// error page delivered as 200 never becomes the forecast. The transfer runs on a worker thread;
// its state comes back on the owner's thread (changed(), finished()).
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <thread>

#include "access/grib_services.h"
#include "access/transfer_files.h"

struct GribFetchOptions {
  QString outPath;
  QString certificateFile;  // PEM file to trust instead of the system's store; empty: the store
  int stallSeconds = 60;    // a connection that delivers nothing for this long ends
  bool fallback = true;     // fetch the previous run when the service lacks a file of this one
  bool resume = true;       // continue a part left by a cut transfer
};

class GribFetch : public QObject {
  Q_OBJECT
 public:
  GribFetch(GribRequest request, GribFetchOptions options, QObject* parent = nullptr);
  ~GribFetch() override;

  void Start();
  void Cancel();
  bool Running() const { return running_; }

  // What the window and the tool show; updated on the owner's thread.
  QDateTime run;            // the run being fetched
  int piece = 0;            // index of the file being fetched
  int pieces = 0;           // files in the request
  qint64 bytes = 0;         // bytes in the part so far
  qint64 keptBytes = 0;     // bytes of an earlier cut fetch that this one kept
  int percent = 0;
  bool ok = false;
  bool cancelled = false;
  QString message;          // why it failed, in the user's language; empty when it did not
  QStringList triedRuns;    // "YYYYMMDDHH" of each run asked for


 Q_SIGNALS:
  void changed();
  void finished(bool ok);

 public:
  struct Outcome;

 private:
  void Work();
  Outcome FetchRun(const QStringList& urls);
  Outcome Finish();
  void Post(std::function<void()> event);

  GribRequest request_;
  GribFetchOptions options_;
  std::thread worker_;
  std::atomic<bool> cancel_{false};
  bool running_ = false;
};
