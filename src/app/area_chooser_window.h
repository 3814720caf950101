#pragma once
// One of the eight area windows of Solwin and Vantis: the map picture with its hot spots, the
// tick list of areas and the note below. Created for one choice and released afterwards.
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <memory>

#include "app/area_chooser_model.h"

class TAreaPicture;

class TFAreaChooser : public QDialog {
  Q_OBJECT
 public:
  TFAreaChooser(AreaWindowKind kind, QWidget* parent = nullptr);
  ~TFAreaChooser() override;

  // The choice the download dialog makes: the window for the region (none for other part
  // letters or editions), shown modally; afterwards `AreaNumber` and "Paketname" hold the
  // choice. Returns false when no window belongs to the letters.
  static bool ChooseArea(const QString& partLetter, const QString& regionLetter, QWidget* parent = nullptr);

  const AreaSelection& Selection() const { return *selection_; }
  QWidget* HotImage1() const;
  QListWidget* LBGebiete = nullptr;
  QToolButton* Schliessen = nullptr;
  QLabel* LHinweis = nullptr;

 protected:
  void done(int result) override;

 private:
  void Refresh();

  const AreaWindowInfo& info_;
  std::unique_ptr<AreaSelection> selection_;
  TAreaPicture* picture_ = nullptr;
  QString packageNameAtOpening_;
  bool updating_ = false;
};
