#pragma once
// TIFtpDfue: the transfer dialog. It shows what the transfer session does (connection target,
// activity, percent meter, bytes, rate and time left, the status line) and offers its menu for
// the manual mode; the session closes the dialog with its result (Accepted = OK).
#include <QDialog>
#include <functional>
#include <memory>

#include "access/transfer_session.h"

class QLabel;
class QMenuBar;
class QMenu;
class QAction;
class QComboBox;
class QProgressBar;
class QStatusBar;

// Shows on `label` whether the connection was encrypted: a closed padlock with the tooltip
// "Encrypted (TLS)", or an open one with "Not encrypted".
void ShowEncryption(QLabel* label, bool encrypted);

class TIFtpDfue : public QDialog {
  Q_OBJECT
 public:
  TIFtpDfue(const QStringList& requestList, const QString& packageFileName, TransferOptions options,
            QWidget* parent = nullptr);
  ~TIFtpDfue() override;

  TransferSession& Session() { return *session_; }
  // The modal result as the download dialog reads it: 1 OK, 2 failed or cancelled.
  int TransferResult() const { return result_; }
  QString StatusText() const;

  // Entry-choice mode (the settings dialog): the phonebook menu and "Schliessen" are enabled, the
  // connection label and the meter hidden; no connection is made.
  void SetEntryChoiceMode(bool on);
  // The form of a phonebook entry (name only when new); false when cancelled. Tests replace it.
  static std::function<bool(QWidget* parent, bool isNew, QString& name, platform::DialEntry& entry)>& EntryForm();

  // The phonebook menu.
  void neuerEintrag1Click();
  void Eintragbearbeiten1Click();
  void Eintraglschen1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;  // Escape and the window's close box cancel like the menu

 private:
  void Refresh();

  std::unique_ptr<TransferSession> session_;
  bool activated_ = false;
  int result_ = 2;
  QMenuBar* menu_ = nullptr;
  QMenu* call1_ = nullptr;
  QMenu* ftp1_ = nullptr;
  QMenu* phonebook_ = nullptr;
  QAction* close_ = nullptr;
  bool refreshing_ = false;
  QAction* ftpLogin_ = nullptr;
  QAction* download1_ = nullptr;
  QAction* abbrechen1_ = nullptr;
  QLabel* label4_ = nullptr;
  QComboBox* entrySelect_ = nullptr;
  QLabel* label1_ = nullptr;
  QLabel* label2_ = nullptr;
  QProgressBar* meter_ = nullptr;
  QLabel* animate_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  QLabel* padlock_ = nullptr;
};
