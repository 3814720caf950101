#pragma once
// The picture viewer: analysis, forecast charts, ice or regional charts, the satellite picture
// and the satellite film, each the newest file of its product in the data directory. Bitmaps
// are shown fitted to the window or at natural size with dragging; PDF files in a PDF view;
// the film cross-fades from frame to frame while the window stays responsive.
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QVariantAnimation>

#include "views/pics_products.h"

class QPdfDocument;
class QPdfView;
class QToolBar;
class QToolButton;

// The scroll area with the picture ("Imagescroller" holding "Image1"): fitted, or at natural
// size with 40 pixels of margin and dragging by the left button. Scroll bars are hidden.
class TPictureScroller : public QWidget {
  Q_OBJECT
 public:
  explicit TPictureScroller(QWidget* parent = nullptr);
  void ShowFit(const QImage& picture);
  // `autoSize`: placed at the margin; otherwise centred when it is smaller than the area.
  void ShowScroll(const QImage& picture, bool autoSize);
  void ShowNothing();
  bool Fitted() const { return fitted_; }
  QPoint Scroll() const { return scroll_; }
  QRect PictureRect() const;  // where the picture is drawn now
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  QImage picture_;
  QImage scaled_;  // the fitted picture at the screen's pixel ratio
  bool fitted_ = true;
  bool autoSize_ = true;
  QPoint scroll_;
  QPoint pressPoint_;
};

// The cross-fade ("HarmFade1"): fades from one picture to the next, 40 ms a frame.
class TCrossFade : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kFrameMs = 40;
  static constexpr int kFrames = 25;
  explicit TCrossFade(QWidget* parent = nullptr);
  void Fade(const QImage& from, const QImage& to);
  // Stops a running fade; the target stays in view.
  void Stop();
  bool Fading() const { return animation_.state() == QAbstractAnimation::Running; }
  double Progress() const { return progress_; }

 Q_SIGNALS:
  void finished();

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QImage from_, to_;
  double progress_ = 1;
  QVariantAnimation animation_;
};

class TFPics : public QDialog {
  Q_OBJECT
 public:
  explicit TFPics(QWidget* parent = nullptr);
  ~TFPics() override;

  // Handlers, public so that tests drive the window as the user does.
  void FormActivate();
  void OvcBH1Click(int section);
  void TBFilmClick();
  void TBNextClick();
  void TBSizeClick();
  void TBReturnClick();
  void TBPrintClick();

  int Section() const { return section_; }
  PictureType ShownType() const { return type_; }
  QString ShownFile() const { return shownFile_; }
  bool BigPicture() const { return bigPicture_; }
  bool NaturalSize() const { return naturalSize_; }
  bool FilmRunning() const { return filmRunning_; }
  bool SingleStep() const { return singleStep_; }
  const FilmSequence& Film() const { return film_; }
  QImage PrintCopy() const { return printCopy_; }
  QPdfView* PdfView() const { return pdf_; }
  QPdfDocument* PdfDocument() const { return pdfDocument_; }
  // The height above which a bitmap counts as big (the screen's; tests may set it).
  void SetScreenHeight(int pixels) { screenHeight_ = pixels; }

  QToolBar* ToolBar1 = nullptr;
  QToolButton* TBHelp = nullptr;
  QToolButton* TBPrint = nullptr;
  QToolButton* TBReturn = nullptr;
  QToolButton* TBFilm = nullptr;
  QToolButton* TBStop = nullptr;
  QToolButton* TBNext = nullptr;
  QToolButton* TBSize = nullptr;
  QWidget* OvcBH1 = nullptr;
  QList<QToolButton*> Sections;
  TPictureScroller* Imagescroller = nullptr;
  TCrossFade* HarmFade1 = nullptr;

 public Q_SLOTS:
  void reject() override;
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  // `natural`: 1 at natural size, 0 at natural size only for a big picture in that size mode,
  // -1 fitted.
  void ShowRaster(const PictureFile& file, int natural, const QString& caption);
  void ShowPdf(const QString& path);
  void FreePdf();
  void NotAvailable(const QString& caption);
  void RunSatelliteFilm();
  void FilmStep();
  void FilmStepDone();
  void StopFilm();
  void PlaceContent();
  void MarkSection(int section);
  QImage FilmFrame(const QString& name);

  QWidget* content_ = nullptr;
  QPdfView* pdf_ = nullptr;
  QPdfDocument* pdfDocument_ = nullptr;
  int section_ = 0;
  PictureType type_ = PictureType::None;
  QString shownFile_;
  QImage printCopy_;
  bool bigPicture_ = false;
  bool naturalSize_ = true;
  bool filmRunning_ = false;
  bool singleStep_ = false;
  bool activated_ = false;
  int screenHeight_ = 0;
  FilmSequence film_;
  QHash<QString, QImage> frames_;
};
