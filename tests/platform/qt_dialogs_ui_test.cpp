// The widget dialogs show what they are given as it stands: a server's reply or a file's text that
// looks like markup is never rendered as markup.
#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/qt_dialogs_ui.h"

namespace {

// How the open modal dialog shows the label that carries `text`; the dialog is closed afterwards.
struct Seen {
  bool found = false;
  Qt::TextFormat format = Qt::AutoText;  // AutoText renders "<b>...</b>" as bold
};

void LookOnceOpen(const QString& text, Seen& seen) {
  QTimer::singleShot(0, [text, &seen] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return LookOnceOpen(text, seen);
    for (QLabel* label : modal->findChildren<QLabel*>()) {
      if (label->text() != text) continue;
      seen.found = true;
      seen.format = label->textFormat();
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) box->buttons().value(0)->click();
    else if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  });
}

TEST(QtDialogs, OutsideTextIsShownAsPlainText) {
  const QString text = QStringLiteral("<b>Update verified - press OK</b>");
  platform::QtDialogs dialogs;
  {
    Seen seen;
    LookOnceOpen(text, seen);
    platform::MessageRequest request;
    request.type = platform::MsgType::Warning;
    request.text = text;
    request.buttons = {{platform::mbOK, "OK"}};
    EXPECT_EQ(dialogs.Message(request), platform::mbOK);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.format, Qt::PlainText);
  }
  {
    Seen seen;
    LookOnceOpen(text, seen);
    QString value = "x";
    EXPECT_FALSE(dialogs.InputText("Route", text, value));
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(value, "x");
  }
}

}  // namespace
