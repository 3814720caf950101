#pragma once
#include <QLabel>
#include <QList>
#include <QToolButton>
#include <QWidget>

// The main window: a white page with the edition picture and a menu of large labels.
class TMainform : public QWidget {
  Q_OBJECT
 public:
  explicit TMainform(QWidget* parent = nullptr);

  QLabel* MenuLabel(int n) const { return menuLabels_.value(n - 1); }
  QLabel* Aversion = nullptr;
  QLabel* Label15 = nullptr;
  QLabel* EinBild = nullptr;
  QToolButton* SpeedButton1 = nullptr;

 private:
  QList<QLabel*> menuLabels_;
};
