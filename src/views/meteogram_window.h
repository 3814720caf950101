#pragma once
#include <QDialog>

class TFMeteogr : public QDialog {
  Q_OBJECT
 public:
  explicit TFMeteogr(QWidget* parent = nullptr);
};
