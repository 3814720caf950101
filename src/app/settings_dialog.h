#pragma once
#include <QDialog>

class TFEinstel : public QDialog {
  Q_OBJECT
 public:
  explicit TFEinstel(QWidget* parent = nullptr);
};
