#include "chart/map_window.h"

#include "app/translation_ui.h"

TFKarte::TFKarte(QWidget* parent) : QWidget(parent) {
  setObjectName("TFKarte");
  InstallTranslation(this, "TFKarte");
}
