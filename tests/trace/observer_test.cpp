// SPDX-License-Identifier: GPL-3.0-or-later
// An observer hears only the kinds it wants, also behind a fan-out.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/device_table.h"
#include "core/trace.h"
#include "editor/form.h"
#include "protocol/date_time.h"

namespace procsim {
namespace {

// Records the kind of each event it is handed and answers wants() from a fixed set, where an empty
// set means every kind. traced() does not filter, so an unwanted kind in the record shows that the
// sender skipped wants(). The tests attach it to a form, directly or behind a fan-out, and play
// the same contention.
class Heard final : public TraceObserver {
 public:
  explicit Heard(std::set<TraceKind> wanted = {}) : wanted_(std::move(wanted)) {}
  void traced(const TraceEvent& event) override { kinds.push_back(event.kind); }
  bool wants(TraceKind kind) const override { return wanted_.empty() || wanted_.count(kind) > 0; }
  std::vector<TraceKind> kinds;

 private:
  std::set<TraceKind> wanted_;
};

// A runs holding PRINT; B wants PRINT and waits (edition 2 takes no device).
void contend(Form& form) {
  form.panel.type(Control::Edit1, "A");
  form.panel.pick(0, DeviceTable::indexOf("PRINT"));
  form.Label6Click();
  // Only the name is typed anew; the PRINT picked for A still stands in the panel and goes to B.
  form.panel.type(Control::Edit1, "B");
  form.Label6Click();
}

TEST(TraceObservers, EachHearsOnlyTheKindsItWants) {
  FixedDateTime clock{"d", "t"};
  Form form{kEdition2, clock};
  Heard all;
  Heard arrivals({TraceKind::New});
  TraceFanOut fanOut;
  fanOut.add(&all);
  fanOut.add(&arrivals);
  form.setTraceObserver(&fanOut);
  contend(form);
  // Locals die in reverse order, so the observers go before the form; detaching keeps it from
  // holding a dead pointer.
  form.setTraceObserver(nullptr);

  EXPECT_EQ(arrivals.kinds, (std::vector<TraceKind>{TraceKind::New, TraceKind::New}));
  EXPECT_EQ(std::count(all.kinds.begin(), all.kinds.end(), TraceKind::Wait), 1);
  EXPECT_GT(all.kinds.size(), arrivals.kinds.size());
}

TEST(TraceObservers, AnObserverOfMovesHearsNoWaitNorMap) {
  FixedDateTime clock{"d", "t"};
  Form form{kEdition2, clock};
  Heard moves({TraceKind::New, TraceKind::Admit, TraceKind::Run});
  form.setTraceObserver(&moves);
  contend(form);
  form.setTraceObserver(nullptr);
  // A gives New, Admit and Run; B gives only New, since it waits for PRINT.
  EXPECT_EQ(moves.kinds, (std::vector<TraceKind>{TraceKind::New, TraceKind::Admit, TraceKind::Run,
                                                 TraceKind::New}));
}

}  // namespace
}  // namespace procsim
