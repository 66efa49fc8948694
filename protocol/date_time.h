#pragma once
// The date and time texts of the protocol. The default follows the user's
// regional settings (LC_TIME): the short date, and the time with hours, minutes
// and seconds and no time zone. Tests and procsim-script fix them.

#include <string>

namespace procsim {

class DateTimeSource {
 public:
  virtual ~DateTimeSource() = default;
  virtual std::string dateText() = 0;  // DateToStr(Date)
  virtual std::string timeText() = 0;  // TimeToStr(Time)
};

class SystemDateTime final : public DateTimeSource {
 public:
  std::string dateText() override;
  std::string timeText() override;
};

class FixedDateTime final : public DateTimeSource {
 public:
  FixedDateTime(std::string date, std::string time) : date_(std::move(date)), time_(std::move(time)) {}
  std::string dateText() override { return date_; }
  std::string timeText() override { return time_; }

 private:
  std::string date_;
  std::string time_;
};

}  // namespace procsim
