// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The date and time texts of the protocol. The default follows the user's
// regional settings (LC_TIME): the short date, and the time with hours, minutes
// and seconds and no time zone. Tests and procsim-script fix them.

#include <ctime>
#include <string>
#include <string_view>
#include <utility>

namespace procsim {

// The date and the time text of one moment.
struct DateTimeTexts {
  std::string date;
  std::string time;
};

class DateTimeSource {
 public:
  virtual ~DateTimeSource() = default;
  virtual std::string dateText() = 0;  // DateToStr(Date)
  virtual std::string timeText() = 0;  // TimeToStr(Time)
  // Both texts of one moment, the date read first. The protocol asks for both
  // at once through this, so that a line written at midnight cannot pair
  // one day's date with the next day's time; a source whose texts come from a
  // clock overrides it to read the clock once.
  virtual DateTimeTexts now() {
    DateTimeTexts texts;
    texts.date = dateText();
    texts.time = timeText();
    return texts;
  }
};

// The run time's DateToStr/TimeToStr: the current local time in the formats of
// the user's LC_TIME settings (LC_ALL, LC_TIME or LANG, as the C library reads
// them; the C locale where they name no installed locale). The short date is
// the locale's D_FMT, the time its T_FMT, which has hours, minutes and seconds
// (and the morning/afternoon text where the locale uses a 12-hour clock), with
// any time zone taken out. The settings are read once, when the object first
// formats a text: on Linux they are the environment the program started with.
class SystemDateTime final : public DateTimeSource {
 public:
  SystemDateTime() = default;
  ~SystemDateTime() override;
  SystemDateTime(const SystemDateTime&) = delete;
  SystemDateTime& operator=(const SystemDateTime&) = delete;

  std::string dateText() override;
  std::string timeText() override;
  DateTimeTexts now() override;

  // The texts of a given moment (local time), for tests.
  DateTimeTexts textsOf(std::time_t moment);

 private:
  void* locale_ = nullptr;  // locale_t of the user's LC_TIME, made on first use
};

class FixedDateTime final : public DateTimeSource {
 public:
  FixedDateTime(std::string date, std::string time)
      : date_(std::move(date)), time_(std::move(time)) {}
  std::string dateText() override { return date_; }
  std::string timeText() override { return time_; }
  void set(std::string date, std::string time) {
    date_ = std::move(date);
    time_ = std::move(time);
  }

 private:
  std::string date_;
  std::string time_;
};

// A strftime format without its time-zone conversions (%Z, %z, with any flags
// or width) and the blanks that separate them from the rest.
std::string withoutTimeZone(std::string_view format);

}  // namespace procsim
