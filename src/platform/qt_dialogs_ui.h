#pragma once
#include "platform/dialogs.h"

namespace platform {

// Message and input boxes as real modal Qt dialogs.
class QtDialogs : public Dialogs {
 public:
  MsgButton Message(const MessageRequest& request) override;
  bool InputText(const QString& caption, const QString& prompt, QString& value) override;
  bool PrintSetup(QPrinter& printer, int pageCount = 0) override;
};

}  // namespace platform
