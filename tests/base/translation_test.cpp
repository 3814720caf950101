/*
 * Checks the translation tables. A table built from text gives each user string by key in the
 * active language. Translated message boxes reach the recording dialogs with their caption and
 * button labels in that language. The active language is shared state, so each test sets German
 * again at its end.
 */
#include <gtest/gtest.h>

#include "base/translation.h"

TEST(Translation, UserStringsIgnoreCaseAndBreakLines) {
  // Each line holds a key, the English text and the German text, split by tabs. A '#' line is
  // skipped and %% in a text becomes a line break. A bracketed Component.Property key goes to the
  // form strings, not the user strings.
  const TranslationTable t = TranslationTable::FromText(
      "TTest", "# comment\n%STR9%\tFirst%%second\tErste%%zweite\n[Label1.Caption]\tHello\tHallo\n");
  SetActiveLanguage("deutsch");
  EXPECT_EQ(GetUserString(t, "Str9"), "Erste\nzweite");
  SetActiveLanguage("englisch");
  EXPECT_EQ(GetUserString(t, "STR9"), "First\nsecond");
  // A key missing from the table gives an empty string.
  EXPECT_EQ(GetUserString(t, "STR10"), "");
  ASSERT_EQ(t.FormStrings().size(), 1);
  EXPECT_EQ(t.FormStrings()[0].component, "Label1");
  EXPECT_EQ(t.FormStrings()[0].property, "Caption");
  // The embedded tables are found by class name.
  EXPECT_EQ(GetUserString("TMainform", "str11"), "Coastal line coordinates missing, install again.");
  SetActiveLanguage(Language::German);
}

TEST(Translation, MessageBoxesCarryTranslatedCaptionAndButtons) {
  platform::RecordingDialogs rec;
  platform::ScopedDialogs scope(&rec);
  rec.answers.push_back(platform::mbNo);
  SetActiveLanguage(Language::German);
  EXPECT_EQ(ShowTranslatedMessage("Frage?", platform::MsgType::Confirmation, platform::mbYes | platform::mbNo),
            platform::mbNo);
  SetActiveLanguage(Language::English);
  ShowTranslatedMessage("Oops", platform::MsgType::Error, platform::mbOK | platform::mbCancel | platform::mbNoToAll);
  ASSERT_EQ(rec.messages.size(), 2);
  EXPECT_EQ(rec.messages[0].caption, QString::fromUtf8("Bestätigung"));
  EXPECT_EQ(rec.messages[0].buttons[0].text, "Ja");
  EXPECT_EQ(rec.messages[0].buttons[1].text, "Nein");
  EXPECT_EQ(rec.messages[1].caption, "Error");
  QStringList words;
  for (const auto& b : rec.messages[1].buttons) words << b.text;
  EXPECT_EQ(words, (QStringList{"Ok", "Cancel", "Not to all"}));
  SetActiveLanguage(Language::German);
}
