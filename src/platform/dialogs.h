#pragma once
// The one place through which the program asks the user something or tells them something.
// The windows install a widget-based implementation at start; tests and the command-line tool
// install a recording one whose answers they script.
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>

class QPrinter;

namespace platform {

enum class MsgType { Warning, Error, Information, Confirmation, Plain };

enum MsgButton : int {
  mbNone = 0,
  mbYes = 1 << 0, mbNo = 1 << 1, mbOK = 1 << 2, mbCancel = 1 << 3, mbAbort = 1 << 4,
  mbRetry = 1 << 5, mbIgnore = 1 << 6, mbAll = 1 << 7, mbNoToAll = 1 << 8,
  mbYesToAll = 1 << 9, mbHelp = 1 << 10,
};
using MsgButtons = int;

struct MessageButton {
  MsgButton id;
  QString text;
};

struct MessageRequest {
  MsgType type = MsgType::Plain;
  QString caption;
  QString text;
  QList<MessageButton> buttons;  // in display order
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Shows a modal message and returns the button pressed.
  virtual MsgButton Message(const MessageRequest& request) = 0;
  // Asks for one line of text. Returns false when the user cancels.
  virtual bool InputText(const QString& caption, const QString& prompt, QString& value) = 0;
  // The print dialog: printer choice and settings for `printer`; with pageCount > 0 also the
  // range of pages. False when the user cancels. Unless overridden it is asked as a message
  // (caption "Print", OK or Cancel), which is how tests and the command-line tool answer it.
  virtual bool PrintSetup(QPrinter& printer, int pageCount = 0);
};

// The implementation in force. Before any is installed, a recording one that also
// prints each message to standard error.
Dialogs& GetDialogs();
// Installs `dialogs` (not owned; nullptr restores the default).
void SetDialogs(Dialogs* dialogs);

// Records every question; answers from a script, else with the first button offered.
class RecordingDialogs : public Dialogs {
 public:
  explicit RecordingDialogs(bool echoToStderr = false) : echo_(echoToStderr) {}
  MsgButton Message(const MessageRequest& request) override;
  bool InputText(const QString& caption, const QString& prompt, QString& value) override;

  QList<MessageRequest> messages;         // every message shown, in order
  std::deque<MsgButton> answers;          // next answers to give (front first)
  std::deque<QString> inputAnswers;       // next texts for InputText; empty = cancel
  QStringList texts() const;              // the texts of `messages`

 private:
  bool echo_;
};

// Convenience for plain boxes with fixed texts (one OK button).
void ShowPlainMessage(const QString& text);

// Installs `d` for the lifetime of this object and restores the previous one afterwards.
class ScopedDialogs {
 public:
  explicit ScopedDialogs(Dialogs* d);
  ~ScopedDialogs();
  ScopedDialogs(const ScopedDialogs&) = delete;
  ScopedDialogs& operator=(const ScopedDialogs&) = delete;

 private:
  Dialogs* previous_;
};

}  // namespace platform
