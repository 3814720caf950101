#include "app/help_window.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "app/help_pages.h"
#include "base/app_state.h"
#include "base/translation_ui.h"

namespace {
QString HelpString(const char* key) { return GetUserString("THelpWindow", key); }

// The browser reads the pages as this edition shows them.
class HelpBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;
  QVariant loadResource(int type, const QUrl& name) override {
    if (type == QTextDocument::HtmlResource) {
      const QString html = HelpPageHtml(name, App().Edition);
      if (!html.isEmpty()) return html;
    }
    return QTextBrowser::loadResource(type, name);
  }
};

QString StyleSheet() {
  QFile f(QStringLiteral(":/help/help.css"));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
}  // namespace

// ---------------------------------------------------------------- window

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("THelpWindow");
  setAttribute(Qt::WA_QuitOnClose, false);
  resize(780, 620);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* bar = new QHBoxLayout;
  auto button = [this, bar](const char* name, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setIcon(style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
  };
  BackButton = button("BackButton", QStyle::SP_ArrowBack);
  ForwardButton = button("ForwardButton", QStyle::SP_ArrowForward);
  ContentsButton = button("ContentsButton", QStyle::SP_FileDialogContentsView);
  bar->addStretch();
  layout->addLayout(bar);

  Browser = new HelpBrowser(this);
  Browser->setObjectName("Browser");
  // Pages link only to each other; anything else is the desktop's business.
  Browser->setOpenExternalLinks(true);
  Browser->document()->setDefaultStyleSheet(StyleSheet());
  layout->addWidget(Browser, 1);

  BackButton->setEnabled(false);
  ForwardButton->setEnabled(false);
  connect(BackButton, &QToolButton::clicked, Browser, &QTextBrowser::backward);
  connect(ForwardButton, &QToolButton::clicked, Browser, &QTextBrowser::forward);
  connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QToolButton::setEnabled);
  connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QToolButton::setEnabled);
  connect(ContentsButton, &QToolButton::clicked, this, [this] { ShowTopic(QString(), language_); });
  connect(Browser, &QTextBrowser::sourceChanged, this, [this] {
    const QString title = Browser->documentTitle();
    setWindowTitle(title.isEmpty() ? HelpString("STR1") : title);
  });

  InstallTranslation(this, "THelpWindow");
  setWindowTitle(HelpString("STR1"));
  // A language chosen in the settings shows the open page in that language.
  languageListener_ = AddLanguageListener([this] {
    if (isVisible() && HelpLanguage() != language_) ShowTopic(Topic(), HelpLanguage());
  });
}

THelpWindow::~THelpWindow() { RemoveLanguageListener(languageListener_); }

void THelpWindow::ShowTopic(const QString& topic, Language language) {
  language_ = language;
  Browser->setSource(HelpPageUrl(topic, language));
}

QString THelpWindow::Topic() const {
  const QUrl source = Browser->source();
  if (source.isEmpty()) return {};
  const QString page = QFileInfo(source.path()).completeBaseName();
  return source.hasFragment() ? page + '#' + source.fragment() : page;
}

void THelpWindow::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

// ---------------------------------------------------------------- viewer

QString HelpTopicForWidget(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    QString topic = HelpTopicForName(w->objectName());
    if (topic.isEmpty()) topic = HelpTopicForName(QString::fromLatin1(w->metaObject()->className()));
    if (!topic.isEmpty()) return topic;
  }
  return {};
}

HelpViewer::HelpViewer() {
  previous_ = platform::SetHelpHandler([this](const QString&, const QString& topic) { Show(topic); });
  qApp->installEventFilter(this);
}

HelpViewer::~HelpViewer() {
  qApp->removeEventFilter(this);
  platform::SetHelpHandler(std::move(previous_));
  delete window_.data();
}

THelpWindow* HelpViewer::WindowFor(QWidget* modal) {
  // A modal window blocks every window that is not its own, so while one is open the help
  // window belongs to it; otherwise it stands on its own.
  QWidget* parent = modal && modal != window_ ? modal : nullptr;
  if (!window_) {
    window_ = new THelpWindow(parent);
  } else if (window_->parentWidget() != parent) {
    const QRect geometry = window_->geometry();
    window_->setParent(parent, Qt::Window);
    window_->setGeometry(geometry);
  }
  return window_;
}

QWidget* HelpViewer::WidgetInUse() const {
  if (lastInput_) return lastInput_;
  QWidget* active = QApplication::activeWindow();
  QWidget* focus = QApplication::focusWidget();
  return focus && focus->window() == active ? focus : active;
}

void HelpViewer::Show(const QString& topic) {
  QString wanted = topic;
  if (wanted.isEmpty()) {
    // The page of the window in use; asked from the help window itself, the contents.
    QWidget* from = WidgetInUse();
    if (from && from->window() != window_) wanted = HelpTopicForWidget(from);
  }
  THelpWindow* w = WindowFor(QApplication::activeModalWidget());
  w->ShowTopic(wanted, HelpLanguage());
  w->show();
  w->raise();
  w->activateWindow();
}

void HelpViewer::CloseWindow() {
  if (window_) window_->close();
}

bool HelpViewer::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress) return false;
  // Input reaches the window system's window first and then the control: the control knows
  // where the user is.
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  // A press that a control passes on reaches its parents as the same input (same time stamp):
  // the first receiver is kept.
  const quint64 time = static_cast<QInputEvent*>(event)->timestamp();
  if (!(lastInput_ && time == lastInputTime_ && widget->isAncestorOf(lastInput_))) {
    lastInput_ = widget;
    lastInputTime_ = time;
  }
  if (type != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
  if (!key->isAutoRepeat()) {
    const QString topic = HelpTopicForWidget(widget);
    Show(topic.isEmpty() ? QString::fromLatin1(kHelpContents) : topic);
  }
  return true;
}
