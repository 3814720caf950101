/*
 * Puts a translation table's texts onto a window's widgets and keeps them in step with the active
 * language. ApplyFormStrings finds each entry's target by objectName and passes it to the caption,
 * hint or text setter, which picks the Qt setter by the target's type. InstallTranslation applies
 * a table once and then on every language change while the window lives. A second part installs or
 * removes Qt's own German translator as the language changes.
 */
#include "base/translation_ui.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>

#include "base/translation.h"

namespace {
// The casts are tried in order, so labels, buttons, group boxes, menus and actions are handled
// before the generic widget. A QTabWidget keeps its pages in an internal stacked widget, which is
// why the grandparent is checked.
void SetCaption(QObject* target, const QString& text, bool isWindow) {
  if (isWindow) {
    static_cast<QWidget*>(target)->setWindowTitle(text);
    return;
  }
  if (auto* l = qobject_cast<QLabel*>(target)) l->setText(text);
  else if (auto* b = qobject_cast<QAbstractButton*>(target)) b->setText(text);
  else if (auto* g = qobject_cast<QGroupBox*>(target)) g->setTitle(text);
  else if (auto* m = qobject_cast<QMenu*>(target)) m->setTitle(text);
  else if (auto* a = qobject_cast<QAction*>(target)) a->setText(text);
  else if (auto* w = qobject_cast<QWidget*>(target)) {
    // A page of a notebook carries its caption on the tab.
    if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
      const int index = tabs->indexOf(w);
      if (index >= 0) tabs->setTabText(index, text);
      // Returns even when the widget is not among the tabs, so such a page keeps its title.
      return;
    }
    w->setWindowTitle(text);
  }
}

void SetHint(QObject* target, const QString& text) {
  if (auto* a = qobject_cast<QAction*>(target)) a->setToolTip(text);
  else if (auto* w = qobject_cast<QWidget*>(target)) w->setToolTip(text);
}

// Line edits and plain text edits take the text as content, and anything else is treated as a
// caption.
void SetText(QObject* target, const QString& text) {
  if (auto* e = qobject_cast<QLineEdit*>(target)) e->setText(text);
  else if (auto* p = qobject_cast<QPlainTextEdit*>(target)) p->setPlainText(text);
  else SetCaption(target, text, false);
}
}  // namespace

void ApplyFormStrings(QWidget* window, const TranslationTable& table) {
  const Language lang = ActiveLanguage();
  for (const FormString& fs : table.FormStrings()) {
    const bool isWindow = fs.component.compare("Form", Qt::CaseInsensitive) == 0;
    // findChild searches all descendants and takes the first object of that name. An entry whose
    // component is not found is skipped.
    QObject* target = isWindow ? window : window->findChild<QObject*>(fs.component);
    if (!target) continue;
    const QString& text = lang == Language::English ? fs.english : fs.german;
    if (text.isEmpty()) continue;  // an empty entry leaves the property as the code set it
    // Property names match in any letter case, and any other property is ignored.
    const QString prop = fs.property.toLower();
    if (prop == "caption" || prop == "title") SetCaption(target, text, isWindow);
    else if (prop == "hint") SetHint(target, text);
    else if (prop == "text" || prop == "lines.strings") SetText(target, text);
  }
}

// The table pointer can outlive this call because ForWindow's cache keeps the table for the rest
// of the program.
void InstallTranslation(QWidget* window, const QString& className) {
  const TranslationTable* table = &TranslationTable::ForWindow(className);
  ApplyFormStrings(window, *table);
  QPointer<QWidget> guard(window);
  // The QPointer makes a call after the window is gone do nothing until the listener is removed on
  // destroyed.
  const int id = AddLanguageListener([guard, table] {
    if (guard) ApplyFormStrings(guard, *table);
  });
  QObject::connect(window, &QObject::destroyed, [id] { RemoveLanguageListener(id); });
}

namespace {
QTranslator* g_qtTranslator = nullptr;  // installed while German is active
// Ensures that only the first FollowLanguageWithQtTranslations call registers the listener.
bool g_qtFollowing = false;

// Installs or removes Qt's translations for the active language; false when they are wanted but
// cannot be loaded.
bool ApplyQtTranslations() {
  if (!QCoreApplication::instance()) return false;
  const bool german = ActiveLanguage() == Language::German;
  if (!german) {
    if (g_qtTranslator) {
      QCoreApplication::removeTranslator(g_qtTranslator);
      delete g_qtTranslator;
      g_qtTranslator = nullptr;
    }
    return true;
  }
  if (g_qtTranslator) return true;
  auto* translator = new QTranslator(QCoreApplication::instance());
  // qtbase holds the texts of the dialogs the program uses (qt_de would pull in every module).
  if (!translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // A failed load leaves no translator, so the next switch to German tries again.
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  g_qtTranslator = translator;
  return true;
}
}  // namespace

bool FollowLanguageWithQtTranslations() {
  if (!g_qtFollowing) {
    g_qtFollowing = true;
    AddLanguageListener([] { ApplyQtTranslations(); });
  }
  // The listener discards the results of later changes; only this immediate application is
  // reported.
  return ApplyQtTranslations();
}

bool QtTranslationsActive() { return g_qtTranslator != nullptr; }
