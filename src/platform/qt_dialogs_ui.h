#pragma once
#include "platform/dialogs.h"
#include "platform/file_dialog.h"

namespace platform {

// Message, input and file boxes as real modal Qt dialogs.
class QtDialogs : public Dialogs, public FileChooser {
 public:
  MsgButton Message(const MessageRequest& request) override;
  bool InputText(const QString& caption, const QString& prompt, QString& value) override;
  bool PrintSetup(QPrinter& printer, int pageCount = 0) override;
  bool OpenFileName(const QString& caption, const QString& directory, const QString& filter, QString& path) override;
};

}  // namespace platform
