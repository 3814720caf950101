#pragma once
// The download dialog's second source: GRIB from an open-data service. The user picks the service
// and the forecast hours; the area is the one the map showed last (its view in the settings).
#include <QWidget>
#include <optional>

#include "access/grib_services.h"

class QComboBox;
class QLabel;
class QSpinBox;

class GribSourceWidget : public QWidget {
  Q_OBJECT
 public:
  explicit GribSourceWidget(QWidget* parent = nullptr);

  // Reads the services (built-in and from the settings file) and the map's area anew.
  void Refresh();
  // The request for the newest run that should be out now; nullopt with the reason (translated)
  // when the choice cannot be fetched.
  std::optional<GribRequest> Request(QString* problem) const;
  QList<int> Steps() const;
  // The area of the map shown; nullopt when the map has not been opened yet.
  static std::optional<GribArea> MapArea();

  QComboBox* ServiceBox() const { return service_; }
  QSpinBox* FromBox() const { return from_; }
  QSpinBox* ToBox() const { return to_; }
  QSpinBox* EveryBox() const { return every_; }
  QLabel* StepsLabel() const { return steps_; }
  QLabel* AreaLabel() const { return area_; }

 private:
  void ShowSteps();

  QList<GribService> services_;
  QComboBox* service_ = nullptr;
  QSpinBox* from_ = nullptr;
  QSpinBox* to_ = nullptr;
  QSpinBox* every_ = nullptr;
  QLabel* steps_ = nullptr;
  QLabel* area_ = nullptr;
};
