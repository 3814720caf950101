#include "platform/qt_dialogs_ui.h"

#include <QApplication>
#include <QInputDialog>
#include <QMap>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>

namespace platform {

MsgButton QtDialogs::Message(const MessageRequest& request) {
  QMessageBox box(QApplication::activeWindow());
  switch (request.type) {
    case MsgType::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgType::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgType::Information: box.setIcon(QMessageBox::Information); break;
    case MsgType::Confirmation: box.setIcon(QMessageBox::Question); break;
    case MsgType::Plain: box.setIcon(QMessageBox::NoIcon); break;
  }
  box.setWindowTitle(request.caption.isEmpty() ? QApplication::applicationName() : request.caption);
  box.setText(request.text);
  QMap<QAbstractButton*, MsgButton> ids;
  QList<MessageButton> buttons = request.buttons;
  if (buttons.isEmpty()) buttons.append({mbOK, QStringLiteral("OK")});
  for (const MessageButton& b : buttons) {
    const QMessageBox::ButtonRole role =
        (b.id == mbCancel || b.id == mbNo || b.id == mbAbort) ? QMessageBox::RejectRole
        : b.id == mbHelp                                      ? QMessageBox::HelpRole
                                                              : QMessageBox::AcceptRole;
    QPushButton* button = box.addButton(b.text, role);
    ids.insert(button, b.id);
    if (ids.size() == 1) box.setDefaultButton(button);
  }
  box.exec();
  return ids.value(box.clickedButton(), buttons.last().id);
}

bool QtDialogs::InputText(const QString& caption, const QString& prompt, QString& value) {
  bool ok = false;
  const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                             QLineEdit::Normal, value, &ok);
  if (ok) value = text;
  return ok;
}

bool QtDialogs::PrintSetup(QPrinter& printer, int pageCount) {
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  if (pageCount > 0) {
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, pageCount);
    dialog.setFromTo(1, pageCount);
  } else {
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  }
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace platform
