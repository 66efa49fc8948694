// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/questions.h"

#include <algorithm>
#include <unordered_map>

#include "core/device_table.h"
#include "trace/statistics.h"

namespace procsim::exercise {

namespace {

// Turns a replayed script into questions, each with its text, its answer and the reasons behind
// it. State comes from a Snapshot, reasons from the trace. A row of a list carries only a name, so
// statsOf finds the process behind it, idOf gives its arrival number, and lastAbout or
// lastAboutEach leads from that number to the newest trace record. Records are handed around as
// pointers into the replay's trace, while a finished question holds copies of their texts. The
// builders that choose at random take all their draws from the Rng passed in.
std::string after(std::uint64_t line) { return "After line " + std::to_string(line); }

// The reasons of the given trace lines, in the order they happened, each once.
std::vector<std::string> reasonsOf(std::vector<const TraceRecord*> records) {
  // The pointers lead into one replay's trace vector, so address order is the order of events.
  // Callers may pass nullptr for a row without a record; the loop skips it.
  std::sort(records.begin(), records.end());
  std::vector<std::string> out;
  for (const TraceRecord* r : records)
    if (r && std::find(out.begin(), out.end(), r->reason) == out.end()) out.push_back(r->reason);
  return out;
}

// Several processes may bear one name over a script. A live one wins over an ended one, and among
// ended ones the last in the list wins: of two ended Bs the second is found. Gives nullptr when
// the name is not there.
const ProcessStatistics* statsOf(const Snapshot& s, const std::string& name) {
  const ProcessStatistics* found = nullptr;
  for (const ProcessStatistics& p : s.stats)
    if (p.name == name && (!found || p.live() || !found->live())) found = &p;
  return found;
}

std::string whereText(const std::string& place) {
  if (place == "run") return "on the processor";
  if (place == "available") return "in the available list";
  return "in the away list";
}

// What a statistics member counts, for the question's text.
std::string statText(const std::string& member, const std::string& name) {
  if (member == "running") return "how many quanta has " + name + " spent on the processor";
  if (member == "ready") return "how many quanta has " + name + " spent in the available list";
  if (member == "waiting") return "how many quanta has " + name + " spent in the away list";
  if (member == "dispatched") return "how many times has " + name + " been put on the processor";
  if (member == "evictions")
    return "how many times has " + name +
           " been sent back to the away list by a process that took its devices";
  if (member == "io") return "how many input/output operations has " + name + " done";
  return "what is the turnaround of " + name + " (ticks from its arrival to its end)";
}

// The trace lines that count towards a member.
bool counts(const std::string& member, TraceKind kind) {
  if (member == "dispatched") return kind == TraceKind::Run;
  if (member == "evictions") return kind == TraceKind::Evict;
  if (member == "io") return kind == TraceKind::Io;
  // The remaining members are spans of time, so no single kind of event makes them up; the kinds
  // below together explain them.
  switch (kind) {
    case TraceKind::New:
    case TraceKind::Change:
    case TraceKind::Admit:
    case TraceKind::Evict:
    case TraceKind::Yield:
    case TraceKind::Run:
    case TraceKind::End:
    case TraceKind::Delete: return true;
    default: return false;
  }
}

}  // namespace

const std::vector<std::string>& statMembers() {
  // The order matters: statQuestion lists its candidates in it, so another order would make the
  // same seed draw another question.
  static const std::vector<std::string> members{"running",   "ready", "waiting",   "dispatched",
                                                "evictions", "io",    "turnaround"};
  return members;
}

std::string statSentence(const Json& a, std::uint64_t line) {
  const std::string name = a["process"].get<std::string>();
  const std::string member = a["member"].get<std::string>();
  const std::string lead = after(line) + ", ";
  // Null has to be caught before the value is read as a number.
  if (a["value"].is_null()) return lead + name + " has not ended, so it has no turnaround yet.";
  const auto v = a["value"].get<std::uint64_t>();
  const std::string n = std::to_string(v);
  // 1 gives "once", 2 gives "twice", 0 and 3 give "0 times" and "3 times".
  const std::string times = v == 1 ? "once" : v == 2 ? "twice" : n + " times";
  const std::string quanta = n + (v == 1 ? " quantum" : " quanta");
  if (member == "running") return lead + name + " has spent " + quanta + " on the processor.";
  if (member == "ready") return lead + name + " has spent " + quanta + " in the available list.";
  if (member == "waiting") return lead + name + " has spent " + quanta + " in the away list.";
  if (member == "dispatched") return lead + name + " has been put on the processor " + times + ".";
  if (member == "evictions")
    return lead + name + " has been sent back to the away list " + times +
           " by a process that took its devices.";
  if (member == "io")
    return lead + name + " has done " + n + " input/output operation" + (v == 1 ? "" : "s") + ".";
  return lead + "the turnaround of " + name + " is " + n + (v == 1 ? " tick." : " ticks.");
}

Json statValue(const ProcessStatistics& s, const std::string& member) {
  if (member == "running") return s.running;
  if (member == "ready") return s.ready;
  if (member == "waiting") return s.waiting;
  if (member == "dispatched") return s.dispatched;
  if (member == "evictions") return s.evictions;
  if (member == "io") return s.io;
  // Reached for the turnaround, and for any name not tested above.
  if (const auto t = s.turnaround()) return *t;
  return nullptr;
}

std::map<std::string, std::vector<std::string>> waitsAt(const Snapshot& s) {
  // The devices named by rows of the run and available lists count as held. With bits 0 and 2
  // held, an away row naming bits 1 and 2 gives 110 & 101 = 100 in binary, so only device 2 is
  // listed for it.
  unsigned held = 0;
  for (const RowView& r : s.run) held |= r.devices;
  for (const RowView& r : s.available) held |= r.devices;
  std::map<std::string, std::vector<std::string>> waits;
  for (const RowView& r : s.away) {
    // The entry is made even when none of the row's devices is held, so each away name has a list,
    // perhaps an empty one. waitsQuestion relies on this when it calls at().
    std::vector<std::string>& devices = waits[r.name];
    for (int d = 0; d < DeviceTable::kRealDevices; ++d)
      if ((r.devices & held & (1u << d)) != 0) devices.emplace_back(DeviceTable::text(d));
  }
  return waits;
}

Json listsJson(const Lists& lists) {
  Json j = Json::object();
  // An idle processor is written as null, not left out; gradePrediction reads the key that way.
  j["run"] = lists.run ? Json(*lists.run) : Json(nullptr);
  j["available"] = lists.available;
  j["away"] = lists.away;
  return j;
}

const TraceRecord* lastAbout(const Replay& r, std::uint64_t id, std::uint64_t line) {
  const TraceRecord* last = nullptr;
  for (const TraceRecord& t : r.trace()) {
    // The trace is in line order, so the first record past the line ends the search.
    if (t.line > line) break;
    // Id 0 is what idOf gives for an unknown name, and it must not match the records that concern
    // no process.
    if (id != 0 && t.id == id) last = &t;
  }
  return last;
}

LastAbout lastAboutEach(const Replay& r, std::uint64_t line) {
  LastAbout last;
  for (const TraceRecord& t : r.trace()) {
    if (t.line > line) break;
    // A later record overwrites an earlier one, which leaves the newest for each process. The
    // pointers are good only as long as the replay is.
    if (t.id != 0) last[t.id] = &t;
  }
  return last;
}

std::uint64_t idOf(const Replay& r, const std::string& name, std::uint64_t line) {
  const ProcessStatistics* p = statsOf(r.after(line), name);
  return p ? p->id : 0;
}

std::string placeOf(const Snapshot& s, const std::string& name) {
  for (const RowView& v : s.run)
    if (v.name == name) return "run";
  for (const RowView& v : s.available)
    if (v.name == name) return "available";
  for (const RowView& v : s.away)
    if (v.name == name) return "away";
  return "";
}

std::optional<std::uint64_t> divergence(const Replay& a, const Replay& b) {
  const std::uint64_t n = std::max(a.lineCount(), b.lineCount());
  for (std::uint64_t line = 1; line <= n; ++line)
    if (a.after(line).lists() != b.after(line).lists()) return line;
  return std::nullopt;
}

std::optional<Question> listsQuestion(const Replay& r, std::uint64_t line, bool namesEdition) {
  const Snapshot& s = r.after(line);
  Question q;
  q.kind = Kind::Lists;
  q.afterLine = line;
  q.text = (namesEdition ? "In edition " + std::to_string(r.edition().number) + ", a" : "A") +
           after(line).substr(1) +
           ", which process runs, and what stands in the available and away lists, in order?";
  q.answer = listsJson(s.lists());
  const LastAbout last = lastAboutEach(r, line);
  std::vector<const TraceRecord*> decisive;
  for (const auto* rows : {&s.run, &s.available, &s.away})
    for (const RowView& v : *rows) {
      const auto found = last.find(idOf(r, v.name, line));
      // A row whose process has no record adds nullptr, which reasonsOf skips.
      decisive.push_back(found == last.end() ? nullptr : found->second);
    }
  q.why = reasonsOf(decisive);
  return q;
}

std::optional<Question> mapQuestion(const Replay& r, std::uint64_t line) {
  if (!r.edition().hasDeviceMap) return std::nullopt;
  Question q;
  q.kind = Kind::Map;
  q.afterLine = line;
  q.text = after(line) +
           ", what does the device map read (six characters, one for each of DISK0, DISK1, "
           "TAPE0, TAPE1, PLTTR and PRINT)?";
  q.answer = r.after(line).map;
  const TraceRecord* last = nullptr;
  // The scan goes on past each match, so it ends with the last Map record up to the line, the one
  // that explains the map as it reads there.
  for (const TraceRecord& t : r.trace())
    if (t.line <= line && t.kind == TraceKind::Map) last = &t;
  if (!last) return std::nullopt;  // a map nobody changed says nothing
  q.why = {last->reason};
  return q;
}

std::optional<Question> waitsQuestion(const Replay& r, std::uint64_t line) {
  const Snapshot& s = r.after(line);
  if (s.away.empty()) return std::nullopt;
  Question q;
  q.kind = Kind::Waits;
  q.afterLine = line;
  q.text = after(line) +
           ", which of the devices it asks for does each process of the away list find held by "
           "a process of the run or available list?";
  q.answer = Json::object();
  std::vector<const TraceRecord*> decisive;
  const auto waits = waitsAt(s);
  for (const RowView& v : s.away) {
    q.answer[v.name] = waits.at(v.name);
    decisive.push_back(lastAbout(r, idOf(r, v.name, line), line));
  }
  q.why = reasonsOf(decisive);
  return q;
}

std::optional<Question> statQuestion(const Replay& r, std::uint64_t line, Rng& rng,
                                     const Subject& subject) {
  const Snapshot& s = r.after(line);
  // Candidates: the subject where given, else every (process, member) with a number.
  std::vector<std::pair<const ProcessStatistics*, std::string>> candidates;
  for (const ProcessStatistics& p : s.stats) {
    if (!subject.process.empty() && p.name != subject.process) continue;
    for (const std::string& m : statMembers()) {
      if (!subject.member.empty() && m != subject.member) continue;
      if (statValue(p, m).is_null()) continue;
      // Without a clock every quantum and tick count is 0: no question there.
      if (!r.edition().hasClock && m != "dispatched" && m != "evictions" && m != "io") continue;
      candidates.emplace_back(&p, m);
    }
  }
  // below() needs a bound of at least 1, so an empty list has to leave before the draw.
  if (candidates.empty()) return std::nullopt;
  const auto& [p, member] = candidates[static_cast<std::size_t>(rng.below(candidates.size()))];
  Question q;
  q.kind = Kind::Stat;
  q.afterLine = line;
  q.text = after(line) + ", " + statText(member, p->name) + "?";
  q.answer = Json::object();
  q.answer["process"] = p->name;
  q.answer["member"] = member;
  q.answer["value"] = statValue(*p, member);
  std::vector<const TraceRecord*> decisive;
  // Each counted record up to the line serves, not just the newest, because the number builds up
  // over all of them.
  for (const TraceRecord& t : r.trace())
    if (t.line <= line && t.id == p->id && counts(member, t.kind)) decisive.push_back(&t);
  q.why = reasonsOf(decisive);
  return q;
}

std::optional<Question> reasonQuestion(const Replay& r, std::uint64_t line, Rng& rng,
                                       const std::string& process) {
  const Snapshot& s = r.after(line);
  std::vector<std::string> live;
  for (const auto* rows : {&s.run, &s.available, &s.away})
    for (const RowView& v : *rows)
      if (process.empty() || v.name == process) live.push_back(v.name);
  if (live.empty()) return std::nullopt;
  // The draws come in a fixed order: the process, three wrong choices, then the shuffle. Adding,
  // dropping or moving one changes the questions that existing seeds give.
  const std::string name = rng.pick(live);
  const std::uint64_t id = idOf(r, name, line);
  const TraceRecord* right = lastAbout(r, id, line);
  if (!right) return std::nullopt;

  // Reasons about other processes: none of them says why this one is where it
  // is. Those of its own takers name it, so they serve only when others lack.
  // Reasons of the lines up to the asked one come first; later ones only
  // where those are too few.
  std::vector<std::string> pool, near, later;
  for (const TraceRecord& t : r.trace()) {
    // A record of another process with the same text as the right reason is left out too, or two
    // choices would be right.
    if (t.id == 0 || t.id == id || t.reason == right->reason) continue;
    // The line is tested first, so a record past the asked line goes to later even when this
    // process was the taker.
    auto& into = t.line > line ? later : t.byId == id ? near : pool;
    if (std::find(into.begin(), into.end(), t.reason) == into.end()) into.push_back(t.reason);
  }
  // Tops the pool up to three, from near first and then from later. With 2 reasons in the pool and
  // 2 new ones in near, one of near goes in and later is not used. A pool that already has three
  // takes nothing.
  for (const auto* more : {&near, &later})
    for (const std::string& n : *more)
      if (pool.size() < 3 && std::find(pool.begin(), pool.end(), n) == pool.end())
        pool.push_back(n);
  if (pool.size() < 3) return std::nullopt;

  std::vector<std::string> choices{right->reason};
  // Each drawn reason is erased, so none is offered twice. The pool starts with at least 3, so the
  // bound passed to below() stays at 1 or more.
  for (int k = 0; k < 3; ++k) {
    const auto i = static_cast<std::size_t>(rng.below(pool.size()));
    choices.push_back(pool[i]);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // A Fisher-Yates shuffle: i runs 3, 2, 1 and each entry swaps with a place in 0 .. i, which
  // makes every order equally likely. The right reason starts at 0 and may move, so its place is
  // looked up afterwards.
  for (std::size_t i = choices.size() - 1; i > 0; --i)
    std::swap(choices[i], choices[static_cast<std::size_t>(rng.below(i + 1))]);
  const auto at = std::find(choices.begin(), choices.end(), right->reason) - choices.begin();

  Question q;
  q.kind = Kind::Reason;
  q.afterLine = line;
  q.text = after(line) + ", why is " + name + " " + whereText(placeOf(s, name)) + "?";
  q.answer = Json::object();
  q.answer["choices"] = choices;
  q.answer["right"] = at;
  q.why = {right->reason};
  return q;
}

std::optional<Question> divergenceQuestion(const Replay& a, const Replay& b) {
  const auto line = divergence(a, b);
  if (!line) return std::nullopt;
  Question q;
  q.kind = Kind::Divergence;
  q.afterLine = *line;
  const int ea = a.edition().number, eb = b.edition().number;
  q.text = "After which line do the lists of edition " + std::to_string(ea) + " and edition " +
           std::to_string(eb) + " first differ?";
  q.answer = Json::object();
  q.answer["line"] = *line;
  q.answer["editions"] = {ea, eb};
  // Gives the records of the diverging line itself, one edition after the other. Equal reasons are
  // not merged, as the prefix tells whose they are.
  for (const Replay* r : {&a, &b})
    for (const TraceRecord& t : r->trace())
      if (t.line == *line && t.id != 0)
        q.why.push_back("In edition " + std::to_string(r->edition().number) + ": " + t.reason);
  return q;
}

}  // namespace procsim::exercise
