#pragma once
#include <QDialog>

class TRoutenform : public QDialog {
  Q_OBJECT
 public:
  explicit TRoutenform(QWidget* parent = nullptr);
};
