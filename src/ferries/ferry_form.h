#pragma once
#include <QDialog>

class TFerries : public QDialog {
  Q_OBJECT
 public:
  explicit TFerries(QWidget* parent = nullptr);
};
