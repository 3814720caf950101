#pragma once
#include <QObject>

// The data module of the ship and route tables.
class TDModulef : public QObject {
  Q_OBJECT
 public:
  explicit TDModulef(QObject* parent = nullptr);
};
