#pragma once
#include <QObject>
#include <QPointer>
#include <QTextBrowser>
#include <QToolButton>
#include <QWidget>

#include "base/translation.h"
#include "platform/platform.h"

// The help window: the program's pages in a browser with back, forward and the contents page.
class THelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit THelpWindow(QWidget* parent = nullptr);
  ~THelpWindow() override;

  // Shows a topic ("karte", "karte#zoom", empty for the contents) in the given language.
  void ShowTopic(const QString& topic, Language language);
  // The topic shown: page name, and "#anchor" when the page was opened at one.
  QString Topic() const;
  Language PageLanguage() const { return language_; }

  QTextBrowser* Browser = nullptr;
  QToolButton* BackButton = nullptr;
  QToolButton* ForwardButton = nullptr;
  QToolButton* ContentsButton = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  Language language_ = Language::German;
  int languageListener_ = -1;
};

// The program's help for as long as it lives: platform::ShowHelp shows the pages in one help
// window, and F1 anywhere opens the page of the window in use (the contents when it has none).
// The main window holds it from its creation to its end.
class HelpViewer : public QObject {
  Q_OBJECT
 public:
  HelpViewer();
  ~HelpViewer() override;

  // Opens a topic; an empty one is the page of the window in use.
  void Show(const QString& topic);
  // The window, or nullptr while no help has been asked for (or after it was closed with a
  // window it belonged to).
  THelpWindow* Window() const { return window_; }
  void CloseWindow();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  THelpWindow* WindowFor(QWidget* modal);
  QWidget* WidgetInUse() const;

  QPointer<THelpWindow> window_;
  // Where the user last pressed a key or a mouse button: a help button asks from there, and its
  // window need not have become the active one yet (or ever, without a window manager).
  QPointer<QWidget> lastInput_;
  quint64 lastInputTime_ = 0;
  platform::HelpHandler previous_;
};

// The topic for a control: the first of it and its parents whose object or class name has a page.
// Empty when none has.
QString HelpTopicForWidget(const QWidget* widget);
