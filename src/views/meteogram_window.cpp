#include "views/meteogram_window.h"

#include "base/translation_ui.h"

TFMeteogr::TFMeteogr(QWidget* parent) : QDialog(parent) {
  setObjectName("TFMeteogr");
  InstallTranslation(this, "TFMeteogr");
}
