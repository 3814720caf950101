#pragma once
// TPlannerPanel: the departure planner ("Abfahrten vergleichen"). For a range of departures
// (from, to, every so many hours) it shows the same voyage side by side: departure, arrival,
// the worst wind, gust, wave and swell met and the warnings, coloured against the limits:
// red where a limit is reached, green where the voyage stays below both, the worst departures
// in bold, and grey the departures whose voyage runs past the end of the forecast (their values
// cover only the part the forecast reaches, so they never pass for calm ones).
//
// The ferry form of Delmar (local time, the ship's limits) and the route sheet of the other
// editions (UTC, "Limitsea"/"Limitff") both show this panel; each hands it the voyage of one
// departure, computed by the voyage forecast, and PlanDepartures does the rest.
#include <QDialog>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "ferries/voyage.h"

class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

class TPlannerPanel : public QWidget {
  Q_OBJECT
 public:
  // What is compared: the voyage of one departure (on the panel's clock) and the limits.
  struct Source {
    std::function<Voyage(TDateTime departure)> VoyageAt;
    double WaveLimitM = 0, WindLimitKt = 0;
  };
  // `utc`: the times are UTC (route sheet), else local time (LT). `source` is asked on every
  // comparison; nullopt compares nothing.
  TPlannerPanel(bool utc, std::function<std::optional<Source>()> source, QWidget* parent = nullptr);

  QLabel *LPlanFrom = nullptr, *LPlanTo = nullptr, *LPlanEvery = nullptr, *PlanLegend = nullptr;
  QLineEdit *PlanFrom = nullptr, *PlanTo = nullptr, *PlanEvery = nullptr;
  QToolButton* PlanGo = nullptr;
  QTableWidget* PlanTable = nullptr;

  // Fills the range fields; `today` gives the year the fields ("dd/mm hh:mm") are read in.
  void SetRange(TDateTime from, TDateTime to, double everyHours, TDateTime today);
  // Whether the "from" field is still empty.
  bool RangeEmpty() const;
  // Reads the range and fills the table; false after the message STR17 when it cannot be read.
  bool CompareClick();
  const std::vector<PlannedDeparture>& Plan() const { return plan_; }
  // The captions of the active language (with the clock, "LT" or "UTC").
  void Retranslate();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void FillTable(const Source& source);

  bool utc_;
  std::function<std::optional<Source>()> source_;
  TDateTime today_ = 0;
  std::vector<PlannedDeparture> plan_;
};

// The departure planner of the other editions, opened beside the route sheet's preview: the
// planned route's voyage from now over the forecast every 3 hours, in UTC, against the limits
// "Limitff" and "Limitsea".
class TFAbfahrten : public QDialog {
  Q_OBJECT
 public:
  explicit TFAbfahrten(QWidget* parent = nullptr);
  TPlannerPanel* Planner = nullptr;
  QToolButton* Returnbtn = nullptr;
  QLabel* RouteLabel = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
};

// The default range of the route planner: from `nowUtc` (the next full hour) over the forecast,
// the first departure inside the forecast; the last is the last forecast time.
struct PlannerRange {
  TDateTime From = 0, To = 0;
};
PlannerRange DefaultPlannerRange(TDateTime nowUtc, TDateTime firstForecastTime, int timeStepHours, int slotCount);
