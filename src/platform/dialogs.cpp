/*
 * Keeps the Dialogs in force as a global pointer that falls back to one echoing RecordingDialogs;
 * the default print setup and the plain-message helper both go through Message on whatever is
 * installed.
 */
#include "platform/dialogs.h"

#include <cstdio>

namespace platform {

namespace {
RecordingDialogs& DefaultDialogs() {
  // Built on first use and kept for the program's lifetime; it prints every message text to
  // standard error.
  static RecordingDialogs d(true);
  return d;
}
Dialogs* g_current = nullptr;
}  // namespace

Dialogs& GetDialogs() { return g_current ? *g_current : DefaultDialogs(); }
void SetDialogs(Dialogs* dialogs) { g_current = dialogs; }

bool Dialogs::PrintSetup(QPrinter&, int pageCount) {
  MessageRequest r;
  r.type = MsgType::Confirmation;
  r.caption = QStringLiteral("Print");
  r.text = pageCount > 0 ? QStringLiteral("Print pages 1 to %1?").arg(pageCount) : QStringLiteral("Print?");
  r.buttons = {{mbOK, QStringLiteral("OK")}, {mbCancel, QStringLiteral("Cancel")}};
  // Example: pageCount 3 asks "Print pages 1 to 3?", and only mbOK counts as printing.
  return Message(r) == mbOK;
}

MsgButton RecordingDialogs::Message(const MessageRequest& request) {
  messages << request;
  if (echo_) std::fprintf(stderr, "%s\n", qUtf8Printable(request.text));
  if (!answers.empty()) {
    const MsgButton a = answers.front();
    answers.pop_front();
    return a;
  }
  // Without a scripted answer the first button offered wins, e.g. OK from OK/Cancel; a request
  // without buttons answers mbOK.
  return request.buttons.isEmpty() ? mbOK : request.buttons.first().id;
}

bool RecordingDialogs::InputText(const QString& caption, const QString& prompt, QString& value) {
  MessageRequest r;
  r.caption = caption;
  r.text = prompt;
  // The prompt is recorded as a Plain message without buttons; with no scripted text the call
  // cancels and `value` stays unchanged.
  messages << r;
  if (inputAnswers.empty()) return false;
  value = inputAnswers.front();
  inputAnswers.pop_front();
  return true;
}

QStringList RecordingDialogs::texts() const {
  QStringList out;
  for (const auto& m : messages) out << m.text;
  return out;
}

void ShowPlainMessage(const QString& text) {
  MessageRequest r;
  r.type = MsgType::Plain;
  r.text = text;
  r.buttons = {{mbOK, QStringLiteral("OK")}};
  GetDialogs().Message(r);
}

// Saves the pointer in force, not the default, so nested scopes restore in reverse order.
ScopedDialogs::ScopedDialogs(Dialogs* d) : previous_(g_current) { g_current = d; }
ScopedDialogs::~ScopedDialogs() { g_current = previous_; }

}  // namespace platform
