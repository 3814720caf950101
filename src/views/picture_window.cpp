/*
 * The picture viewer window and its two display widgets. TFPics has a toolbar, a row of up to
 * seven section buttons and a content area that shows one of three children: TPictureScroller for
 * raster pictures (fitted or dragged at natural size), TCrossFade for the satellite film, or a
 * QPdfView for PDF products. A section click (OvcBH1Click) resets all display state, then either
 * starts the film or routes the section's newest file by type to ShowRaster or ShowPdf. Both of
 * those keep printCopy_ for the print button. The film advances one cross-fade at a time, each
 * finished fade scheduling the next while filmRunning_ is set, and closing the window is refused
 * during that time.
 */
#include "views/picture_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageRenderer>
#include <QPdfView>
#include <QScreen>
#include <QStyle>
#include <QFileInfo>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/app_state.h"
#include "base/translation.h"
#include "base/translation_ui.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "platform/print_bitmap_ui.h"

namespace {

const QColor kNavy(0x00, 0x00, 0x80);

QString UserString(int n) { return GetUserString(kPicsWindowClass, QStringLiteral("STR%1").arg(n)); }

// The largest rectangle of the picture's shape inside `area`, centred.
QRectF AspectFit(const QRectF& area, const QSize& picture) {
  if (picture.isEmpty() || area.isEmpty()) return {};
  // The smaller of the two ratios decides. An 800×600 area and a 1600×800 picture give scale 0.5,
  // so 800×400 centred at y = 100. Unlike FitPictureRect there is no margin, and small pictures
  // are enlarged.
  const double scale = std::min(area.width() / picture.width(), area.height() / picture.height());
  const QSizeF size(picture.width() * scale, picture.height() * scale);
  return QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

QString PdfErrorText(QPdfDocument::Error error) {
  switch (error) {
    case QPdfDocument::Error::FileNotFound: return QStringLiteral("file not found");
    case QPdfDocument::Error::InvalidFileFormat: return QStringLiteral("invalid file format");
    case QPdfDocument::Error::IncorrectPassword: return QStringLiteral("incorrect password");
    case QPdfDocument::Error::UnsupportedSecurityScheme: return QStringLiteral("unsupported security scheme");
    case QPdfDocument::Error::DataNotYetAvailable: return QStringLiteral("data not yet available");
    // ShowPdf asks for this text only after a check failed, so None here means the load succeeded
    // but there were no pages.
    case QPdfDocument::Error::None: return QStringLiteral("the document has no pages");
    case QPdfDocument::Error::Unknown: break;
  }
  return QStringLiteral("unknown error");
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TPictureScroller::TPictureScroller(QWidget* parent) : QWidget(parent) {
  setObjectName("Imagescroller");
  setAutoFillBackground(true);
}

void TPictureScroller::ShowFit(const QImage& picture) {
  picture_ = picture;
  fitted_ = true;
  // The scroll is reset and the scaled copy dropped, so paintEvent scales the new picture.
  scroll_ = {};
  scaled_ = {};
  setCursor(Qt::ArrowCursor);
  update();
}

void TPictureScroller::ShowScroll(const QImage& picture, bool autoSize) {
  picture_ = picture;
  fitted_ = false;
  autoSize_ = autoSize;
  scaled_ = {};
  // A new picture starts at the initial scroll for its size in the current widget size.
  scroll_ = InitialScroll(ScrollViewFor(size(), picture.size()), size(), picture.size());
  setCursor(Qt::OpenHandCursor);
  update();
}

void TPictureScroller::ShowNothing() { ShowFit(QImage()); }

QRect TPictureScroller::PictureRect() const {
  if (picture_.isNull()) return {};
  if (fitted_) return FitPictureRect(size(), picture_.size());
  const QSize s = picture_.size();
  // When not auto-sized and the picture fits completely, it is centred with no scrolling.
  // Otherwise it is placed at the margin less the scroll: a 1000×900 picture in an 800×600 widget
  // starts at scroll (0, 380), so it is drawn at (40, −340).
  if (!autoSize_ && s.width() <= width() && s.height() <= height())
    return QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
  return QRect(ScrollViewFor(size(), s).PictureOrigin(scroll_), s);
}

void TPictureScroller::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = PictureRect();
  // An empty rectangle (no picture, or an area too small to fit into) paints only the background.
  if (r.isEmpty()) return;
  if (!fitted_) {
    p.drawImage(r.topLeft(), picture_);
    return;
  }
  // The fitted picture is scaled once for the screen's pixels, not on every repaint.
  const qreal ratio = devicePixelRatioF();
  const QSize target = (QSizeF(r.size()) * ratio).toSize();
  // The cache key is the target size in device pixels, so a resize or a change of screen density
  // triggers one rescale.
  if (scaled_.size() != target) {
    scaled_ = picture_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled_.setDevicePixelRatio(ratio);
  }
  p.drawImage(r.topLeft(), scaled_);
}

void TPictureScroller::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Clamping keeps the scroll inside the new range after a resize; the fitted view has no scroll.
  if (!fitted_) scroll_ = ScrollViewFor(size(), picture_.size()).ClampScroll(scroll_);
}

void TPictureScroller::mousePressEvent(QMouseEvent* e) {
  // The press is stored in content coordinates. Pressing at (100, 100) with scroll (0, 380) stores
  // (100, 480); moving to (100, 50) then gives scroll (0, 430) before clamping, so the grabbed
  // point stays under the cursor.
  pressPoint_ = e->position().toPoint() + scroll_;
  QWidget::mousePressEvent(e);
}

void TPictureScroller::mouseMoveEvent(QMouseEvent* e) {
  // Dragging works only with the left button held alone, and only in the scrolled view.
  if (!fitted_ && e->buttons() == Qt::LeftButton) {
    scroll_ = ScrollViewFor(size(), picture_.size()).ClampScroll(pressPoint_ - e->position().toPoint());
    update();
  }
  QWidget::mouseMoveEvent(e);
}

// ---------------------------------------------------------------------------------------------

TCrossFade::TCrossFade(QWidget* parent) : QWidget(parent) {
  setObjectName("HarmFade1");
  setAutoFillBackground(true);
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  animation_.setDuration(kFrames * kFrameMs);
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    // The progress from 0 to 1 is the opacity of the incoming frame.
    progress_ = v.toDouble();
    update();
  });
  connect(&animation_, &QVariantAnimation::finished, this, [this] {
    // The fade ends fully on the new frame; TFPics connects finished to FilmStepDone.
    progress_ = 1;
    update();
    Q_EMIT finished();
  });
}

void TCrossFade::Fade(const QImage& from, const QImage& to) {
  // Any running fade is stopped, and the new one starts from progress 0.
  animation_.stop();
  from_ = from;
  to_ = to;
  progress_ = 0;
  update();
  animation_.start();
}

void TCrossFade::Stop() {
  animation_.stop();
  // With progress 1, paintEvent skips the old frame and draws the new one at full opacity.
  progress_ = 1;
  update();
}

void TCrossFade::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The old frame is drawn underneath while the fade lasts and the new one over it: at progress
  // 0.25 the new frame shows at a quarter opacity.
  if (progress_ < 1 && !from_.isNull()) p.drawImage(AspectFit(rect(), from_.size()), from_);
  if (!to_.isNull()) {
    p.setOpacity(progress_);
    p.drawImage(AspectFit(rect(), to_.size()), to_);
  }
}

// ---------------------------------------------------------------------------------------------

TFPics::TFPics(QWidget* parent) : QDialog(parent) {
  setObjectName("TFPics");
  setWindowTitle(QStringLiteral("Karten und Satellitenbilder"));
  resize(parent ? parent->size() : QSize(1024, 768));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setIconSize(QSize(24, 24));
  auto tool = [this](const char* name, QStyle::StandardPixmap icon, const QString& text) {
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(name);
    b->setIcon(style()->standardIcon(icon));
    b->setText(text);
    b->setAutoRaise(true);
    b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    ToolBar1->addWidget(b);
    return b;
  };
  TBHelp = tool("TBHelp", QStyle::SP_DialogHelpButton, {});
  TBPrint = tool("TBPrint", QStyle::SP_FileDialogDetailedView, {});
  TBReturn = tool("TBReturn", QStyle::SP_ArrowBack, {});
  ToolBar1->addSeparator();
  TBFilm = tool("TBFilm", QStyle::SP_MediaPlay, QStringLiteral("Animation"));
  TBStop = tool("TBStop", QStyle::SP_MediaStop, QStringLiteral("Stop"));
  TBNext = tool("TBNext", QStyle::SP_MediaSkipForward, QStringLiteral("Einzelbild"));
  ToolBar1->addSeparator();
  TBSize = tool("TBSize", QStyle::SP_TitleBarMaxButton, QString::fromUtf8("ändert Größe"));
  layout->addWidget(ToolBar1);

  OvcBH1 = new QWidget(this);
  OvcBH1->setObjectName("OvcBH1");
  auto* header = new QHBoxLayout(OvcBH1);
  header->setContentsMargins(0, 0, 0, 0);
  header->setSpacing(0);
  QFont headerFont(QStringLiteral("Arial"));
  // The seven section buttons are made once; FormActivate sets their texts and visibility, and
  // each click passes its index s.
  for (int s = 0; s < kPicsSectionCount; ++s) {
    auto* b = new QToolButton(OvcBH1);
    b->setObjectName(QStringLiteral("Section%1").arg(s + 1));
    b->setFixedWidth(120);
    b->setCheckable(true);
    b->setFont(headerFont);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, kNavy);
    b->setPalette(p);
    header->addWidget(b);
    Sections << b;
    connect(b, &QToolButton::clicked, this, [this, s] { OvcBH1Click(s); });
  }
  header->addStretch(1);
  layout->addWidget(OvcBH1);

  content_ = new QWidget(this);
  content_->setObjectName("PicsContent");
  layout->addWidget(content_, 1);
  Imagescroller = new TPictureScroller(content_);
  HarmFade1 = new TCrossFade(content_);
  // The fade widget stays hidden until the film section is chosen.
  HarmFade1->hide();

  // The film, single-step and stop buttons work only with the film.
  TBFilm->setEnabled(false);
  TBNext->setEnabled(false);
  TBStop->setEnabled(false);
  TBSize->setEnabled(false);
  connect(TBHelp, &QToolButton::clicked, this, [] { platform::ShowHelp(App().ProgramDir + App().HelpFile); });
  connect(TBPrint, &QToolButton::clicked, this, &TFPics::TBPrintClick);
  connect(TBReturn, &QToolButton::clicked, this, &TFPics::TBReturnClick);
  connect(TBFilm, &QToolButton::clicked, this, &TFPics::TBFilmClick);
  // Stop shares the film button's slot, which flips filmRunning_.
  connect(TBStop, &QToolButton::clicked, this, &TFPics::TBFilmClick);
  connect(TBNext, &QToolButton::clicked, this, &TFPics::TBNextClick);
  connect(TBSize, &QToolButton::clicked, this, &TFPics::TBSizeClick);
  connect(HarmFade1, &TCrossFade::finished, this, &TFPics::FilmStepDone);
  InstallTranslation(this, kPicsWindowClass);
}

TFPics::~TFPics() { FreePdf(); }

void TFPics::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // FormActivate runs only on the first show; activated_ stays set for later shows of the same
  // window.
  if (!activated_) FormActivate();
}

void TFPics::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  PlaceContent();
}

void TFPics::PlaceContent() {
  const QRect area = content_->rect();
  Imagescroller->setGeometry(area);
  // The fade sits 10 pixels inside the content area on each side.
  HarmFade1->setGeometry(area.adjusted(10, 10, -10, -10));
  // The PDF view exists only after a PDF has been shown.
  if (pdf_) pdf_->setGeometry(area);
}

void TFPics::MarkSection(int section) {
  for (int s = 0; s < Sections.size(); ++s) Sections[s]->setChecked(s == section);
}

void TFPics::FormActivate() {
  activated_ = true;
  // activate() settles the layout so content_->rect() has its final size before the children are
  // placed on the first show.
  layout()->activate();
  PlaceContent();
  // The screen height is measured once; ShowRaster calls a taller picture big.
  if (screenHeight_ <= 0) screenHeight_ = screen() ? screen()->geometry().height() : 768;
  const TEdition e = App().Edition;
  if (e == TEdition::Solwin || e == TEdition::Vantis || e == TEdition::Torven) setWindowTitle(UserString(9));
  else if (e == TEdition::Delmar) setWindowTitle(UserString(10));
  for (int s = 0; s < kPicsSectionCount; ++s) {
    const QString caption = SectionCaption(e, s, App().DataDir);
    Sections[s]->setText(caption);
    Sections[s]->setEnabled(!caption.isEmpty());
    // A blank section does nothing; it is not shown as an empty button either.
    Sections[s]->setVisible(!caption.isEmpty());
  }
  StopFilm();
  naturalSize_ = true;
  const bool analysis = App().PictureMode;
  // Picture mode opens on the analysis (section 0), otherwise on section 1.
  section_ = analysis ? 0 : 1;
  MarkSection(section_);
  const PictureFile file = FindNewestPicture(App().DataDir, SectionMasks(e, section_));
  switch (file.type) {
    case PictureType::Pdf:
      ShowPdf(file.path);
      break;
    case PictureType::None:
      // A missing section-1 picture passes silently; only a missing analysis warns.
      if (analysis) NotAvailable(UserString(1));
      break;
    default:
      // Solwin's analysis is always shown at natural size (1), other analyses only when big (0),
      // and section 1 is fitted (−1).
      ShowRaster(file, analysis ? (e == TEdition::Solwin ? 1 : 0) : -1, UserString(analysis ? 1 : 2));
      break;
  }
  TBSize->setEnabled(bigPicture_);
}

// `natural`: 1 at natural size, 0 at natural size only when big, -1 fitted.
void TFPics::ShowRaster(const PictureFile& file, int natural, const QString& caption) {
  const QImage picture = LoadPictureFile(file.path, file.type);
  if (picture.isNull()) {
    // A damaged or unreadable picture is as good as none.
    Imagescroller->ShowNothing();
    NotAvailable(caption);
    return;
  }
  // ORed so that the preset from section 4 survives. With a screen height of 768, an 1100-pixel
  // picture is big; OvcBH1Click resets the flag.
  bigPicture_ = bigPicture_ || picture.height() > screenHeight_;
  type_ = file.type;
  shownFile_ = file.name;
  printCopy_ = picture;
  // 1 always scrolls, 0 scrolls only when big and naturalSize_ (toggled by TBSize), and −1 always
  // fits.
  const bool scroll = natural == 1 || (natural == 0 && bigPicture_ && naturalSize_);
  if (scroll) {
    const TEdition e = App().Edition;
    // Auto-sized pictures keep the scroll margins even when they fit; otherwise a small picture is
    // centred (see PictureRect).
    const bool autoSize = bigPicture_ || e == TEdition::Solwin || e == TEdition::Delmar || e == TEdition::Kamber;
    Imagescroller->ShowScroll(picture, autoSize);
  } else {
    Imagescroller->ShowFit(picture);
  }
}

void TFPics::NotAvailable(const QString& caption) {
  // Runs started with parameters show no message box.
  if (App().StartedWithParameters) return;
  ShowTranslatedMessage(caption + UserString(7), platform::MsgType::Warning, platform::mbOK);
}

void TFPics::ShowPdf(const QString& path) {
  Imagescroller->hide();
  // The document is made once, with the window as parent, and deleted in FreePdf.
  if (!pdfDocument_) pdfDocument_ = new QPdfDocument(this);
  const QPdfDocument::Error error = pdfDocument_->load(path);
  // On a load failure or zero pages, both PDF objects are freed, the raster widget returns and an
  // error names the cause.
  if (error != QPdfDocument::Error::None || pdfDocument_->pageCount() <= 0) {
    FreePdf();
    Imagescroller->show();
    ShowTranslatedMessage(QStringLiteral("Error while loading file: %1").arg(PdfErrorText(error)),
                          platform::MsgType::Error, platform::mbOK);
    return;
  }
  if (!pdf_) {
    pdf_ = new QPdfView(content_);
    pdf_->setObjectName("PDF1");
    pdf_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pdf_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pdf_->setPageMode(QPdfView::PageMode::SinglePage);
    pdf_->setZoomMode(QPdfView::ZoomMode::FitInView);
  }
  pdf_->setDocument(pdfDocument_);
  PlaceContent();
  pdf_->show();
  type_ = PictureType::Pdf;
  shownFile_ = QFileInfo(path).fileName();
  // What is printed: the first page, at about 150 dots per inch.
  const QSizeF points = pdfDocument_->pagePointSize(0);
  // 72 points per inch are scaled by 150/72, so an A4 page of 595×842 points becomes about
  // 1240×1754 pixels. Each dimension is capped at 4000 on its own.
  const QSize pixels = (points * (150.0 / 72.0)).toSize().boundedTo(QSize(4000, 4000));
  printCopy_ = pixels.isEmpty() ? QImage() : pdfDocument_->render(0, pixels);
}

void TFPics::FreePdf() {
  if (pdf_) {
    // The document is detached from the view before the view is deleted.
    pdf_->setDocument(nullptr);
    // The view renders on a thread of its own that it never deletes; going back to rendering on
    // this thread ends and deletes it.
    if (auto* renderer = pdf_->findChild<QPdfPageRenderer*>())
      renderer->setRenderMode(QPdfPageRenderer::RenderMode::SingleThreaded);
    delete pdf_;
    pdf_ = nullptr;
  }
  if (pdfDocument_) {
    delete pdfDocument_;
    pdfDocument_ = nullptr;
  }
}

void TFPics::OvcBH1Click(int section) {
  // Out-of-range indices and blank captions are ignored, just as for hidden buttons.
  if (section < 0 || section >= kPicsSectionCount) return;
  const TEdition e = App().Edition;
  const QString caption = SectionCaption(e, section, App().DataDir);
  if (caption.isEmpty()) return;
  // Clicking the film section again while the film runs does not restart it.
  if (filmRunning_ && section == 6 && section_ == 6) return;  // the film is already on
  TBFilm->setEnabled(false);
  TBNext->setEnabled(false);
  TBStop->setEnabled(false);
  // Everything shown is cleared before the new section's file is read: the film, the raster
  // picture, the PDF, the print copy, the type and the big flag.
  StopFilm();
  TBPrint->setEnabled(true);
  Imagescroller->ShowNothing();
  FreePdf();
  shownFile_.clear();
  printCopy_ = {};
  type_ = PictureType::None;
  bigPicture_ = false;
  section_ = section;
  MarkSection(section);
  const QString dataDir = App().DataDir;

  if (SectionIsFilm(e, section)) {
    Imagescroller->hide();
    HarmFade1->show();
    TBFilm->setEnabled(true);
    TBNext->setEnabled(true);
    TBStop->setEnabled(true);
    TBPrint->setEnabled(false);
    TBSize->setEnabled(false);
    filmRunning_ = true;
    // With singleStep_ cleared, RunSatelliteFilm restarts at frame 1.
    singleStep_ = false;
    RunSatelliteFilm();
    return;
  }
  if (section == 5) {
    const PictureSection s = DescribeSection(e, dataDir, section);
    // "akt.jpg" is always fitted.
    if (s.file.Found()) ShowRaster(s.file, -1, UserString(5));
    else NotAvailable(UserString(5));
  } else {
    const PictureFile file = FindNewestPicture(dataDir, SectionMasks(e, section));
    // The ice, hurricane and regional charts are large maps: dragged at natural size.
    if (section == 4) bigPicture_ = true;
    // Section 6 reaches here only in regional-chart editions; its caption is the chart's name, and
    // a missing chart passes silently.
    const QString what = section == 4 ? UserString(8) : section == 6 ? caption : UserString(section + 1);
    switch (file.type) {
      case PictureType::Pdf:
        ShowPdf(file.path);
        break;
      case PictureType::None:
        if (section != 6) NotAvailable(what);
        break;
      default:
        // Sections 0 and 4 use natural size when big; section 4 is always big, so it scrolls while
        // naturalSize_ holds. Every other section is fitted.
        ShowRaster(file, section == 0 || section == 4 ? 0 : -1, what);
        break;
    }
  }
  TBSize->setEnabled(bigPicture_);
  // The scroller is hidden while a PDF view exists; a failed ShowPdf has freed pdf_, so the
  // scroller shows.
  Imagescroller->setVisible(!pdf_);
  HarmFade1->hide();
}

void TFPics::TBSizeClick() {
  if (!bigPicture_) return;
  naturalSize_ = !naturalSize_;
  // The section is loaded again through OvcBH1Click, which reads its file from disk once more.
  OvcBH1Click(section_);
}

QImage TFPics::FilmFrame(const QString& name) {
  if (name.isEmpty()) return {};
  auto it = frames_.constFind(name);
  if (it != frames_.constEnd()) return *it;
  const QImage image = LoadPictureFile(App().DataDir + name, PictureType::Jpg);
  // Failed decodes are cached too, as null images, so they are not retried until the frame list
  // changes.
  frames_.insert(name, image);
  return image;
}

void TFPics::RunSatelliteFilm() {
  Imagescroller->hide();
  PlaceContent();
  HarmFade1->show();
  TBFilm->setEnabled(false);
  const QStringList frames = FilmFrames(App().DataDir);
  if (frames.isEmpty()) {
    filmRunning_ = false;
    TBStop->setEnabled(false);
    TBNext->setEnabled(false);
    if (!App().StartedWithParameters)
      ShowTranslatedMessage(UserString(6) + UserString(7), platform::MsgType::Information, platform::mbOK);
    return;
  }
  // The frame list is read again at each start. A changed list rebuilds the sequence and empties
  // the cache; an unchanged one keeps the decoded frames and the position.
  if (frames != film_.Frames()) {
    film_ = FilmSequence(frames);
    frames_.clear();
  }
  // After a single step the film continues from the current position; otherwise it restarts at the
  // first frame.
  if (!singleStep_) film_.Restart();
  singleStep_ = false;
  FilmStep();
}

void TFPics::FilmStep() {
  const auto [from, to] = film_.Step();
  HarmFade1->Fade(FilmFrame(from), FilmFrame(to));
}

void TFPics::FilmStepDone() {
  if (!filmRunning_ || singleStep_) return;
  // The next step starts from the event loop, so that the window keeps answering between steps.
  QTimer::singleShot(0, this, [this] {
    // These checks are repeated on the timer because the film may have been stopped or
    // single-stepped, or a fade started, in the meantime.
    if (filmRunning_ && !singleStep_ && !HarmFade1->Fading()) FilmStep();
  });
}

void TFPics::TBFilmClick() {
  filmRunning_ = !filmRunning_;
  TBStop->setEnabled(filmRunning_);
  TBFilm->setEnabled(!filmRunning_);
  if (filmRunning_) RunSatelliteFilm();
  else HarmFade1->Stop();
}

void TFPics::TBNextClick() {
  // Single steps work only in the film section.
  if (!SectionIsFilm(App().Edition, section_)) return;
  singleStep_ = true;
  // A single step pauses the film: the window may be closed again.
  filmRunning_ = false;
  TBFilm->setEnabled(true);
  TBStop->setEnabled(false);
  HarmFade1->Stop();
  // The count is 0 while this window has not loaded a film yet.
  if (film_.Count() == 0) {
    const QStringList frames = FilmFrames(App().DataDir);
    if (frames.isEmpty()) return;
    film_ = FilmSequence(frames);
    frames_.clear();
  }
  FilmStep();
}

void TFPics::StopFilm() {
  filmRunning_ = false;
  singleStep_ = false;
  HarmFade1->Stop();
  HarmFade1->hide();
  Imagescroller->show();
}

void TFPics::TBReturnClick() {
  StopFilm();
  accept();
}

void TFPics::TBPrintClick() {
  if (!platform::ConfirmPrintDialog(platform::kPrintPicture)) return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  setEnabled(false);
  platform::PrintBitmap(printCopy_, QString(), this);
  setEnabled(true);
  QGuiApplication::restoreOverrideCursor();
}

void TFPics::reject() {
  // Escape during the film leaves the window open; the film is stopped by its own button.
  if (filmRunning_) return;
  QDialog::reject();
}

void TFPics::done(int result) {
  // Both accept and reject end here, so no path closes the window while the film runs;
  // TBReturnClick stops the film first so that its accept passes.
  if (filmRunning_) return;
  FreePdf();
  QDialog::done(result);
}

void TFPics::closeEvent(QCloseEvent* e) {
  if (filmRunning_) {
    e->ignore();
    return;
  }
  // The PDF objects are freed on every accepted close, as in done.
  FreePdf();
  QDialog::closeEvent(e);
}
