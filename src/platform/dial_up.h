#pragma once
// Dial-up networking: the phonebook of dial-up entries, dialling one of them with the login and
// number the program gives, the state of the line, and hanging up.
//
// Results are the dial-up error numbers the program has always shown (0 = done): 623 names an
// entry that is empty or not in the phonebook, 123 an entry name that is not allowed, 183 an
// entry that exists already, 621 a phonebook that cannot be read or written, 711 dial-up that
// cannot be started at all; the failures of a dial come as further numbers (their texts are the program's).
// Connection states: 8192 connected, 8193 disconnected, 4500 no such connection; while dialling
// the progress states 0 (opening the port) to 14 (authenticated).
//
// Two implementations: PppdDialUp on Linux, where an entry is a pppd peer file, and ScriptedDialUp
// for the tests, which answers from a script. The program makes one per transfer dialog through
// DialUpFactory(); a test installs its own factory.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "platform/ppp_peer_file.h"

class QProcess;

namespace platform {

enum DialUpCode : int {
  kDialOk = 0,
  kDialInvalidName = 123,        // the entry name is not allowed
  kDialEntryExists = 183,        // creating an entry that is there already
  kDialCannotOpenPhonebook = 621,
  kDialNoSuchEntry = 623,        // empty entry name or no such entry
  kDialUserCancelled = 631,      // the line was hung up while dialling
  kDialDeviceError = 651,        // the modem or the dialling script failed
  kDialDeviceInUse = 633,
  kDialLineDropped = 628,
  kDialCannotStart = 711,        // the dial-up service cannot be started
  kDialPppTimeout = 718,
  kDialPppNegotiation = 734,
  kDialAuthFailed = 691,
  kDialBadParameter = 87,
};

enum DialUpState : int {
  kStateOpenPort = 0,
  kStatePortOpened = 1,
  kStateConnectDevice = 2,
  kStateDeviceConnected = 3,
  kStateAllDevicesConnected = 4,
  kStateAuthenticate = 5,
  kStateAuthenticated = 14,
  kStateConnected = 8192,
  kStateDisconnected = 8193,
  kStateNoConnection = 4500,
};

// What a dial uses.
struct DialParams {
  QString entryName;
  QString phoneNumber;
  QString callbackNumber;
  QString userName;
  QString password;
  QString domain;
};

class DialUp : public QObject {
  Q_OBJECT
 public:
  ~DialUp() override = default;

  // The dial parameters of the next dial (the component's properties).
  DialParams params;
  // Hang the line up when this object is destroyed (no "disconnected" is reported then).
  bool hangupOnDestroy = true;

  // Whether dial-up networking is there at all.
  virtual bool Available() = 0;
  // Fills `entries` (cleared first) with the phonebook's entry names.
  virtual int ListEntries(QStringList& entries) = 0;
  // Reads the stored dial parameters of params.entryName into `out` (the password is emptied
  // unless the phonebook keeps one).
  virtual int GetEntryDialParams(DialParams& out) = 0;
  // Hangs up a line this object holds, then starts dialling with `params`. 0: the attempt is
  // under way; the rest comes as dialStatus / dialError / connected.
  virtual int Dial() = 0;
  // State of the line of `entryName`, or of any dial-up line when it is empty.
  virtual int ConnectState(const QString& entryName) = 0;
  // Ends the line this object holds (or is dialling); reports "disconnected" afterwards.
  virtual int HangUp() = 0;
  // The phonebook.
  virtual int ReadEntry(const QString& name, DialEntry& out) = 0;
  virtual int CreateEntry(const QString& name, const DialEntry& entry) = 0;
  virtual int EditEntry(const QString& name, const DialEntry& entry) = 0;
  virtual int DeleteEntry(const QString& name) = 0;

 Q_SIGNALS:
  void dialStatus(int state);
  void dialError(int code);
  void connected();
  void disconnected();
};

// Makes the dial-up object of one transfer dialog (PppdDialUp by default).
std::function<std::unique_ptr<DialUp>()>& DialUpFactory();

// ------------------------------------------------------------------------------------------------
// pppd: an entry is a peer file in peersDir; dialling is `pon NAME ...`, hanging up `poff NAME`,
// both started with an argument list (no shell). The entry's login comes from the program's
// settings through a private options file (mode 0600) handed to pppd with `file`, which pppd reads
// as the calling user; it is removed as soon as pon has ended. The state is read from pppd's pid
// file for the link (runDir/ppp-NAME.pid: pid, then the interface) and the interface under
// netDir (/sys/class/net/pppN).
struct PppdPaths {
  QString peersDir = QStringLiteral("/etc/ppp/peers");
  QString runDir = QStringLiteral("/run");
  QString netDir = QStringLiteral("/sys/class/net");
  QString pon = QStringLiteral("/usr/bin/pon");
  QString poff = QStringLiteral("/usr/bin/poff");
  QString chat = QStringLiteral("/usr/sbin/chat");
  QString chatScript = QStringLiteral("/etc/chatscripts/pap");  // dials ATDT\T
  QString tempDir;  // for the options file; empty: the user's runtime directory
};

class PppdDialUp : public DialUp {
  Q_OBJECT
 public:
  explicit PppdDialUp(PppdPaths paths = {});
  ~PppdDialUp() override;

  bool Available() override;
  int ListEntries(QStringList& entries) override;
  int GetEntryDialParams(DialParams& out) override;
  int Dial() override;
  int ConnectState(const QString& entryName) override;
  int HangUp() override;
  int ReadEntry(const QString& name, DialEntry& out) override;
  int CreateEntry(const QString& name, const DialEntry& entry) override;
  int EditEntry(const QString& name, const DialEntry& entry) override;
  int DeleteEntry(const QString& name) override;

  // The dial-up number of a pppd exit status.
  static int ErrorOfExitStatus(int status);

 private:
  QString PeerPath(const QString& name) const { return paths_.peersDir + '/' + name; }
  int WriteEntry(const QString& name, const DialEntry& entry, bool create);
  void RunPoff(const QString& name);
  void OnPonFinished(int exitCode, bool crashed);
  void CheckLine();
  void DropOptionsFile();

  PppdPaths paths_;
  QProcess* pon_ = nullptr;
  QString dialling_;   // entry being dialled or held
  bool up_ = false;    // the line this object made is up
  QString optionsFile_;
  QTimer watch_;       // once a second while the line is up
};

// ------------------------------------------------------------------------------------------------
// For tests: every operation answers from `results` (0 when not scripted) and is written to
// `calls`; Dial() and HangUp() deliver the scripted events in order, from the event loop.
class ScriptedDialUp : public DialUp {
  Q_OBJECT
 public:
  struct Event {
    enum Kind { Status, Error, Connected, Disconnected } kind;
    int value = 0;
  };
  bool available = true;
  QStringList entries;
  std::map<QString, DialParams> stored;     // stored dial parameters by entry
  std::map<QString, DialEntry> phonebook;   // entry forms by entry
  std::map<QString, int> results;           // by operation name ("Dial", "ListEntries", ...)
  int state = kStateNoConnection;           // what ConnectState answers
  std::deque<Event> dialEvents;             // delivered after Dial()
  QStringList calls;                        // "Dial entry|number|user|password", "HangUp", ...
  std::vector<DialParams> dials;            // the parameters of every Dial()
  bool* destroyedWithHangup = nullptr;      // set when destroyed with hangupOnDestroy and a line

  ~ScriptedDialUp() override;
  bool Available() override { return available; }
  int ListEntries(QStringList& out) override;
  int GetEntryDialParams(DialParams& out) override;
  int Dial() override;
  int ConnectState(const QString& entryName) override;
  int HangUp() override;
  int ReadEntry(const QString& name, DialEntry& out) override;
  int CreateEntry(const QString& name, const DialEntry& entry) override;
  int EditEntry(const QString& name, const DialEntry& entry) override;
  int DeleteEntry(const QString& name) override;

 private:
  int Result(const char* op) const;
  void Deliver();
  std::deque<Event> pending_;
  QTimer deliver_;
};

}  // namespace platform
