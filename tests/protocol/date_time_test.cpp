// SPDX-License-Identifier: GPL-3.0-or-later
// The date and time texts: the user's LC_TIME formats, without a time zone.

#include "protocol/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <regex>
#include <string>

namespace procsim {
namespace {

// Sets an environment variable for the life of the object.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv, which may invalidate the pointer from getenv. A
    // variable that was unset leaves old_ empty, so the destructor unsets it instead of leaving an
    // empty value.
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
    ::tzset();
  }
  // Runs tzset again after restoring, since localtime_r need not reread TZ by itself.
  ~EnvVar() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
    ::tzset();
  }
  // A copy would restore the variable a second time, perhaps after a later change.
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  // Not copied, so the name must outlive the object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

constexpr std::time_t kMorning = 1135155907;  // 2005-12-21 09:05:07 UTC
// 43200 seconds after kMorning, so 21 against 09 shows a 24-hour clock.
constexpr std::time_t kEvening = 1135199107;  // 2005-12-21 21:05:07 UTC

TEST(DateTime, TheCLocaleGivesItsShortDateAndATimeWithSeconds) {
  EnvVar tz("TZ", "UTC0");
  // LC_ALL overrides LC_TIME and LANG, so the user's own settings can't change the result.
  EnvVar lc("LC_ALL", "C");
  SystemDateTime clock;
  const DateTimeTexts morning = clock.textsOf(kMorning);
  EXPECT_EQ(morning.date, "12/21/05");
  EXPECT_EQ(morning.time, "09:05:07");
  EXPECT_EQ(clock.textsOf(kEvening).time, "21:05:07");
}

TEST(DateTime, AnUnknownLocaleFallsBackToC) {
  EnvVar tz("TZ", "UTC0");
  EnvVar lc("LC_ALL", "xx_NOWHERE.nothing");
  SystemDateTime clock;
  EXPECT_EQ(clock.textsOf(kMorning).date, "12/21/05");
  EXPECT_EQ(clock.textsOf(kMorning).time, "09:05:07");
}

TEST(DateTime, TheClockGivesTodayInTheSameShape) {
  // TZ is left alone because only the shape is checked, not the hour.
  EnvVar lc("LC_ALL", "C");
  SystemDateTime clock;
  const DateTimeTexts now = clock.now();
  EXPECT_TRUE(std::regex_match(now.date, std::regex(R"(\d\d/\d\d/\d\d)"))) << now.date;
  // regex_match must cover the whole text, so a trailing zone name would fail.
  EXPECT_TRUE(std::regex_match(now.time, std::regex(R"(\d\d:\d\d:\d\d)"))) << now.time;
  EXPECT_TRUE(std::regex_match(clock.dateText(), std::regex(R"(\d\d/\d\d/\d\d)")));
  EXPECT_TRUE(std::regex_match(clock.timeText(), std::regex(R"(\d\d:\d\d:\d\d)")));
}

TEST(DateTime, TheTimeZoneIsTakenOutOfATimeFormat) {
  EXPECT_EQ(withoutTimeZone("%H:%M:%S"), "%H:%M:%S");
  EXPECT_EQ(withoutTimeZone("%T %Z"), "%T");
  EXPECT_EQ(withoutTimeZone("%I:%M:%S %p %Z"), "%I:%M:%S %p");
  // A leading zone takes the blank after it along; a trailing one takes the blank before.
  EXPECT_EQ(withoutTimeZone("%Z %T"), "%T");
  EXPECT_EQ(withoutTimeZone("%T%z"), "%T");
  // Flags and a width may stand between the percent sign and the Z.
  EXPECT_EQ(withoutTimeZone("%H.%M.%S %-10Z"), "%H.%M.%S");
  EXPECT_EQ(withoutTimeZone("%r"), "%r");
  EXPECT_EQ(withoutTimeZone("%%Z %-H:%M:%S"), "%%Z %-H:%M:%S") << "a literal %Z stays";
  // Modified conversions and a lone percent sign at the end pass through unchanged.
  EXPECT_EQ(withoutTimeZone("%OH:%EM %"), "%OH:%EM %");
}

TEST(DateTime, AFixedClockGivesItsTexts) {
  FixedDateTime clock("21.12.2005", "9:05:07");
  EXPECT_EQ(clock.now().date, "21.12.2005");
  EXPECT_EQ(clock.now().time, "9:05:07");
  clock.set("d", "t");
  EXPECT_EQ(clock.dateText(), "d");
  EXPECT_EQ(clock.timeText(), "t");
}

}  // namespace
}  // namespace procsim
