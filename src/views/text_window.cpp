#include "views/text_window.h"

#include "base/translation_ui.h"

TFtexte::TFtexte(QWidget* parent) : QDialog(parent) {
  setObjectName("TFtexte");
  InstallTranslation(this, "TFtexte");
}
