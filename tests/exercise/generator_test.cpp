// SPDX-License-Identifier: GPL-3.0-or-later
// Many generated sets per topic and edition, checked against what the built
// procsim-script prints: every exercise meets its topic's condition, every
// answer is what procsim-script shows at the asked line, the key graded
// against itself gets full marks, and a wrong answer scores less and is
// explained.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "exercise/generator.h"
#include "exercise/grader.h"
#include "exercise/set_json.h"
#include "script_oracle.h"

namespace procsim::exercise {
namespace {

using testing::listsOfShow;
using testing::Printed;
using testing::runProcsimScript;

// Generates sets for each listed topic and edition, runs every script through procsim-script and
// recomputes the expected answers from the printed lists, statistics and trace. The helpers first
// derive waits, reasons and the first differing line from that output, without asking the grader.
// The parameterized test then compares each question's key with them and grades the key and a
// spoiled copy of it. Printed shows and stats are indexed by script line, so an index must be
// checked against their size before use. The order of this device list is also the order in which
// waits are written.
const std::vector<std::string> kDevices{"DISK0", "DISK1", "TAPE0", "TAPE1", "PLTTR", "PRINT"};

// Looks only at three slots of a printed row and keeps those holding a known device name. The
// result follows slot order, so a caller that needs device order must sort it out itself.
std::vector<std::string> rowDevices(const Json& row) {
  std::vector<std::string> d;
  for (int slot : {4, 6, 8})
    if (std::find(kDevices.begin(), kDevices.end(), row[slot]) != kDevices.end())
      d.push_back(row[slot].get<std::string>());
  return d;
}

// For each row of the away list, the devices it names that a row of the run
// or available list names, in device order.
Json waitsOfShow(const Json& show) {
  // Collected from both lists before any away row is read, because a device may be held by a
  // process in either one.
  std::set<std::string> held;
  for (const char* list : {"run", "available"})
    for (const Json& row : show[list])
      for (const std::string& d : rowDevices(row)) held.insert(d);
  // Starts as an object so that an empty away list gives {} and not null, which would not equal
  // the key.
  Json w = Json::object();
  for (const Json& row : show["away"]) {
    // A process that names no held device still gets an entry, with an empty array. If A runs with
    // DISK0 and B is away naming DISK0 and TAPE0, the result is {"B": ["DISK0"]}.
    Json devices = Json::array();
    const auto named = rowDevices(row);
    for (const std::string& d : kDevices)
      if (held.count(d) && std::find(named.begin(), named.end(), d) != named.end())
        devices.push_back(d);
    w[row[1].get<std::string>()] = devices;
  }
  return w;
}

// Returns a pointer into the given stats, so these must outlive it, or null when no process has
// the name. If a name occurs more than once, the last entry wins.
const Json* processStats(const Json& stats, const std::string& name) {
  const Json* found = nullptr;
  for (const Json& p : stats["stats"]["processes"])
    if (p["process"] == name) found = &p;
  return found;
}

// Matches by id and not by name, so entries about another process of the same name stay out. The
// line bound is inclusive, and the result keeps trace order, which makes its last element the
// latest reason.
std::vector<std::string> reasonsUpTo(const std::vector<Json>& trace, std::uint64_t line,
                                     std::uint64_t id) {
  std::vector<std::string> r;
  // The check for an id comes before the lookup, because reading a missing key of a const Json
  // object is not allowed.
  for (const Json& t : trace)
    if (t["line"].get<std::uint64_t>() <= line && t.contains("id") && t["id"] == id)
      r.push_back(t["reason"].get<std::string>());
  return r;
}

bool traced(const Printed& p, std::uint64_t line, const char* kind) {
  return std::any_of(p.trace.begin(), p.trace.end(), [&](const Json& t) {
    return t["trace"] == kind && t["line"].get<std::uint64_t>() <= line;
  });
}

// True if at least one trace entry, at whatever line, gives exactly this sentence; unlike traced,
// it has no line limit.
bool allReasons(const Printed& p, const std::string& sentence) {
  return std::any_of(p.trace.begin(), p.trace.end(),
                     [&](const Json& t) { return t["reason"] == sentence; });
}

// Compares the two runs line by line and returns the first line after which their lists differ.
// Index 0 is skipped, and the shorter run sets the bound. No difference gives an empty result,
// which is distinct from a line number.
std::optional<std::uint64_t> firstDifference(const Printed& a, const Printed& b) {
  for (std::size_t k = 1; k < std::min(a.shows.size(), b.shows.size()); ++k)
    if (listsOfShow(a.shows[k]) != listsOfShow(b.shows[k])) return k;
  return std::nullopt;
}

// Checks the topic's promise at the asked line, which must be a valid index into the shows. All
// topics but Compare look only at the first run; Compare needs two. A failed ASSERT here leaves
// this function only, and the calling test goes on.
void expectCondition(Topic topic, const std::vector<const Printed*>& ps, std::uint64_t line) {
  const Printed& p = *ps.front();
  const Json& show = p.shows[line];
  const bool admitted = !show["run"].empty() || !show["available"].empty();
  switch (topic) {
    case Topic::Admission: {
      // Somebody must have been admitted while at least one away process waits for a device that
      // is held.
      const Json w = waitsOfShow(show);
      EXPECT_TRUE(admitted);
      EXPECT_TRUE(std::any_of(w.begin(), w.end(), [](const Json& d) { return !d.empty(); }));
      break;
    }
    case Topic::Takeover: EXPECT_TRUE(traced(p, line, "evict")); break;
    case Topic::Rotation: {
      // Ticks that ran (the clock ran before them) leaving two or more available.
      int crowded = 0;
      // Each tick is judged by the lists after its own line, not by those after the asked line.
      for (const Json& t : p.trace)
        if (t["trace"] == "tick" && t["line"].get<std::uint64_t>() <= line &&
            p.shows[t["line"].get<std::size_t>()]["available"].size() >= 2)
          ++crowded;
      EXPECT_GE(crowded, 2);
      break;
    }
    case Topic::Io:
      EXPECT_TRUE(traced(p, line, "io"));
      EXPECT_TRUE(traced(p, line, "release"));
      break;
    case Topic::Compare: {
      // The editions must already have parted by the asked line, or the comparison would have
      // nothing to show.
      const auto d = firstDifference(*ps[0], *ps[1]);
      ASSERT_TRUE(d.has_value());
      EXPECT_LE(*d, line);
      break;
    }
    case Topic::Mixed:
      EXPECT_TRUE(admitted);
      EXPECT_FALSE(show["away"].empty());
      break;
  }
}

// The key's answer in the form an answer file gives it, and one that is wrong.
Json keyAnswer(const Question& q) {
  // The stored answer also holds the choices, while an answer file gives just the index of one.
  if (q.kind == Kind::Reason) return q.answer["right"];
  if (q.kind == Kind::Divergence) return q.answer["line"];
  return q.answer;
}

// Makes the smallest change that keeps the answer in a valid form, so that the grader marks it
// wrong instead of treating it as unreadable.
Json perturbed(const Question& q) {
  Json a = keyAnswer(q);
  switch (q.kind) {
    case Kind::Lists: {
      // The first named process moved to another list.
      if (!a["run"].is_null()) {
        // Run A with away [B] becomes run null with away [B, A], which spoils two of the three
        // lists.
        a["away"].push_back(a["run"]);
        a["run"] = nullptr;
      } else if (!a["available"].empty()) {
        a["away"].push_back(a["available"][0]);
        a["available"].erase(0);
      } else if (!a["away"].empty()) {
        a["run"] = a["away"][0];
        a["away"].erase(0);
      } else {
        // With all three lists empty there is nothing to move, so a name is put on the processor
        // instead.
        a["run"] = "Z";
      }
      return a;
    }
    case Kind::Map: {
      std::string m = a.get<std::string>();
      m[0] = m[0] == '0' ? '1' : '0';
      return m;
    }
    case Kind::Waits: {
      // Relies on the key naming at least one process. Its list is changed in whichever direction
      // is possible: an empty one gains a device, another loses its first.
      const std::string first = a.begin().key();
      if (a[first].empty())
        a[first].push_back("PLTTR");
      else
        a[first].erase(0);
      return a;
    }
    case Kind::Stat: a["value"] = a["value"].get<long long>() + 1; return a;
    // The remainder keeps the index among the four choices: 3 becomes 0.
    case Kind::Reason: return (a.get<int>() + 1) % 4;
    case Kind::Divergence: return a.get<int>() + 1;
  }
  return a;
}

struct Case {
  Topic topic;
  std::vector<int> editions;
};

// Joins topic and editions, so editions 1 and 2 append "_1_2" to the topic name. GoogleTest
// requires these names to be unique within the instantiation.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  std::string n(topicName(info.param.topic));
  for (int e : info.param.editions) n += "_" + std::to_string(e);
  return n;
}

class GeneratedSets : public ::testing::TestWithParam<Case> {};

TEST_P(GeneratedSets, AnswersAreWhatProcsimScriptPrintsAndGradeSoundly) {
  const Case& c = GetParam();
  for (std::uint64_t seed : {1, 2, 3, 17}) {
    const ExerciseSet set = makeSet({c.topic, c.editions, seed, 5});
    ASSERT_EQ(set.exercises.size(), 5u);
    for (const Exercise& ex : set.exercises) {
      // Puts the whole script in a failure message, so a failing exercise can be run by hand.
      SCOPED_TRACE(ex.id + "\n" + ex.script);
      EXPECT_LE(ex.lines, 40u);
      std::map<int, Printed> printed;
      for (int e : set.editions) printed[e] = runProcsimScript(e, ex.script);
      std::vector<const Printed*> ps;
      // Follows the order of the set's editions, not the sorted order of the map: for editions 4
      // and 1, the first run is that of edition 4. The pointers stay valid because a std::map does
      // not move its elements.
      for (int e : set.editions) ps.push_back(&printed[e]);

      ASSERT_FALSE(ex.questions.empty());
      for (const Question& q : ex.questions) {
        SCOPED_TRACE(q.id + ": " + q.text);
        const Printed& p = printed[editionOf(set, q)];
        // Guards the indexing by line that follows.
        ASSERT_LT(q.afterLine, p.shows.size());
        // The state of the script cut after the asked line, which the
        // probe after every line must agree with.
        const testing::Cut cut = testing::runCutAfter(editionOf(set, q), ex.script, q.afterLine);
        const Json& show = cut.show;
        const Json& stats = cut.stats;
        EXPECT_EQ(show, p.shows[q.afterLine]);
        EXPECT_EQ(stats, p.stats[q.afterLine]);
        // A divergence question is checked against both runs in its own case below.
        if (q.kind != Kind::Divergence) expectCondition(set.topic, ps, q.afterLine);
        switch (q.kind) {
          case Kind::Lists: EXPECT_EQ(q.answer, listsOfShow(show)); break;
          case Kind::Map: EXPECT_EQ(q.answer, show["devices"]); break;
          case Kind::Waits: EXPECT_EQ(q.answer, waitsOfShow(show)); break;
          case Kind::Stat: {
            const Json* s = processStats(stats, q.answer["process"].get<std::string>());
            // Stops before the null pointer would be dereferenced on the next line.
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(q.answer["value"], (*s)[q.answer["member"].get<std::string>()]);
            break;
          }
          case Kind::Reason: {
            // The right choice is the last reason about that process; the
            // others are reasons of the script that are not among its own.
            const auto& choices = q.answer["choices"];
            ASSERT_EQ(choices.size(), 4u);
            // The answer does not say which process it is about, so the name is recovered from the
            // trace entry that carries the right sentence.
            std::string name;
            for (const Json& t : p.trace)
              if (t["reason"] == choices[q.answer["right"].get<std::size_t>()] && t.contains("id"))
                name = t["process"].get<std::string>();
            const Json* s = processStats(stats, name);
            ASSERT_NE(s, nullptr);
            // Uses the trace of the cut script, so later events cannot supply the expected reason.
            const auto own = reasonsUpTo(cut.trace, q.afterLine, (*s)["id"].get<std::uint64_t>());
            ASSERT_FALSE(own.empty());
            EXPECT_EQ(choices[q.answer["right"].get<std::size_t>()], own.back());
            for (std::size_t i = 0; i < 4; ++i) {
              EXPECT_TRUE(allReasons(p, choices[i].get<std::string>()));
              if (i != q.answer["right"].get<std::size_t>()) { EXPECT_NE(choices[i], own.back()); }
            }
            break;
          }
          case Kind::Divergence:
            // Zero stands for no difference; it cannot clash with a real line, as the search
            // starts at 1.
            EXPECT_EQ(q.answer["line"], firstDifference(*ps[0], *ps[1]).value_or(0));
            break;
        }
        for (const std::string& w : q.why) {
          const auto colon = w.find(": ");
          // Only divergence explanations have their text up to the first colon and space removed.
          // In other kinds a colon may belong to the sentence and must stay.
          const bool prefixed = q.kind == Kind::Divergence && colon != std::string::npos;
          const std::string sentence = prefixed ? w.substr(colon + 2) : w;
          bool found = false;
          // One edition giving the sentence is enough, since a comparison may quote either run.
          for (const auto& [e, pe] : printed) found = found || allReasons(pe, sentence);
          EXPECT_TRUE(found) << w;
        }

        const Json key = keyAnswer(q);
        const Grade full = gradeQuestion(set, ex, q, &key);
        // Full marks are compared exactly, so a key graded against itself may not lose even a
        // rounding error.
        EXPECT_EQ(full.score, 1.0);
        EXPECT_TRUE(full.right);
        EXPECT_TRUE(full.explanation.empty());
        const Json wrong = perturbed(q);
        const Grade less = gradeQuestion(set, ex, q, &wrong);
        EXPECT_LT(less.score, 1.0) << wrong.dump();
        EXPECT_FALSE(less.right);
        EXPECT_FALSE(less.explanation.empty()) << wrong.dump();
      }
    }
  }
}

// These are 18 cases; with four seeds and five exercises each, 360 scripts are checked. Topics
// appear only with some editions: a takeover set, for one, is refused for edition 2 when read
// back.
INSTANTIATE_TEST_SUITE_P(EveryTopicAndEdition, GeneratedSets,
                         ::testing::Values(Case{Topic::Admission, {1}}, Case{Topic::Admission, {2}},
                                           Case{Topic::Admission, {3}}, Case{Topic::Admission, {4}},
                                           Case{Topic::Takeover, {3}}, Case{Topic::Takeover, {4}},
                                           Case{Topic::Rotation, {2}}, Case{Topic::Rotation, {3}},
                                           Case{Topic::Rotation, {4}}, Case{Topic::Io, {4}},
                                           Case{Topic::Compare, {1, 2}},
                                           Case{Topic::Compare, {2, 3}},
                                           Case{Topic::Compare, {3, 4}},
                                           Case{Topic::Compare, {4, 1}}, Case{Topic::Mixed, {1}},
                                           Case{Topic::Mixed, {2}}, Case{Topic::Mixed, {3}},
                                           Case{Topic::Mixed, {4}}),
                         caseName);

TEST(GeneratedSets, SameOptionsSameBytesAndTheJsonReadsBack) {
  for (Topic t : {Topic::Takeover, Topic::Mixed}) {
    const MakeOptions o{t, {3}, 7, 4};
    const std::string a = setText(makeSet(o));
    // Generating twice from equal options must give identical text, so nothing but the options may
    // influence a set.
    EXPECT_EQ(a, setText(makeSet(o)));
    // Exercise k does not depend on how many follow it.
    const ExerciseSet more = makeSet({t, {3}, 7, 6});
    const ExerciseSet fewer = makeSet(o);
    EXPECT_EQ(setJson(more)["exercises"][2], setJson(fewer)["exercises"][2]);
    // Guards against a seed that is accepted but has no effect.
    EXPECT_NE(a, setText(makeSet({t, {3}, 8, 4})));
    const auto back = setFromJson(Json::parse(a));
    ASSERT_TRUE(std::holds_alternative<ExerciseSet>(back));
    EXPECT_EQ(setText(std::get<ExerciseSet>(back)), a);
  }
}

}  // namespace
}  // namespace procsim::exercise
