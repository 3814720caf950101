#pragma once
#include <QDialog>

class TFmailer : public QDialog {
  Q_OBJECT
 public:
  explicit TFmailer(QWidget* parent = nullptr);
};
