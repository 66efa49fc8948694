// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/engine/compare.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "lab/engine/session.h"
#include "trace/reasons.h"

namespace procsim::lab {

namespace {

// The events that tell what happened to whom, without the device map (which
// edition 1 lacks) or any wording.
std::vector<const TraceEvent*> telling(const std::vector<TraceEvent>& events) {
  // The pointers lead into `events`, which must outlive the result and not change meanwhile.
  std::vector<const TraceEvent*> out;
  for (const TraceEvent& e : events)
    if (e.kind != TraceKind::Map) out.push_back(&e);
  return out;
}

// Both ties must name the same members in the same order. Members left out, such as the tick
// number, the priorities and the operations left, may differ between two events that count as the
// same.
bool sameChange(const TraceEvent& x, const TraceEvent& y) {
  return std::tie(x.kind, x.process.id, x.process.name, x.from, x.to, x.by.id, x.devices, x.running,
                  x.cause) == std::tie(y.kind, y.process.id, y.process.name, y.from, y.to, y.by.id,
                                       y.devices, y.running, y.cause);
}

bool sameChanges(const std::vector<TraceEvent>& a, const std::vector<TraceEvent>& b) {
  // With both ends given, std::equal also returns false when one list is longer.
  const auto ea = telling(a), eb = telling(b);
  return std::equal(ea.begin(), ea.end(), eb.begin(), eb.end(),
                    [](const TraceEvent* x, const TraceEvent* y) { return sameChange(*x, *y); });
}

// 0 is away, 1 available and anything else run; the callers count from 0 to 2.
const RowList& listOf(const Form& form, std::size_t l) {
  return l == 0 ? form.away : l == 1 ? form.available : form.run;
}

// Order matters: A, B against B, A is a difference.
bool sameNames(const RowList& x, const RowList& y) {
  if (x.count() != y.count()) return false;
  for (std::size_t i = 0; i < x.count(); ++i)
    if (x.item(i)->subItem(sub::Name) != y.item(i)->subItem(sub::Name)) return false;
  return true;
}

std::vector<std::string> namesOf(const RowList& list) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < list.count(); ++i) names.push_back(list.item(i)->subItem(sub::Name));
  return names;
}

// Gives "A", "A and B" or "A, B and C": only the last name is preceded by "and".
std::string listed(const std::vector<std::string>& names) {
  if (names.empty()) return "nobody";
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
  }
  return out;
}

std::string edition(const Session& s) { return "edition " + std::to_string(s.edition().number); }

std::string statusPhrase(const Step& step) {
  switch (step.status) {
    case StepStatus::Done: return "carries it out";
    case StepStatus::NotRun: return "has closed its window";
    case StepStatus::Refused: break;
  }
  // "line K: REASON" without its "line K: ".
  const auto colon = step.message.find(": ");
  return "refuses it (" +
         (colon == std::string::npos ? step.message : step.message.substr(colon + 2)) + ")";
}

}  // namespace

std::vector<Divergence> allDifferences(Session& a, Session& b) {
  // Kept before the first seek, since the loop moves both sessions. The two positions may differ
  // and are restored separately.
  const std::size_t backA = a.current(), backB = b.current();
  // Steps that only the longer session has are not compared.
  const std::size_t steps = std::min(a.stepCount(), b.stepCount());
  std::vector<Divergence> found;
  a.seekQuietly(0);
  b.seekQuietly(0);
  bool listsDiffered = false;
  for (std::size_t n = 1; n <= steps; ++n) {
    // Both sessions must stand at step n before form() is read below, which gives the lists as
    // they are at the current position.
    a.seekQuietly(n);
    b.seekQuietly(n);
    const Step& sa = a.step(n);
    const Step& sb = b.step(n);
    if (sa.status != sb.status) {
      // True only for Refused against Done. Done against NotRun, or Refused against NotRun, is
      // reported as Outcome.
      const bool one = (sa.status == StepStatus::Refused) != (sb.status == StepStatus::Refused) &&
                       sa.status != StepStatus::NotRun && sb.status != StepStatus::NotRun;
      found.push_back(
          {one ? Divergence::Kind::RefusedByOne : Divergence::Kind::Outcome, n, sa.line});
      listsDiffered = true;  // what follows differs as a consequence, or not at all
      continue;
    }
    if (!sameChanges(sa.events, sb.events)) {
      found.push_back({Divergence::Kind::Outcome, n, sa.line});
      listsDiffered = true;
      continue;
    }
    bool same = true;
    // Stops at the first list that differs; one is enough.
    for (std::size_t l = 0; l < 3 && same; ++l)
      same = sameNames(listOf(a.form(), l), listOf(b.form(), l));
    // Reported only where the lists begin to differ. If steps 5 and 6 leave them different, 7
    // equal and 8 different again, with the same changes throughout, steps 5 and 8 are reported.
    // After an Outcome the flag is already set, so its lasting effect on the lists is not reported
    // again.
    if (!same && !listsDiffered) found.push_back({Divergence::Kind::Lists, n, sa.line});
    listsDiffered = !same;
  }
  a.seek(backA);
  b.seek(backB);
  return found;
}

// Looks at status, then events, then lists, the order in which allDifferences() sorts a step, and
// describes only the first difference found.
std::string describeDifference(const Session& a, const Session& b) {
  const Step* sa = a.currentStep();
  const Step* sb = b.currentStep();
  // A session without a current step has nothing to describe.
  if (!sa || !sb) return {};
  const std::string at = "At line " + std::to_string(sa->line) + ", ";
  if (sa->status != sb->status)
    return at + edition(a) + " " + statusPhrase(*sa) + "; " + edition(b) + " " + statusPhrase(*sb) +
           ".";
  // With the waits, which tell why a process stays.
  const auto ea = telling(a.currentEvents());
  const auto eb = telling(b.currentEvents());
  // Runs to the longer list; the side that has run out of events reads "does nothing more".
  for (std::size_t i = 0; i < std::max(ea.size(), eb.size()); ++i) {
    const TraceEvent* x = i < ea.size() ? ea[i] : nullptr;
    const TraceEvent* y = i < eb.size() ? eb[i] : nullptr;
    if (x && y && sameChange(*x, *y)) continue;
    const auto phrase = [](const TraceEvent* e) {
      return e ? eventPhrase(*e) : std::string("does nothing more");
    };
    return at + edition(a) + " " + phrase(x) + "; " + edition(b) + " " + phrase(y) + ".";
  }
  // listOf() counts the lists in this order.
  static constexpr ListId kLists[3] = {ListId::Away, ListId::Available, ListId::Run};
  // Reached only when the events agree pairwise. An empty list is worded "nobody".
  for (std::size_t l = 0; l < 3; ++l)
    if (!sameNames(listOf(a.form(), l), listOf(b.form(), l)))
      return at + edition(a) + " has " + listed(namesOf(listOf(a.form(), l))) + " in the " +
             std::string(listName(kLists[l])) + " list; " + edition(b) + " has " +
             listed(namesOf(listOf(b.form(), l))) + ".";
  return {};
}

std::optional<Difference> firstDifference(Session& a, Session& b) {
  // Found in order of steps, so front() is the earliest.
  const std::vector<Divergence> all = allDifferences(a, b);
  if (all.empty()) return std::nullopt;
  const std::size_t backA = a.current(), backB = b.current();
  // describeDifference() reads the current steps, so both sessions must move there first. The
  // sentence is built before they are moved back.
  a.seek(all.front().step);
  b.seek(all.front().step);
  Difference d{all.front().step, all.front().line, describeDifference(a, b)};
  a.seek(backA);
  b.seek(backB);
  return d;
}

}  // namespace procsim::lab
