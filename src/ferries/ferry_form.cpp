#include "ferries/ferry_form.h"

#include "base/translation_ui.h"

TFerries::TFerries(QWidget* parent) : QDialog(parent) {
  setObjectName("TFerries");
  InstallTranslation(this, "TFerries");
}
