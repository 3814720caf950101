#include "access/download_dialog.h"

#include "app/translation_ui.h"

TFmailer::TFmailer(QWidget* parent) : QDialog(parent) {
  setObjectName("TFmailer");
  InstallTranslation(this, "TFmailer");
}
