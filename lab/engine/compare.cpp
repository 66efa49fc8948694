// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/engine/compare.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "lab/engine/session.h"
#include "trace/reasons.h"

namespace procsim::lab {

namespace {

// The events of a step that tell what happened to whom, without the device
// map (which edition 1 lacks) or any wording.
std::vector<const TraceEvent*> telling(const Step& step) {
  std::vector<const TraceEvent*> out;
  for (const TraceEvent& e : step.events)
    if (e.kind != TraceKind::Map) out.push_back(&e);
  return out;
}

bool sameChange(const TraceEvent& x, const TraceEvent& y) {
  return std::tie(x.kind, x.process.id, x.process.name, x.from, x.to, x.by.id, x.devices, x.running,
                  x.cause) == std::tie(y.kind, y.process.id, y.process.name, y.from, y.to, y.by.id,
                                       y.devices, y.running, y.cause);
}

using Names = std::array<std::vector<std::string>, 3>;  // away, available, run

Names namesOf(const Form& form) {
  Names names;
  const RowList* lists[3] = {&form.away, &form.available, &form.run};
  for (std::size_t l = 0; l < 3; ++l)
    for (std::size_t i = 0; i < lists[l]->count(); ++i)
      names[l].push_back(lists[l]->item(i)->subItem(sub::Name));
  return names;
}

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

// What two steps did differently, or nothing.
std::optional<std::string> stepDifference(const Session& a, const Step& sa, const Session& b,
                                          const Step& sb) {
  const std::string at = "at line " + std::to_string(sa.line) + " ";
  if (sa.status != sb.status)
    return at + edition(a) + " " + statusPhrase(sa) + ", " + edition(b) + " " + statusPhrase(sb);
  const auto ea = telling(sa);
  const auto eb = telling(sb);
  for (std::size_t i = 0; i < std::max(ea.size(), eb.size()); ++i) {
    const TraceEvent* x = i < ea.size() ? ea[i] : nullptr;
    const TraceEvent* y = i < eb.size() ? eb[i] : nullptr;
    if (x && y && sameChange(*x, *y)) continue;
    const auto phrase = [](const TraceEvent* e) {
      return e ? eventPhrase(*e) : std::string("does nothing more");
    };
    return at + edition(a) + " " + phrase(x) + ", " + edition(b) + " " + phrase(y);
  }
  return std::nullopt;
}

}  // namespace

std::optional<Difference> firstDifference(Session& a, Session& b) {
  const std::size_t backA = a.current();
  const std::size_t backB = b.current();
  const std::size_t steps = std::min(a.stepCount(), b.stepCount());
  std::optional<Difference> found;
  a.toStart();
  b.toStart();
  // namesOf() gives the lists in this order.
  static constexpr ListId kLists[3] = {ListId::Away, ListId::Available, ListId::Run};
  for (std::size_t n = 1; n <= steps && !found; ++n) {
    a.forward();
    b.forward();
    const Step& sa = a.step(n);
    const Step& sb = b.step(n);
    if (auto sentence = stepDifference(a, sa, b, sb)) {
      found = Difference{n, sa.line, std::move(*sentence)};
      break;
    }
    const Names na = namesOf(a.form());
    const Names nb = namesOf(b.form());
    for (std::size_t l = 0; l < 3; ++l)
      if (na[l] != nb[l]) {
        found = Difference{n, sa.line,
                           "at line " + std::to_string(sa.line) + " " + edition(a) + " has " +
                               listed(na[l]) + " in the " + std::string(listName(kLists[l])) +
                               " list, " + edition(b) + " has " + listed(nb[l])};
        break;
      }
  }
  a.seek(backA);
  b.seek(backB);
  return found;
}

}  // namespace procsim::lab
