#include "views/route_table_window.h"

#include "base/translation_ui.h"

TRoutenform::TRoutenform(QWidget* parent) : QDialog(parent) {
  setObjectName("TRoutenform");
  InstallTranslation(this, "TRoutenform");
}
