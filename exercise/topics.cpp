// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/topics.h"

#include <algorithm>

#include "core/device_table.h"
#include "editor/form.h"
#include "exercise/questions.h"
#include "exercise/script_writer.h"

namespace procsim::exercise {

namespace {

// Keeps a recipe for each topic and works from it: drawScript draws a script, conditionHolds tells
// whether a line of its replay suits the topic, and topicQuestions builds the questions asked
// there. The last two share helpers such as lastEvicted, so that a takeover question names the
// very process the condition was about. Both read the first replay, and compare reads the second
// too. Drawing types into a live ScriptWriter, so a refused line ends the draw with nothing.
constexpr int kDisk0 = 0, kDisk1 = 1, kTape0 = 2, kPlotter = 4, kPrinter = 5;
// Scripts stay short enough to work by hand.
constexpr std::size_t kMaxLines = 40;

// clang-format off
const TopicSpec kTopics[] = {
  //                      editions  pair   processes devices                                  dev% max priority  first  clock% ticks final  end% io
  {Topic::Admission, 1, 4, false, {2, 4, {kDisk0, kDisk1, kPrinter},                        90, 2, 1, 9, false, 40, 1, 0, 1, 20, 1, 2}},
  {Topic::Takeover,  3, 4, false, {2, 4, {kDisk0, kDisk1, kPrinter},                        80, 2, 1, 9, true,  50, 1, 0, 1, 10, 1, 3}},
  {Topic::Rotation,  2, 4, false, {3, 4, {kDisk0, kDisk1, kTape0, kPrinter, kPlotter},      30, 1, 1, 4, false, 100, 2, 2, 4, 10, 2, 4}},
  {Topic::Io,        4, 4, false, {2, 3, {kDisk0, kDisk1, kPrinter},                        100, 2, 1, 9, false, 100, 2, 1, 4, 0, 1, 3}},
  {Topic::Compare,   1, 4, true,  {2, 4, {kDisk0, kDisk1, kPrinter},                        90, 2, 1, 9, false, 60, 2, 0, 2, 20, 1, 2}},
  {Topic::Mixed,     1, 4, false, {2, 4, {kDisk0, kDisk1, kTape0, kPrinter},                70, 2, 1, 9, false, 60, 2, 0, 2, 15, 1, 3}},
};
// clang-format on

bool hasRecord(const Replay& r, std::uint64_t line, TraceKind kind) {
  for (const TraceRecord& t : r.trace()) {
    // Stopping here relies on the trace being in line order.
    if (t.line > line) break;
    if (t.kind == kind) return true;
  }
  return false;
}

bool someoneWaitsForAHeldDevice(const Snapshot& s) {
  for (const auto& [name, devices] : waitsAt(s))
    if (!devices.empty()) return true;
  return false;
}

bool someoneAdmitted(const Snapshot& s) { return !s.run.empty() || !s.available.empty(); }

// Ticks that ran on or before the line with two or more processes in the
// available list after them.
int crowdedTicks(const Replay& r, std::uint64_t line) {
  int n = 0;
  // Lines count from 1, so after(l - 1) is the state before line l, and after(0) the one before
  // the script. A "tick" counts only if the clock was already running before it. The second bound
  // keeps l inside the script when `line` lies beyond its end.
  for (std::uint64_t l = 1; l <= line && l <= r.lineCount(); ++l)
    if (r.text(l) == "tick" && r.after(l - 1).clockRunning && r.after(l).available.size() >= 2) ++n;
  return n;
}

// The process evicted last on or before the line.
std::string lastEvicted(const Replay& r, std::uint64_t line) {
  std::string name;
  // Later records overwrite earlier ones, and the name stays empty when nothing was evicted.
  for (const TraceRecord& t : r.trace())
    if (t.line <= line && t.kind == TraceKind::Evict) name = t.process;
  return name;
}

// A process of the away list that finds a wanted device held.
std::string aWaitingProcess(const Snapshot& s) {
  for (const auto& [name, devices] : waitsAt(s))
    if (!devices.empty()) return name;
  return "";
}

// Adds a question to `qs`; false when the builder had none.
bool add(std::vector<Question>& qs, std::optional<Question> q) {
  // Callers chain add with &&, so after a first failure no further question is built and no
  // further random number drawn.
  if (!q) return false;
  qs.push_back(std::move(*q));
  return true;
}

}  // namespace

std::string_view topicName(Topic topic) {
  switch (topic) {
    case Topic::Admission: return "admission";
    case Topic::Takeover: return "takeover";
    case Topic::Rotation: return "rotation";
    case Topic::Io: return "io";
    case Topic::Compare: return "compare";
    case Topic::Mixed: return "mixed";
  }
  return "mixed";
}

std::optional<Topic> topicNamed(std::string_view name) {
  for (const TopicSpec& t : kTopics)
    if (topicName(t.topic) == name) return t.topic;
  return std::nullopt;
}

const TopicSpec& topicSpec(Topic topic) {
  for (const TopicSpec& t : kTopics)
    if (t.topic == topic) return t;
  return kTopics[0];
}

std::string editionsProblem(Topic topic, const std::vector<int>& editions) {
  const TopicSpec& spec = topicSpec(topic);
  const std::string name(topicName(topic));
  // Io allows only 4 and reads "edition 4"; takeover reads "editions 3 to 4".
  const std::string range = spec.minEdition == spec.maxEdition
                                ? "edition " + std::to_string(spec.minEdition)
                                : "editions " + std::to_string(spec.minEdition) + " to " +
                                      std::to_string(spec.maxEdition);
  if (spec.twoEditions && (editions.size() != 2 || editions[0] == editions[1]))
    return "topic '" + name + "' needs two different editions, as in --edition 2,3";
  if (!spec.twoEditions && editions.size() != 1) return "topic '" + name + "' needs one edition";
  for (int e : editions)
    if (e < spec.minEdition || e > spec.maxEdition) return "topic '" + name + "' is for " + range;
  return "";
}

bool conditionHolds(Topic topic, const Replays& rs, std::uint64_t line) {
  // rs must hold at least one replay, and two for compare.
  const Replay& r = *rs.front();
  const Snapshot& s = r.after(line);
  switch (topic) {
    case Topic::Admission: return someoneWaitsForAHeldDevice(s) && someoneAdmitted(s);
    // The process last evicted is still in the lists, so that the questions
    // can ask where it stands and why.
    case Topic::Takeover:
      // Without an eviction && stops before the lookup, so placeOf is not asked about an empty
      // name.
      return hasRecord(r, line, TraceKind::Evict) && !placeOf(s, lastEvicted(r, line)).empty();
    case Topic::Rotation: return crowdedTicks(r, line) >= 2;
    case Topic::Io:
      return hasRecord(r, line, TraceKind::Io) && hasRecord(r, line, TraceKind::Release);
    case Topic::Compare: {
      const auto d = divergence(*rs[0], *rs[1]);
      return d && *d <= line;
    }
    case Topic::Mixed: return !s.away.empty() && someoneAdmitted(s);
  }
  return false;
}

std::optional<std::vector<Question>> topicQuestions(Topic topic, const Replays& rs,
                                                    std::uint64_t line, Rng& rng) {
  const Replay& r = *rs.front();
  const Snapshot& s = r.after(line);
  std::vector<Question> qs;
  bool ok = true;
  switch (topic) {
    case Topic::Admission:
      // aWaitingProcess finds someone wherever the admission condition holds, as both look for a
      // non-empty list in waitsAt.
      ok = add(qs, listsQuestion(r, line, false)) && add(qs, waitsQuestion(r, line)) &&
           add(qs, reasonQuestion(r, line, rng, aWaitingProcess(s)));
      break;
    case Topic::Takeover: {
      const std::string evicted = lastEvicted(r, line);
      ok = add(qs, listsQuestion(r, line, false)) &&
           add(qs, statQuestion(r, line, rng, {evicted, "evictions"})) &&
           add(qs, reasonQuestion(r, line, rng, evicted));
      break;
    }
    case Topic::Rotation: {
      static const std::vector<std::string> members{"running", "ready", "dispatched"};
      ok = add(qs, listsQuestion(r, line, false)) &&
           add(qs, statQuestion(r, line, rng, {"", rng.pick(members)})) &&
           add(qs, reasonQuestion(r, line, rng, ""));
      break;
    }
    case Topic::Io:
      ok = add(qs, listsQuestion(r, line, false)) && add(qs, mapQuestion(r, line)) &&
           add(qs, statQuestion(r, line, rng, {"", "io"})) &&
           add(qs, reasonQuestion(r, line, rng, ""));
      break;
    case Topic::Compare:
      ok = add(qs, divergenceQuestion(*rs[0], *rs[1])) &&
           add(qs, listsQuestion(*rs[0], line, true)) && add(qs, listsQuestion(*rs[1], line, true));
      // The indexes exist only when all three questions were added. Question 0 is about both
      // editions and stays as it was built; the two lists questions are told apart by their
      // edition.
      if (ok) {
        qs[1].edition = rs[0]->edition().number;
        qs[2].edition = rs[1]->edition().number;
      }
      break;
    case Topic::Mixed:
      // The map question is asked only where the edition has a device map, so mixed gives four or
      // five questions.
      ok = add(qs, listsQuestion(r, line, false)) &&
           (!r.edition().hasDeviceMap || add(qs, mapQuestion(r, line))) &&
           add(qs, waitsQuestion(r, line)) && add(qs, statQuestion(r, line, rng, {})) &&
           add(qs, reasonQuestion(r, line, rng, ""));
      break;
  }
  if (!ok) return std::nullopt;
  // Numbered last, in the order asked: q1, q2 and so on, unique within an exercise as setFromJson
  // demands.
  for (std::size_t i = 0; i < qs.size(); ++i) qs[i].id = "q" + std::to_string(i + 1);
  return qs;
}

std::optional<std::string> drawScript(const Recipe& recipe, const Edition& edition, Rng& rng) {
  // 512 fills two of the four places, which doubles its weight.
  static const std::vector<int> memories{256, 512, 512, 1024};
  ScriptWriter w(edition);
  const int n = rng.between(recipe.minProcesses, recipe.maxProcesses);
  const bool clock = edition.hasClock && rng.chance(recipe.clockPercent);
  // -1 matches no index, so without a clock "runos" is never typed.
  const int clockAfter = clock ? rng.between(0, n - 1) : -1;
  bool running = false;
  for (int i = 0; i < n; ++i) {
    Descriptor d;
    d.name = std::string(1, static_cast<char>('A' + i));
    const bool holder = recipe.firstHoldsDisk && i == 0;
    // With a minimum of 1 the holder gets 1 to 3, while the others may get up to 9 and so can
    // exceed it.
    d.priority = holder ? rng.between(recipe.minPriority, recipe.minPriority + 2)
                        : rng.between(recipe.minPriority, recipe.maxPriority);
    d.memory = rng.pick(memories);
    d.io = rng.between(recipe.minIo, recipe.maxIo);

    std::vector<int> wanted;
    if (recipe.firstHoldsDisk && (holder || rng.chance(60))) wanted.push_back(kDisk0);
    if (rng.chance(recipe.devicePercent)) {
      // k is the total, DISK0 included: when DISK0 is already wanted, k = 1 adds nothing and k = 2
      // adds one more.
      const int k = rng.between(1, recipe.maxDevices);
      std::vector<int> pool = recipe.devices;
      while (static_cast<int>(wanted.size()) < k && !pool.empty()) {
        const auto at = static_cast<std::size_t>(rng.below(pool.size()));
        if (std::find(wanted.begin(), wanted.end(), pool[at]) == wanted.end())
          wanted.push_back(pool[at]);
        // Erased whether taken or not, so a device is tried once and the loop ends.
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
      }
    }
    // Each wanted device in a box of its own, the boxes drawn.
    std::vector<int> boxes{0, 1, 2};
    // There are three boxes, so wanted must not exceed three; the recipes allow two at most. For
    // devices 0 and 5, drawing position 1 gives box 1 and leaves boxes 0 and 2; position 1 again
    // gives box 2, and the descriptor ends as {6, 0, 5}.
    for (int dev : wanted) {
      const auto at = static_cast<std::size_t>(rng.below(boxes.size()));
      d.devices[static_cast<std::size_t>(boxes[at])] = dev;
      boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (!w.admit(d)) return std::nullopt;
    if (i == clockAfter) {
      if (!w.line("runos")) return std::nullopt;
      running = true;
    }
    if (running)
      for (int t = rng.between(0, recipe.maxTicksBetween); t > 0; --t)
        if (!w.line("tick")) return std::nullopt;
    // "endproc" is typed only while the window shows a running process; the chance is drawn first,
    // whether or not there is one.
    if (rng.chance(recipe.endProcPercent) && w.form().run.count() > 0)
      if (!w.line("endproc")) return std::nullopt;
  }
  if (running)
    for (int t = rng.between(recipe.minFinalTicks, recipe.maxFinalTicks); t > 0; --t)
      if (!w.line("tick")) return std::nullopt;
  if (w.count() > kMaxLines) return std::nullopt;
  return w.script();
}

}  // namespace procsim::exercise
