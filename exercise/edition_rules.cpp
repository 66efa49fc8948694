// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/edition_rules.h"

#include <vector>

namespace procsim::exercise {

namespace {

// A rule of the matrix that changes where processes stand, and how it reads
// for an edition that has it one way or the other.
struct Rule {
  // True when both editions agree on the rule, which makes otherEditionSentence() leave it out.
  // The lambdas in the table capture nothing, which is what lets them convert to plain function
  // pointers.
  bool (*same)(const Edition&, const Edition&);
  // Words the rule for one edition as a clause that can follow "there " and be joined with
  // semicolons, so it starts in lower case and has no full stop. An empty text means that there is
  // nothing to say, and the rule is then skipped.
  const char* (*text)(const Edition&);
};

// clang-format off
const Rule kRules[] = {
  {[](const Edition& a, const Edition& b) { return a.preemptsDevices == b.preemptsDevices; },
   [](const Edition& e) {
     return e.preemptsDevices ? "a waiting process takes busy devices from the processes it outranks"
                              : "a busy device stays with its holder whatever the priorities";
   }},
  {[](const Edition& a, const Edition& b) { return a.hasClock == b.hasClock; },
   [](const Edition& e) {
     return e.hasClock ? "quantum ticks rotate the processor among the available processes"
                       : "no clock runs, so no quantum tick rotates the processor";
   }},
  {[](const Edition& a, const Edition& b) { return a.keyHasMemory == b.keyHasMemory; },
   [](const Edition& e) {
     return e.keyHasMemory ? "a list orders equal priorities by memory, less memory first"
                           : "a list orders by priority alone, memory does not count";
   }},
  {[](const Edition& a, const Edition& b) { return a.runOutrank == b.runOutrank; },
   [](const Edition& e) {
     // Any value other than PriorityOnly gets the second wording, so a value added to RunOutrank
     // would be described by it too.
     return e.runOutrank == RunOutrank::PriorityOnly
                ? "only a greater priority takes the processor from the running process"
                : "a greater priority, or an equal one with less memory, takes the processor from "
                  "the running process";
   }},
  {[](const Edition& a, const Edition& b) { return a.tickOrder == b.tickOrder; },
   [](const Edition& e) {
     // The switch has no default, so a compiler that warns of unhandled enumerators can point here
     // when TickOrder grows; the return after it serves values outside the enumerators.
     switch (e.tickOrder) {
       case TickOrder::PassThenRotation: return "a tick admits waiting processes before it rotates";
       case TickOrder::ClearRotationPass: return "a tick rotates before it admits waiting processes";
       case TickOrder::None: return "";  // the clock rule says it
     }
     return "";
   }},
  {[](const Edition& a, const Edition& b) { return a.rotationDoesInOut == b.rotationDoesInOut; },
   [](const Edition& e) {
     return e.rotationDoesInOut
                ? "a process does one input/output operation each time it leaves the processor, "
                  "and gives up its devices after the last"
                : "leaving the processor costs no input/output operation";
   }},
  {[](const Edition& a, const Edition& b) { return a.endProc == b.endProc; },
   [](const Edition& e) {
     return e.endProc == EndProcForm::PassThenRotation
                ? "\"EndProc\" admits waiting processes before the next one runs"
                : "\"EndProc\" puts the next available process on the processor without admitting "
                  "waiting ones first";
   }},
  {[](const Edition& a, const Edition& b) { return a.changeMovesToAway == b.changeMovesToAway; },
   [](const Edition& e) {
     return e.changeMovesToAway ? "a changed process goes back to the away list"
                                : "a changed process stays in its list";
   }},
};
// clang-format on

}  // namespace

// Walks the table from top to bottom and words each differing rule for `other`, so the order of
// the entries is the order of the clauses. Swapping the arguments describes the opposite edition.
std::string otherEditionSentence(const Edition& other, const Edition& asked) {
  std::string rules;
  for (const Rule& r : kRules)
    if (!r.same(other, asked) && *r.text(other) != '\0')
      rules += (rules.empty() ? "" : "; ") + std::string(r.text(other));
  // Reached with nothing collected when the editions agree on every rule, or when the texts of the
  // differing ones are empty; the sentence would otherwise end in "there .".
  if (rules.empty()) return "";
  // If edition 3 differs by having no clock and no memory in its key, the part after "there" reads
  // "no clock runs, so no quantum tick rotates the processor; a list orders by priority alone,
  // memory does not count".
  return "This is what edition " + std::to_string(other.number) + " does: there " + rules + ".";
}

}  // namespace procsim::exercise
