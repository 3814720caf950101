#include <gtest/gtest.h>

#include "app/help_pages.h"
#include "app/startup.h"
#include "base/settings.h"
#include "support/test_env.h"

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
  for (const auto& c : cases) {
    Config().Language = QString::fromLatin1(c.setting);
    EXPECT_EQ(HelpLanguage(), c.language) << '"' << c.setting << '"';
  }
}
