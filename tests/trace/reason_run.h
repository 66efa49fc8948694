// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A script run through the driver with every event and its reason kept, for
// tests that read what the trace told a student at each moment.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "editor/form.h"
#include "protocol/date_time.h"
#include "script/script_driver.h"
#include "script/script_line.h"
#include "trace/reasons.h"

namespace procsim::test {

struct Told {
  TraceEvent event;
  std::string reason;
};

class ReasonRun : private TraceObserver {
 public:
  explicit ReasonRun(int edition)
      : edition_(*editionByNumber(edition)), form_(edition_, clock_), driver_(form_) {
    driver_.traceObservers().add(this);
  }
  ~ReasonRun() override { driver_.traceObservers().remove(this); }

  // Runs script lines, one a line of `text`; with `strict`, a refused line fails.
  ReasonRun& run(const std::string& text, bool strict = true) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      const script::ParsedLine parsed = script::parseLine(line);
      if (parsed.kind == script::ParsedLine::Kind::Skip) continue;
      EXPECT_EQ(parsed.kind, script::ParsedLine::Kind::Command) << line;
      if (parsed.kind != script::ParsedLine::Kind::Command) continue;
      const bool refused = driver_.apply(parsed.command).refused;
      if (strict) { EXPECT_FALSE(refused) << line; }
    }
    return *this;
  }

  const std::vector<Told>& told() const { return told_; }
  // The reasons of the events of `kind` about `process` (any for empty), in order.
  std::vector<std::string> reasons(TraceKind kind, const std::string& process = {}) const {
    std::vector<std::string> found;
    for (const Told& t : told_)
      if (t.event.kind == kind && (process.empty() || t.event.process.name == process))
        found.push_back(t.reason);
    return found;
  }
  // The last of them; fails when there is none.
  std::string last(TraceKind kind, const std::string& process = {}) const {
    const auto found = reasons(kind, process);
    EXPECT_FALSE(found.empty()) << "no " << traceKindName(kind) << " of " << process;
    return found.empty() ? std::string() : found.back();
  }

  const Form& form() const { return form_; }
  // Called with every event as it happens, before it is kept.
  std::function<void(const TraceEvent&, const std::string&)> onEvent;

 private:
  void traced(const TraceEvent& event) override {
    Told t{event, reason(event, edition_)};
    if (onEvent) onEvent(t.event, t.reason);
    told_.push_back(std::move(t));
  }

  const Edition& edition_;
  FixedDateTime clock_{"d", "t"};
  Form form_;
  script::Driver driver_;
  std::vector<Told> told_;
};

// Whether `text` holds each of `parts` and none of `absent`.
inline ::testing::AssertionResult says(const std::string& text,
                                       const std::vector<std::string>& parts,
                                       const std::vector<std::string>& absent = {}) {
  for (const std::string& p : parts)
    if (text.find(p) == std::string::npos)
      return ::testing::AssertionFailure() << "\"" << p << "\" missing from: " << text;
  for (const std::string& p : absent)
    if (text.find(p) != std::string::npos)
      return ::testing::AssertionFailure() << "\"" << p << "\" wrongly in: " << text;
  return ::testing::AssertionSuccess();
}

}  // namespace procsim::test
