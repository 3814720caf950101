#include "app/settings_dialog.h"

#include "base/translation_ui.h"

TFEinstel::TFEinstel(QWidget* parent) : QDialog(parent) {
  setObjectName("TFEinstel");
  InstallTranslation(this, "TFEinstel");
}
