#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "app/help_pages.h"
#include "app/help_window.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "base/settings.h"
#include "base/translation.h"
#include "chart/map_window.h"
#include "platform/platform.h"
#include "support/map_fixture.h"
#include "views/meteogram_window.h"

namespace {

// One page as the help window's browser reads it.
struct Page {
  QByteArray raw;
  QString title;
  QSet<QString> anchors;
  QStringList links;
};

Page ReadPage(const QString& language, const QString& topic, TEdition edition = TEdition::Osmara) {
  Page page;
  page.raw = HelpPageHtml(topic, language == "de" ? Language::German : Language::English, edition).toUtf8();
  if (page.raw.isEmpty()) return page;
  QTextDocument doc;
  doc.setHtml(QString::fromUtf8(page.raw));
  page.title = doc.metaInformation(QTextDocument::DocumentTitle);
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      for (const QString& name : format.anchorNames()) page.anchors.insert(name);
      if (format.isAnchor() && !format.anchorHref().isEmpty()) page.links << format.anchorHref();
    }
  return page;
}

// The point in the browser's viewport over the link to `href`, scrolled into view; a null point
// when the page has no such link.
QPoint LinkPoint(QTextBrowser* browser, const QString& href) {
  for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.charFormat().anchorHref() != href) continue;
      QTextCursor cursor(browser->document());
      cursor.setPosition(fragment.position() + fragment.length() / 2);
      browser->setTextCursor(cursor);
      browser->ensureCursorVisible();
      const QRect r = browser->cursorRect(cursor);
      return QPoint(r.left() + 1, r.center().y());
    }
  return {};
}

// Runs `action` and returns the object names of the modal windows it opened; each is closed.
QStringList ModalWindowsDuring(const std::function<void()>& action) {
  QStringList opened;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&opened] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      opened << modal->objectName();
      modal->close();
    }
  });
  watch.start();
  action();
  return opened;
}

class HelpUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RunStartSteps(fx.exe(), {}));
    Config().Language = "49";
    SetActiveLanguage(Language::German);
    main = std::make_unique<TMainform>();
    main->resize(1024, 768);
    main->LayoutMenu();
  }
  THelpWindow* Help() const { return main->Help()->Window(); }
  QString Topic() const { return Help() ? Help()->Topic() : QString(); }

  MapFixture fx;
  std::unique_ptr<TMainform> main;
};

}  // namespace

TEST(HelpPages, EveryPageInBothLanguagesAndEveryLinkResolves) {
  // Each edition's pages, as the help window shows them.
  int editionCount = 0;
  const EditionInfo* editions = EditionTable(&editionCount);
  for (int e = 0; e < editionCount; ++e) {
    const TEdition edition = editions[e].edition;
    SCOPED_TRACE(editions[e].name);
    const QStringList topics = HelpTopics();
    QStringList files;
    for (const QString& topic : topics) files << topic + ".html";
    files.sort();
    QHash<QString, Page> pages;  // "de/karte"
    for (const QString language : {"de", "en"}) {
      // Exactly the pages of the list: none missing, none that nothing shows.
      EXPECT_EQ(QDir(":/help/" + language).entryList(QDir::Files, QDir::Name), files) << language;
      for (const QString& topic : topics) {
        SCOPED_TRACE((language + '/' + topic).toStdString());
        Page page = ReadPage(language, topic, edition);
        ASSERT_FALSE(page.raw.isEmpty());
        EXPECT_TRUE(page.raw.contains("<html lang=\"" + language.toLatin1() + "\">"));
        EXPECT_FALSE(page.title.isEmpty());
        pages.insert(language + '/' + topic, page);
      }
    }
    for (const QString language : {"de", "en"})
      for (const QString& topic : topics) {
        const Page& page = pages[language + '/' + topic];
        const QUrl base("qrc:/help/" + language + '/' + topic + ".html");
        for (const QString& link : page.links) {
          SCOPED_TRACE((language + '/' + topic + " -> " + link).toStdString());
          const QUrl url = base.resolved(QUrl(link));
          // Pages link to pages of their own language only.
          ASSERT_EQ(url.scheme(), "qrc");
          ASSERT_EQ(QFileInfo(url.path()).path(), "/help/" + language);
          const QString target = language + '/' + QFileInfo(url.path()).completeBaseName();
          ASSERT_TRUE(pages.contains(target));
          if (url.hasFragment()) {
            EXPECT_TRUE(pages[target].anchors.contains(url.fragment()));
          }
        }
        // The same places in both languages, so that a topic with an anchor works in either.
        if (language == "de") {
          EXPECT_EQ(page.anchors, pages["en/" + topic].anchors) << topic.toStdString();
        }
      }
    // Every page can be reached from the contents.
    for (const QString language : {"de", "en"}) {
      QSet<QString> linked;
      for (const QString& link : pages[language + "/inhalt"].links) linked << link.section('#', 0, 0);
      for (const QString& topic : topics)
        if (topic != kHelpContents) {
          EXPECT_TRUE(linked.contains(topic + ".html")) << (language + '/' + topic).toStdString();
        }
    }
    // Every page that F1 or a help button can ask for is there, with its anchor.
    for (const auto& [name, topic] : HelpTopicsByName()) {
      const QString page = topic.section('#', 0, 0), anchor = topic.section('#', 1);
      for (const QString language : {"de", "en"}) {
        ASSERT_TRUE(pages.contains(language + '/' + page)) << name.toStdString();
        if (!anchor.isEmpty()) {
          EXPECT_TRUE(pages[language + '/' + page].anchors.contains(anchor)) << topic.toStdString();
        }
      }
    }
  }
}

namespace {
// The text of an HTML fragment as read: tags gone, blanks and line breaks as single blanks.
QString PlainText(QString html) {
  static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
  QTextDocument doc;
  doc.setHtml(html.remove(tags));
  return doc.toPlainText().simplified();
}
}  // namespace

TEST(HelpPages, EveryMenuEntryTheProgramOffersHasItsPageAndNoPageCallsItMissing) {
  static const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"), QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"), QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression link(QStringLiteral("href=\"([a-z]+)\\.html"));
  static const QRegularExpression notYet(QStringLiteral("<p class=\"notyet\">(.*?)</p>"),
                                         QRegularExpression::DotMatchesEverythingOption);
  int editionCount = 0;
  const EditionInfo* editions = EditionTable(&editionCount);
  for (int e = 0; e < editionCount; ++e) {
    for (const Language language : {Language::German, Language::English}) {
      TempDir dir;
      ASSERT_TRUE(RunStartSteps(dir.file(QString::fromLatin1(editions[e].key) + "x"), {}));
      Config().Language = language == Language::German ? "49" : "44";
      TMainform main;
      main.show();
      // Torven has one help, in German: its entries are checked as its German interface names them.
      if (HelpLanguage() != language) continue;
      SCOPED_TRACE(std::string(editions[e].name) + (language == Language::German ? " de" : " en"));
      const TEdition edition = editions[e].edition;
      // Each table row of the main menu's page: the texts of its cells, and the pages it links to.
      QList<std::pair<QStringList, QStringList>> rows;
      const QString menuPage = HelpPageHtml("hauptmenue", language, edition);
      for (auto r = row.globalMatch(menuPage); r.hasNext();) {
        const QString html = r.next().captured(1);
        QStringList cells, links;
        for (auto c = cell.globalMatch(html); c.hasNext();) cells << PlainText(c.next().captured(1));
        for (auto l = link.globalMatch(html); l.hasNext();) links << l.next().captured(1);
        rows.append({cells, links});
      }
      QStringList missingTexts;
      for (const QString& topic : HelpTopics()) {
        const QString page = HelpPageHtml(topic, language, edition);
        for (auto m = notYet.globalMatch(page); m.hasNext();) missingTexts << PlainText(m.next().captured(1));
      }
      main.ShowGroup(MenuGroup::Akt);
      QList<int> offered;
      for (int n : {1, 2, 3, 4, 5, 6, 7, 8}) if (main.MenuLabel(n)->isVisibleTo(&main)) offered << n;
      main.ShowGroup(MenuGroup::Vhs);
      for (int n : {10, 11, 12, 13}) if (main.MenuLabel(n)->isVisibleTo(&main)) offered << n;
      for (int n : offered) {
        const QString caption = main.MenuLabel(n)->text();
        if (!main.MenuLabel(n)->isEnabled()) continue;
        bool found = false;
        for (const auto& [cells, links] : rows)
          if (cells.contains(caption)) {
            found = true;
            EXPECT_FALSE(links.isEmpty()) << caption.toStdString();
            for (const QString& target : links) EXPECT_TRUE(HelpTopics().contains(target)) << target.toStdString();
          }
        EXPECT_TRUE(found) << caption.toStdString();
        for (const QString& text : missingTexts) EXPECT_FALSE(text.contains(caption)) << text.toStdString();
      }
    }
  }
  SetActiveLanguage(Language::German);
}

TEST(HelpPages, TorvenKeepsItsOneGermanHelpUnderItsOwnName) {
  const struct {
    const char* exe;
    const char* language;
    const char* source;
    const char* title;
  } cases[] = {
      {"torven", "44", "qrc:/help/de/inhalt.html", "Torven-Hilfe: Inhalt"},
      {"torven", "49", "qrc:/help/de/inhalt.html", "Torven-Hilfe: Inhalt"},
      {"osmara", "44", "qrc:/help/en/inhalt.html", "Osmara help: Contents"},
      {"delmar", "49", "qrc:/help/de/inhalt.html", "Delmar-Hilfe: Inhalt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.exe) + " " + c.language);
    TempDir dir;
    ASSERT_TRUE(RunStartSteps(dir.file(c.exe), {}));
    Config().Language = c.language;
    TMainform main;
    platform::ShowHelp(QString(), "inhalt");
    THelpWindow* help = main.Help()->Window();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Browser->source(), QUrl(c.source));
    EXPECT_EQ(help->windowTitle(), c.title);
    EXPECT_FALSE(help->Browser->toPlainText().contains("%EDITION%"));
  }
}

TEST_F(HelpUiTest, RightClickOnHilfeOpensItsMenuLeftClickTheHelp) {
  // A right click on "Hilfe" opens the entry's popup menu; the About box must not come first.
  EXPECT_EQ(ModalWindowsDuring([this] { QTest::mouseClick(main->MenuLabel(5), Qt::RightButton); }), QStringList());
  EXPECT_TRUE(main->PopupMenu1->isVisible());
  EXPECT_EQ(Help(), nullptr);
  main->PopupMenu1->hide();
  // The popup's "Hilfe": the contents.
  auto* contents = main->PopupMenu1->findChild<QAction*>("Hilfe1");
  ASSERT_NE(contents, nullptr);
  contents->trigger();
  ASSERT_NE(Help(), nullptr);
  EXPECT_TRUE(Help()->isVisible());
  EXPECT_EQ(Help()->Browser->source(), QUrl("qrc:/help/de/inhalt.html"));
  // A right press on the page itself, off the entries, is the About box.
  EXPECT_EQ(ModalWindowsDuring([this] { QTest::mousePress(main.get(), Qt::RightButton, {}, QPoint(3, 3)); }),
            QStringList{"TAboutBox"});
  QTest::mouseRelease(main.get(), Qt::RightButton, {}, QPoint(3, 3));
  // A left click on "Hilfe" asks for the page of the window in use: the main menu's, although
  // the help window is still the active one.
  EXPECT_EQ(ModalWindowsDuring([this] { QTest::mouseClick(main->MenuLabel(5), Qt::LeftButton); }), QStringList());
  EXPECT_EQ(Topic(), "hauptmenue");
  EXPECT_FALSE(main->PopupMenu1->isVisible());
}

TEST_F(HelpUiTest, F1OpensThePageOfTheWindowInUse) {
  TFKarte map;
  TFMeteogr meteogram;
  QWidget stranger;
  stranger.setObjectName("Werkstatt");
  const struct {
    QWidget* widget;
    const char* topic;
  } cases[] = {
      {main.get(), "hauptmenue"},      {&map, "karte"},
      {map.OvcLtimes, "zeitsteuerung"}, {map.Memwerte, "stationsdaten"},
      {map.SearchEdit, "stationsdaten"}, {&meteogram, "meteogramm"},
      {&stranger, "inhalt"},
  };
  for (const auto& c : cases) {
    QTest::keyClick(c.widget, Qt::Key_F1);
    ASSERT_NE(Help(), nullptr) << c.topic;
    EXPECT_TRUE(Help()->isVisible()) << c.topic;
    EXPECT_EQ(Topic(), c.topic);
  }
  // F1 in the help window: its contents. Other keys with F1 are not F1.
  QTest::keyClick(&map, Qt::Key_F1);
  QTest::keyClick(Help()->Browser, Qt::Key_F1);
  EXPECT_EQ(Topic(), "inhalt");
  QTest::keyClick(&map, Qt::Key_F1, Qt::ShiftModifier);
  EXPECT_EQ(Topic(), "inhalt");
  // Another language in the settings: the page in that language.
  Config().Language = "44";
  QTest::keyClick(&map, Qt::Key_F1);
  EXPECT_EQ(Help()->Browser->source(), QUrl("qrc:/help/en/karte.html"));
}

TEST_F(HelpUiTest, MapHelpButtonShowsTheMapPage) {
  TFKarte map;
  main->OpenMap(11);
  ASSERT_TRUE(map.isVisible());
  // The help window is the active one; a click on the map's button is what counts, before any
  // window manager has made the map active.
  main->Help()->Show("inhalt");
  ASSERT_TRUE(QTest::qWaitForWindowActive(Help()));
  auto* button = map.findChild<QToolButton*>("HilfeButton");
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(Topic(), "karte");
}

TEST_F(HelpUiTest, WhileAModalWindowRunsTheHelpBelongsToIt) {
  // Otherwise the modal window would block the help it asked for.
  TFMeteogr meteogram(main.get());
  QWidget* owner = nullptr;
  QString topic;
  QTimer::singleShot(0, &meteogram, [&] {
    QTest::keyClick(&meteogram, Qt::Key_F1);
    owner = Help() ? Help()->parentWidget() : nullptr;
    topic = Topic();
    meteogram.reject();
  });
  meteogram.exec();
  EXPECT_EQ(owner, &meteogram);
  EXPECT_EQ(topic, "meteogramm");
  QTest::keyClick(main.get(), Qt::Key_F1);
  ASSERT_NE(Help(), nullptr);
  EXPECT_EQ(Help()->parentWidget(), nullptr);
  EXPECT_EQ(Topic(), "hauptmenue");
}

TEST_F(HelpUiTest, LinksBackForwardAndContents) {
  main->Help()->Show("inhalt");
  THelpWindow* help = Help();
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
  EXPECT_FALSE(help->BackButton->isEnabled());
  EXPECT_EQ(help->windowTitle(), "Osmara-Hilfe: Inhalt");

  const QPoint toMap = LinkPoint(help->Browser, "karte.html");
  ASSERT_FALSE(toMap.isNull());
  QTest::mouseClick(help->Browser->viewport(), Qt::LeftButton, {}, toMap);
  EXPECT_EQ(help->Topic(), "karte");
  EXPECT_EQ(help->windowTitle(), "Osmara-Hilfe: Die Karte");
  EXPECT_TRUE(help->BackButton->isEnabled());
  EXPECT_FALSE(help->ForwardButton->isEnabled());

  // A link to a place on another page.
  const QPoint toDataChoice = LinkPoint(help->Browser, "zeitsteuerung.html#daten");
  ASSERT_FALSE(toDataChoice.isNull());
  QTest::mouseClick(help->Browser->viewport(), Qt::LeftButton, {}, toDataChoice);
  EXPECT_EQ(help->Topic(), "zeitsteuerung#daten");

  QTest::mouseClick(help->BackButton, Qt::LeftButton);
  EXPECT_EQ(help->Topic(), "karte");
  QTest::mouseClick(help->BackButton, Qt::LeftButton);
  EXPECT_EQ(help->Topic(), "inhalt");
  EXPECT_FALSE(help->BackButton->isEnabled());
  ASSERT_TRUE(help->ForwardButton->isEnabled());
  QTest::mouseClick(help->ForwardButton, Qt::LeftButton);
  EXPECT_EQ(help->Topic(), "karte");
  QTest::mouseClick(help->ContentsButton, Qt::LeftButton);
  EXPECT_EQ(help->Topic(), "inhalt");

  // The language chosen in the settings turns the open page over.
  Config().Language = "44";
  SetActiveLanguage(Language::English);
  EXPECT_EQ(help->Browser->source(), QUrl("qrc:/help/en/inhalt.html"));
  EXPECT_EQ(help->ContentsButton->text(), "Contents");
  SetActiveLanguage(Language::German);
}

TEST(HelpViewer, GoesWithTheMainWindow) {
  TempDir dir;
  ASSERT_TRUE(RunStartSteps(dir.file("osmara"), {}));
  {
    TMainform main;
    platform::ShowHelp(QString(), "karte");
    ASSERT_NE(main.Help()->Window(), nullptr);
  }
  // The window went with it, and later requests reach no viewer that is gone.
  auto helpWindows = [] {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += w->objectName() == "THelpWindow";
    return n;
  };
  EXPECT_EQ(helpWindows(), 0);
  platform::ShowHelp(QString(), "karte");
  EXPECT_EQ(helpWindows(), 0);
}
