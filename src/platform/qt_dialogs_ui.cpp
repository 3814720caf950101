#include "platform/qt_dialogs_ui.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>

namespace platform {

// Builds a modal box over the active window; the returned id is that of the clicked button.
MsgButton QtDialogs::Message(const MessageRequest& request) {
  QMessageBox box(QApplication::activeWindow());
  switch (request.type) {
    case MsgType::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgType::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgType::Information: box.setIcon(QMessageBox::Information); break;
    case MsgType::Confirmation: box.setIcon(QMessageBox::Question); break;
    case MsgType::Plain: box.setIcon(QMessageBox::NoIcon); break;
  }
  // An empty caption gives the application name as the title.
  box.setWindowTitle(request.caption.isEmpty() ? QApplication::applicationName() : request.caption);
  // Messages carry server replies, file names and file contents: shown as they are, never as
  // markup ("<b>Update verified - press OK</b>" is not a bold instruction from us).
  box.setTextFormat(Qt::PlainText);
  box.setText(request.text);
  QMap<QAbstractButton*, MsgButton> ids;
  QList<MessageButton> buttons = request.buttons;
  // A request without buttons gets a single OK.
  if (buttons.isEmpty()) buttons.append({mbOK, QStringLiteral("OK")});
  for (const MessageButton& b : buttons) {
    // Cancel, No and Abort reject, Help is the help button, and every other id accepts.
    const QMessageBox::ButtonRole role =
        (b.id == mbCancel || b.id == mbNo || b.id == mbAbort) ? QMessageBox::RejectRole
        : b.id == mbHelp                                      ? QMessageBox::HelpRole
                                                              : QMessageBox::AcceptRole;
    QPushButton* button = box.addButton(b.text, role);
    ids.insert(button, b.id);
    // The first button of the request is the default.
    if (ids.size() == 1) box.setDefaultButton(button);
  }
  box.exec();
  // A close that hits no mapped button gives the last button's id, so for Yes then No it gives No.
  return ids.value(box.clickedButton(), buttons.last().id);
}

bool QtDialogs::InputText(const QString& caption, const QString& prompt, QString& value) {
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(caption);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setLabelText(prompt);
  dialog.setTextValue(value);
  // The prompt labels show plain text, for the same reason as the message text above.
  for (QLabel* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
  // The value passed in stays unchanged when the dialog is cancelled.
  if (dialog.exec() != QDialog::Accepted) return false;
  value = dialog.textValue();
  return true;
}

bool QtDialogs::PrintSetup(QPrinter& printer, int pageCount) {
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  // With a page count, the range is bounded to 1..pageCount and starts as all pages; otherwise no
  // range can be chosen.
  if (pageCount > 0) {
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, pageCount);
    dialog.setFromTo(1, pageCount);
  } else {
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  }
  return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::OpenFileName(const QString& caption, const QString& directory, const QString& filter, QString& path) {
  // Starts at the file already in `path` when it exists, else in `directory`; `path` changes only
  // when a file is chosen.
  const QString start = QFileInfo(path).isFile() ? path : directory;
  const QString chosen = QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, start, filter);
  if (chosen.isEmpty()) return false;
  path = chosen;
  return true;
}

}  // namespace platform
