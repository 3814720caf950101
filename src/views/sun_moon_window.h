#pragma once
// The small window TFSrSSMoon: sunrise, sunset, civil twilight, length of the day, moonrise and
// moonset, the moon's phase and the dates of full and new moon for the marked station at the
// map's slot, or the current station at the shown time. Opened modally by the map's TBSun.
#include <QDialog>
#include <QLabel>
#include <optional>

#include "views/sun_moon.h"

class QToolButton;

class TFSrSSMoon : public QDialog {
  Q_OBJECT
 public:
  explicit TFSrSSMoon(QWidget* parent = nullptr);
  // Computes and fills all labels for the map's state, or for `input` when given.
  void FormActivate();
  void SetInput(const SunMoonInput& input) { input_ = input; }

  QLabel* Label11 = nullptr;
  QLabel *LbDatPos = nullptr, *LbMPhase = nullptr;
  QLabel *LBSRise = nullptr, *LBSSet = nullptr, *LBAmount = nullptr, *LBTStart = nullptr, *LBTEnde = nullptr;
  QLabel *LBMRise = nullptr, *LBMSet = nullptr, *LBFull = nullptr, *LbFullnext = nullptr, *LBNew = nullptr,
         *LbNewNext = nullptr;
  QToolButton* SpeedButton1 = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LayOutSunColumn();
  std::optional<SunMoonInput> input_;
  int sunSeparator_ = 159;
};
