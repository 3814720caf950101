#include "access/download_dialog.h"

#include "base/translation_ui.h"

TFmailer::TFmailer(QWidget* parent) : QDialog(parent) {
  setObjectName("TFmailer");
  InstallTranslation(this, "TFmailer");
}
