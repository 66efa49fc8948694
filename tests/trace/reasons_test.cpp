// SPDX-License-Identifier: GPL-3.0-or-later
// The reasons name the rule that decided and the values it compared: the
// priorities, the memories where the priorities are equal, and what kept the
// order where both are equal; in edition 1, memory never decides.

#include "trace/reasons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/device_table.h"

namespace procsim {
namespace {

// Fills the members by position, so the argument order must stay that of TracedProcess. The key is
// passed as ready text and is not worked out from priority and memory, so a case that shows a key
// must give one that fits its numbers: priority 9 and memory 100 give 255 - 9 = F6 and 0064, hence
// F60064.
TracedProcess proc(std::uint64_t id, std::string name, std::int32_t priority, std::int32_t memory,
                   std::string key = {}) {
  return {id, std::move(name), priority, memory, std::move(key)};
}

// Here p is the process that gets the processor and rival the one it is compared with. An idle
// processor has no rival, so those cases pass {} for it and give next, the process that p stands
// ahead of in the list.
TraceEvent rotation(TraceKind kind, RotationCause cause, TracedProcess p, TracedProcess rival,
                    TracedProcess next = {}) {
  TraceEvent e;
  e.kind = kind;
  e.cause = cause;
  e.process = std::move(p);
  e.rival = std::move(rival);
  e.next = std::move(next);
  return e;
}

// The order of busy is the caller's, and a case can use it to put a holder that is outranked
// before the one that blocks.
TraceEvent waitFor(TracedProcess waiting, std::vector<BusyDevice> busy) {
  TraceEvent e;
  e.kind = TraceKind::Wait;
  e.process = std::move(waiting);
  e.busy = std::move(busy);
  return e;
}

// Device numbers, used both as BusyDevice entries and as bit positions in the device masks. The
// cases expect them to be spelled DISK0, TAPE0 and PRINT.
constexpr int kDisk0 = 0, kTape0 = 2, kPrint = 5;

// One row of the table: an event, the edition whose rules apply, and what its sentence must and
// must not contain. The fragments are looked up one by one, so their order in the sentence is not
// checked.
struct Case {
  const char* what;
  TraceEvent event;
  const Edition* edition;
  std::vector<std::string> parts;   // facts the sentence names
  std::vector<std::string> absent;  // claims it must not make
};

// Runs the table of events through reason() and searches each sentence for fragments. Whole
// sentences are not compared, so wording around the fragments may change without breaking the
// test.
TEST(Reasons, NameTheRuleAndTheValuesThatDecided) {
  const TracedProcess a9 = proc(1, "A", 9, 100, "F60064");
  const TracedProcess b5 = proc(2, "B", 5, 100, "FA0064");
  const TracedProcess a4 = proc(1, "A", 4, 300, "FB012C");
  const TracedProcess c4 = proc(3, "C", 4, 100, "FB0064");
  // C and D share priority, memory and key on purpose: neither outranks the other, so the cases
  // that pair them must explain the order by something else than the values.
  const TracedProcess d4 = proc(4, "D", 4, 100, "FB0064");

  TraceEvent evict;
  evict.kind = TraceKind::Evict;
  evict.process = proc(1, "A", 9, 100);
  evict.by = proc(2, "B", 12, 100);
  evict.from = ListId::Available;
  // Both masks get bits 0 and 5, 1 + 32 = 33: the taker wants exactly what the holder has, so the
  // sentence says that it takes both and must not speak of a release.
  evict.devices = evict.wanted = 1u << kDisk0 | 1u << kPrint;
  // Copied once the other members are set, so the two events differ in the wanted mask alone. With
  // bit 0 wanted out of bits 0 and 5 held, the sentence has to explain why PRINT is given up too.
  TraceEvent evictMore = evict;
  evictMore.wanted = 1u << kDisk0;
  TraceEvent stoodAhead = rotation(TraceKind::Run, RotationCause::Idle, c4, {}, d4);
  // The same C and D as in the arrival case, where tie keeps its default and the sentence says
  // that C came to the list first. This value must turn that into "already stood ahead" and drop
  // "came to".
  stoodAhead.tie = EqualKeyOrder::StoodAhead;

  // In a busy entry the flag after the holder tells whether the waiting process outranks it. With
  // X at priority 2 (true) and A at 9 (false) against B at 5, the sentence must blame TAPE0, held
  // by A, and not DISK0. In the out-of-range case priority -5 gives 255 + 5 = 260, hex 104, so the
  // key 1040200 sorts as text before FF0200 although priority 0 is higher.
  const std::vector<Case> cases = {
      {"a holder of a higher priority keeps its device",
       waitFor(b5, {{kDisk0, a9, false}}),
       &kEdition4,
       {"DISK0 is held by A", "A outranks B", "priority 9 over 5"},
       {}},
      {"an equal takes nothing",
       waitFor(d4, {{kTape0, c4, false}}),
       &kEdition3,
       {"TAPE0 is held by C", "D does not outrank C", "equal priority 4 and equal memory 100",
        "strictly outranks"},
       {}},
      {"one holder outranked is not enough",
       waitFor(b5, {{kDisk0, proc(5, "X", 2, 100), true}, {kTape0, a9, false}}),
       &kEdition3,
       {"TAPE0 is held by A", "priority 9 over 5", "it outranks X",
        "the holder of every busy device it wants"},
       {"DISK0 is held"}},
      {"editions 1 and 2 never take a device",
       waitFor(a9, {{kDisk0, b5, false}}),
       &kEdition2,
       {"DISK0 is held by B", "stays with its holder whatever the priorities"},
       {"outranks"}},
      {"memory decides between equal priorities",
       rotation(TraceKind::Run, RotationCause::Outranks, c4, a4),
       &kEdition4,
       {"it outranks A", "equal priority 4", "C needs less memory, 100 against 300"},
       {"under"}},
      {"memory does not count in edition 1",
       rotation(TraceKind::Run, RotationCause::Outranks, proc(3, "C", 6, 900, "F9"),
                proc(1, "A", 5, 10, "FA")),
       &kEdition1,
       {"it outranks A", "priority 6 over 5"},
       {"memory"}},
      {"arrival order decides between equal keys",
       rotation(TraceKind::Run, RotationCause::Idle, c4, {}, d4),
       &kEdition4,
       {"ahead of D", "keys are equal", "FB0064", "C came to the available list before D"},
       {}},
      {"a re-sort keeps the order of equal keys",
       stoodAhead,
       &kEdition4,
       {"ahead of D", "C already stood ahead of D", "re-sort"},
       {"came to"}},
      {"the one that yielded lines up behind its equals",
       rotation(TraceKind::Run, RotationCause::Quantum, d4, c4),
       &kEdition2,
       {"from C at the end of the quantum", "keys are equal",
        "C, coming back from the processor, lines up behind it"},
       {}},
      {"edition 1 orders by priority alone",
       rotation(TraceKind::Run, RotationCause::Idle, proc(3, "C", 4, 900, "FB"), {},
                proc(4, "D", 4, 10, "FB")),
       &kEdition1,
       {"equal priority 4", "memory does not count in this edition"},
       {}},
      {"keys of out-of-range numbers order as text",
       rotation(TraceKind::Run, RotationCause::Idle, proc(3, "C", -5, 512, "1040200"), {},
                proc(4, "D", 0, 512, "FF0200")),
       &kEdition2,
       {"ahead of D", "1040200 sorts before", "FF0200", "as text", "priority 0 over -5"},
       {}},
      {"the taker takes all it wants",
       evict,
       &kEdition3,
       {"A goes back to the away list", "B outranks it", "priority 12 over 9",
        "takes DISK0 and PRINT from it"},
       {"releases"}},
      {"the holder gives up more than the taker wants",
       evictMore,
       &kEdition3,
       {"releases DISK0 and PRINT", "wants DISK0", "gives up all it holds"},
       {}},
  };
  for (const Case& c : cases) {
    const std::string r = reason(c.event, *c.edition);
    // EXPECT rather than ASSERT lets the loop go on, so one run reports every missing fragment
    // together with the full sentence.
    for (const std::string& part : c.parts)
      EXPECT_NE(r.find(part), std::string::npos) << c.what << ": \"" << part << "\" in " << r;
    for (const std::string& claim : c.absent)
      EXPECT_EQ(r.find(claim), std::string::npos) << c.what << ": \"" << claim << "\" in " << r;
  }
}

TEST(Reasons, EveryKindHasASentence) {
  // Walks the enumerators by number, which relies on their values running from 0 to Map without a
  // gap. A kind numbered above Map is not reached unless this bound moves with it.
  for (int k = 0; k <= static_cast<int>(TraceKind::Map); ++k) {
    TraceEvent e;
    e.kind = static_cast<TraceKind>(k);
    e.process = proc(1, "A", 1, 1, "FE0001");
    // Kinds whose sentence compares two processes or names a new mapping find filled members here.
    // The values are arbitrary, since just the presence of a sentence and its full stop are
    // checked.
    e.rival = e.process;
    e.mapTo = "100000";
    const std::string r = reason(e, kEdition4);
    EXPECT_FALSE(r.empty()) << k;
    EXPECT_EQ(r.back(), '.') << r;
  }
}

}  // namespace
}  // namespace procsim
