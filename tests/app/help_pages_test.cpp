/*
 * Checks how help topics become page URLs and page HTML. A topic is a page name with an optional
 * anchor after '#'. It maps to a page under qrc:/help/ in the language's folder, and an empty or
 * unknown page falls back to the contents without its anchor. After a start run the language
 * follows the Language setting, except in Torven. HelpPageHtml puts the edition's name into each
 * page and keeps only the passages marked for that edition.
 */
#include <gtest/gtest.h>

#include "app/help_pages.h"
#include "app/startup.h"
#include "base/settings.h"
#include "support/test_env.h"

// Worked example: "karte#zoom" in German splits into page karte and anchor zoom, giving
// qrc:/help/de/karte.html#zoom.
TEST(HelpPages, TopicsBecomePagesInTheLanguageAskedFor) {
  const struct {
    const char* topic;
    Language language;
    const char* url;
  } cases[] = {
      {"", Language::German, "qrc:/help/de/inhalt.html"},
      {"inhalt", Language::English, "qrc:/help/en/inhalt.html"},
      {"karte", Language::English, "qrc:/help/en/karte.html"},
      {"karte#zoom", Language::German, "qrc:/help/de/karte.html#zoom"},
      {"faehren#reisevorhersage", Language::English, "qrc:/help/en/faehren.html#reisevorhersage"},
      // A page that does not exist, also with an anchor: the contents, without the anchor.
      {"wetterfax", Language::German, "qrc:/help/de/inhalt.html"},
      {"wetterfax#oben", Language::English, "qrc:/help/en/inhalt.html"},
      {"#zoom", Language::German, "qrc:/help/de/inhalt.html"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HelpPageUrl(QString::fromLatin1(c.topic), c.language).toString(), QString::fromLatin1(c.url))
        << c.topic;
}

// Starting from a file named osmara gives an edition whose help follows the setting, unlike Torven
// below.
TEST(HelpPages, LanguageFollowsTheLanguageSetting) {
  TempDir dir;
  ASSERT_TRUE(RunStartSteps(dir.file("osmara"), {}));
  // Unlike the help file names, where every value but "44" means German, the pages follow the
  // interface: "49" German, anything else English.
  const struct {
    const char* setting;
    Language language;
  } cases[] = {{"49", Language::German}, {"44", Language::English}, {"1", Language::English},
               {"", Language::English}, {" 49", Language::English}};
  // The setting is compared as it stands: " 49", with its leading blank, is not "49" and gives
  // English.
  for (const auto& c : cases) {
    Config().Language = QString::fromLatin1(c.setting);
    EXPECT_EQ(HelpLanguage(), c.language) << '"' << c.setting << '"';
  }
}

// Each case names text the page must contain and text it must not, so one case checks both a kept
// passage and a dropped one.
TEST(HelpPages, EachEditionReadsItsOwnPassagesUnderItsOwnName) {
  const struct {
    const char* page;
    Language language;
    TEdition edition;
    const char* has;
    const char* hasNot;
  } cases[] = {
      {"inhalt", Language::German, TEdition::Torven, "<title>Torven-Hilfe: Inhalt</title>", "%EDITION%"},
      {"inhalt", Language::English, TEdition::Vantis, "<title>Vantis help: Contents</title>", "Osmara help"},
      // Delmar's reports entry and no medium range; Osmara the other way round.
      {"hauptmenue", Language::German, TEdition::Delmar, "<td>Berichte</td>", "Mittelfrist/Küste"},
      {"hauptmenue", Language::German, TEdition::Osmara, "<td>Mittelfrist/Küste</td>", "<td>Berichte</td>"},
      {"hauptmenue", Language::English, TEdition::Kamber, "Surface analysis/ ice or hurrican chart", "Surface Analysis / Satellite Image"},
      {"hauptmenue", Language::German, TEdition::Torven, "gibt es in Torven nicht", "grau, wenn das Programm mit Parametern"},
      {"download", Language::German, TEdition::Solwin, "Karten Süd", "Satellitenfilm"},
      {"download", Language::English, TEdition::Torven, "one fixed data region", "The star with four arrows"},
  };
  for (const auto& c : cases) {
    const QString html = HelpPageHtml(QString::fromLatin1(c.page), c.language, c.edition);
    SCOPED_TRACE(std::string(c.page) + " " + InfoOf(c.edition).name);
    EXPECT_TRUE(html.contains(QString::fromUtf8(c.has)));
    EXPECT_FALSE(html.contains(QString::fromUtf8(c.hasNot)));
    // Nothing of the marks is left for the browser.
    EXPECT_FALSE(html.contains("<!--only") || html.contains("<!--not") || html.contains("<!--end"));
  }
  // An unknown page gives empty HTML; only HelpPageUrl falls back to the contents.
  EXPECT_TRUE(HelpPageHtml("wetterfax", Language::German, TEdition::Osmara).isEmpty());
  // A qrc URL under /help/<language>/ reads the same page as its topic and language, and a URL
  // outside that folder gives empty HTML.
  EXPECT_EQ(HelpPageHtml(QUrl("qrc:/help/en/inhalt.html"), TEdition::Parvol),
            HelpPageHtml("inhalt", Language::English, TEdition::Parvol));
  EXPECT_TRUE(HelpPageHtml(QUrl("qrc:/pics/inhalt.html"), TEdition::Parvol).isEmpty());
}

// Torven's help is German only, so every setting, English's 44 included, gives German.
TEST(HelpPages, TorvenHelpIsGermanInEitherLanguage) {
  TempDir dir;
  ASSERT_TRUE(RunStartSteps(dir.file("torven"), {}));
  for (const char* setting : {"44", "49", "1"}) {
    Config().Language = QString::fromLatin1(setting);
    EXPECT_EQ(HelpLanguage(), Language::German) << setting;
  }
}
