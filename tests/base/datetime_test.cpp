/*
 * Checks how calendar dates map to fractional day counts and back, formatting with picture strings
 * in English and German, and ISO UTC text.
 */
#include <gtest/gtest.h>

#include "base/datetime.h"

TEST(DateTime, DayCountsAndPictures) {
  // Day 0 is 30 December 1899, so 1 January 1900 comes out as day 2.
  EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 30), 0);
  EXPECT_DOUBLE_EQ(EncodeDateTime(1900, 1, 1), 2);
  const TDateTime t = EncodeDateTime(2026, 5, 10, 14, 5, 9);  // a Sunday
  EXPECT_DOUBLE_EQ(ToDayCount(FromDayCount(t)), t);
  const std::pair<const char*, const char*> cases[] = {
      {"ddd dd/mm hh", "Sun 10/05 14"},
      {"dd/mmm/yyyy hh:nn", "10/May/2026 14:05"},
      {"d/mmm hh:mm", "10/May 14:05"},
      {"dd/mm/yy hh", "10/05/26 14"},
      {"hh:mm:ss", "14:05:09"},
      {"dd mmm yyyy", "10 May 2026"},
      {"yymmddhh", "26051014"},
      {"'UTC' hh", "UTC 14"},
  };
  for (auto [picture, want] : cases) EXPECT_EQ(FormatDateTime(picture, t), QString(want)) << picture;
  // The third argument true selects German day and month names: "So" and "Mai".
  EXPECT_EQ(FormatDateTime("ddd d. mmmm", t, true), QString::fromUtf8("So 10. Mai"));
  EXPECT_EQ(IsoUtc(t), "2026-05-10T14:05:09Z");
}
