#pragma once
#include <QWidget>

class TFKarte : public QWidget {
  Q_OBJECT
 public:
  explicit TFKarte(QWidget* parent = nullptr);
};
