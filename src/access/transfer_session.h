#pragma once
// The transfer of one download request: connection, login, the size query, the retrieve with its
// progress, logout, and the short delay before the transfer dialog closes with its result.
//
// This is the dialog's logic without the window: TIFtpDfue shows what it exposes and forwards its
// menu commands, and `osmara-tool fetch` runs the same steps headless. With "Proxy" on, the login
// and the fetch go through the proxy session (access/proxy_session.h), which reports its steps
// here; the part file and its renaming are the same on both ways. Questions and warnings go
// through ShowTranslatedMessage, so the tests and the tool answer them from a script.
//
// A package is fetched into "name.part" beside its final place and renamed only when the server
// confirmed the end of the transfer and, where the size query gave a size, the sizes agree: a cut
// transfer never replaces a package. The part never grows beyond the size the server gave nor
// beyond the free space of the disk; a server that sends more ends the transfer and the part
// goes. The next fetch of the same package continues such a part (REST) when the server still
// has the same version of the file: the same size and the same time of last change to the second
// (MDTM), kept in "name.part.stat". Anything else, a server without MDTM included, starts over,
// and so does a server that refuses REST.
//
// One operation at a time: while a login, a query or a retrieve runs, another login or retrieve
// is refused (Busy()); the window disables its menu commands meanwhile.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "access/ftp_client.h"
#include "access/transfer_files.h"
#include "access/proxy_session.h"
#include "base/edition.h"
#include "platform/dial_up.h"

struct TransferOptions {
  int connectionKind = 0;  // 0 existing internet connection, 1 dial-up, 2 LAN/DSL
  bool automatic = true;   // "FTP Automatisch"
  bool closeConnection = false;
  bool passive = true;
  bool proxy = false;
  bool tlsOnly = false;          // "Nur verschlüsselt": no login on a server without TLS
  QString tlsCertificate;        // "TLS Zertifikat" as a path: the one certificate trusted
  QString ftpName, ftpPassword;  // the login is "sf" + ftpName
  QString dialNumber;            // "DFÜ"
  QString dialEntry;             // "DFÜ Eintrag"
  QString groupName, groupPassword;  // "Gruppen Name", "Gruppen Pw": the login on the access server
  int dialDelayMs = 500;         // pause before each dial
  QString paketname;             // display name of the package
  QString partLetter;            // "EastWest"
  QString dataDir;               // ends in '/'
  TEdition edition = TEdition::Osmara;
  QString host;                  // FtpServerHost() text
  int stallSeconds = 60;
  int closeDelayMs = 1500;
  bool resume = true;            // continue a part left by a cut transfer
  qint64 freeBytes = -1;         // free space for the package; -1: ask the data directory's disk
  // The headless tool has nobody to press Cancel after "not found": it cancels at once.
  bool cancelWhenNotFound = false;
  ProxyOptions proxyOptions;     // the proxy and its login form, used when `proxy` is on
};

// The options from the settings in force, the program's data directory and the server host.
TransferOptions TransferOptionsFromSettings();

// The texts of the dial-up error numbers and of the dial-up progress states.
QString DialUpErrorText(int code);
QString DialUpStatusText(int state);

// The status text and message for an FTP error reply (`text` is the server's reply text).
QString FtpErrorMessage(int code, const QString& text);
// The message for a login that ended at the TLS step (`certificateFile`: the pinned one, if any).
QString FtpTlsMessage(FtpTlsFailure failure, const QString& detail, const QString& certificateFile);
// The tooltip of the padlock: "Encrypted (TLS)" or "Not encrypted".
QString EncryptionText(bool encrypted);

class TransferSession : public QObject {
  Q_OBJECT
 public:
  TransferSession(const QStringList& requestList, const QString& packageFileName, TransferOptions options,
                  QObject* parent = nullptr);
  ~TransferSession() override;

  void Activate();                        // the dialog opened
  void StartConnection(bool viaDialUp);
  void FtpLogin();
  void FetchFile(const QString& remoteName);
  void Cancel();                          // menu "Abbruch"
  void Logout();                          // menu "Trennen"
  void Download() { FetchFile(packageFileName_); }  // menu "Download"
  // A login, a query or a retrieve is under way: no second one starts.
  bool Busy() const;
  // Whether the session runs over TLS, known once logged in (encryptionKnown()).
  bool EncryptionKnown() const { return encryptionKnown_; }
  bool Encrypted() const { return encrypted_; }

  // What the window shows.
  int TransferResult = 1;  // 1 OK, 2 failed or cancelled
  int FilesLeft = 0;
  QString CurrentRemoteName, CurrentLocalPath;
  qint64 ExpectedSize = -1;
  bool ClosingStarted = false;
  QString status;          // the status line
  QString label1, label2;  // connection target, current activity
  int meter = 0;           // percent
  bool cancelEnabled = false;
  bool animation = false;
  qint64 bytes = 0;        // bytes of the current file so far
  double bytesPerSecond = 0;
  double secondsLeft = -1; // -1: not known
  bool finishedEmitted = false;
  bool cancelRequested = false;  // Cancel was chosen once

  // Dial-up (connection kind 1, and the phonebook in entry-choice mode).
  bool DialConnected = false;    // a line this dialog uses is up
  // Linux has no system dial dialog: dialling is always asynchronous with progress events.
  static constexpr bool IsNtPlatform = false;
  QStringList entries;           // the items of Entryselect
  QString entryText;             // its text
  platform::DialUp* Dialer() const { return dialer_.get(); }
  bool RasAvailable() const;
  void RefreshList1();
  void ReadDialParams();
  void ApplyDialParams();
  void DialUp();                 // also the menu "Wählen"
  void Hangup1Click();
  void EntryselectChange(const QString& text);
  void ActivateEntryChoice();    // activation in entry-choice mode
  // The phonebook menu; a failure is shown as a plain message with the error text.
  void NewEntry(const QString& name, const platform::DialEntry& entry);
  void EditEntry(const platform::DialEntry& entry);
  void DeleteEntry();

  const TransferOptions& Options() const { return options_; }
  FtpClient& Client() { return client_; }
  // The session through the proxy once one was started, else null.
  ProxySession* Proxy() { return proxy_.get(); }
  // The part file of a package path.
  static QString PartPath(const QString& localPath) { return ::PartPath(localPath); }

 Q_SIGNALS:
  void changed();
  void encryptionKnown(bool encrypted);
  void finished(int result);  // the dialog's modal result: 1 OK, 2 failed or cancelled

 private:
  void SetStatus(const QString& text);
  void StartProxy();
  void OnProxyFailed(const QString& message, int helpContext);
  void StartCloseTimer();
  void AskNextSize();
  void OnLoggedIn();
  void OnInformation(int code, const QString& text);
  void OnProgress(qint64 bytes);
  void OnTransferComplete(qint64 bytes);
  void OnError(int code, const QString& text, bool lost);
  void OnTimedOut();
  void OnLimitReached(bool lost);
  void OnRestarted();
  void ReadyToFetch();
  void DropPart();
  void OnClosedOrLoggedOut(const QString& statusText);
  void CloseTimerFired();
  bool FinishFile(qint64 bytes, QString* problem);
  void HangUpLine();
  void OnDialStatus(int state);
  void OnDialError(int code);
  void OnDialConnected();
  void OnDialDisconnected();
  QString Str(const QString& key) const;

  std::unique_ptr<ProxySession> proxy_;
  QStringList requestList_;
  QString packageFileName_;
  TransferOptions options_;
  FtpClient client_;
  QTimer closeTimer_;
  enum class Query { None, Stat, Mdtm };
  Query query_ = Query::None;  // the command whose reply is awaited
  bool loginPending_ = false;
  QString version_;        // size and MDTM of the current file; empty when not known
  bool limitIsSpace_ = false;  // the retrieve's bound is the free space, not the size
  qint64 startBytes_ = 0;  // bytes in the file when its retrieve started
  QElapsedTimer transferClock_;
  std::unique_ptr<platform::DialUp> dialer_;
  bool encryptionKnown_ = false;
  bool encrypted_ = false;
};
