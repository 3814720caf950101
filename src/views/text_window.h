#pragma once
#include <QDialog>

class TFtexte : public QDialog {
  Q_OBJECT
 public:
  explicit TFtexte(QWidget* parent = nullptr);
};
