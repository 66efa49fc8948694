// SPDX-License-Identifier: GPL-3.0-or-later
// The session against procsim-script: at every position, reached forward,
// backward or by a jump, the window shows what procsim-script shows after
// the same lines; and what acting records.

#include "lab/engine/session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include <nlohmann/json.hpp>

#include "script/options.h"
#include "tests/lab/script_tool.h"
#include "tests/support/write_targets.h"
#include "trace/trace_json.h"

namespace procsim::lab {
namespace {

namespace fs = std::filesystem;
using test::joined;
using test::readLines;

// Holds a Session, driven inside the test, against the built command-line tool run on the same
// script. The scripts are gathered as Cases, from the scenario folder and from a random generator,
// and each test of the parameterized suite runs once for each Case: it puts its own temporary
// folder in place of the @DIR@ mark, loads the lines and compares states, refusals, protocol,
// trace, statistics or timeline. The later suites use short scripts written out in the test, for
// line handling and files, and for recording new steps. Positions run from 0, before the first
// step, to stepCount(); steps and lines count from 1.
struct Case {
  std::string name;
  int edition = 1;
  std::vector<std::string> lines;
  // --date and --time: the scenario's, or fixed ones, so that every
  // protocol can be held against the file procsim-script writes.
  std::string date = "1.2.2003", time = "4:05:06";
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Case. Without it a parameter would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Protocol paths of the scenarios point into a folder of the test's own.
constexpr std::string_view kDirMark = "@DIR@";

// The scenario scripts that need nothing set up beforehand (a file in the
// way, a folder that cannot be written: the workbench's protocol in memory
// is never refused).
std::vector<Case> scenarioCases() {
  std::vector<Case> cases;
  // Each value ends at the next space: "--date 3.4.2005 --time 1:02:03" gives "3.4.2005" and
  // "1:02:03".
  const std::regex date(R"(--date ([^ ]+))"), time(R"(--time ([^ ]+))");
  for (const auto& entry : fs::directory_iterator(PROCSIM_SCENARIO_DIR)) {
    if (entry.path().extension() != ".script") continue;
    std::vector<std::string> lines = readLines(entry.path().string());
    // readLines splits at '\n' in binary mode, so a file with CRLF line ends leaves a '\r' on each
    // line. It is dropped here, before the same lines go to both the tool and the session.
    for (std::string& l : lines)
      if (!l.empty() && l.back() == '\r') l.pop_back();
    // An empty file has no lines[0] to read, so it gets a default EditionLine.
    const script::EditionLine asked =
        lines.empty() ? script::EditionLine{} : script::editionOf(lines[0]);
    // The edition decides which Session a test builds, so a script whose first line names none is
    // left out.
    if (!asked.edition) continue;
    Case c{entry.path().stem().string(), asked.edition->number, lines};
    std::smatch m;
    // Where the first line gives no date or no time, the fixed value from Case stays.
    if (std::regex_search(lines[0], m, date)) c.date = m[1].str();
    if (std::regex_search(lines[0], m, time)) c.time = m[1].str();
    // One such line is enough to leave the whole script out: "#setup" counts only at the start of
    // a line, "notadir" anywhere in it.
    const bool setUp = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
      return l.rfind("#setup", 0) == 0 || l.find("notadir") != std::string::npos;
    });
    if (!setUp) cases.push_back(std::move(c));
  }
  // A directory iterator gives its entries in no specified order; sorting by name keeps the order
  // of the tests the same on every machine.
  std::sort(cases.begin(), cases.end(),
            [](const Case& a, const Case& b) { return a.name < b.name; });
  return cases;
}

std::vector<Case> allCases() {
  std::vector<Case> cases = scenarioCases();
  // Long enough to cross many checkpoints, with a protocol that grows all along.
  for (int edition = 1; edition <= 4; ++edition) {
    // The seed is fixed for each edition: 7, 14, 21 and 28 for editions 1 to 4.
    Case c{"random_edition" + std::to_string(edition), edition,
           script::randomScript(static_cast<unsigned>(7 * edition), 700, edition)};
    // The line becomes the sixth, so the generated script must have at least five. The mark in it
    // is replaced later by inFolder, when the test has its folder.
    c.lines.insert(c.lines.begin() + 5, "protocol @DIR@/random.log");
    // The close has to come last, since no line after it runs.
    c.lines.push_back("close");
    cases.push_back(std::move(c));
  }
  return cases;
}

// The lines with their protocol paths in `dir`.
std::vector<std::string> inFolder(std::vector<std::string> lines, const std::string& dir) {
  // Each search starts again at the beginning of the line, so several marks in one line are all
  // replaced. `dir` must not contain the mark, or the search would find it again without end.
  for (std::string& l : lines)
    for (auto at = l.find(kDirMark); at != std::string::npos; at = l.find(kDirMark))
      l.replace(at, kDirMark.size(), dir);
  return lines;
}

// The quotes are for the shell, as runScriptTool passes the whole command to std::system. Neither
// value may contain a single quote.
std::string toolArgs(const Case& c) { return " --date '" + c.date + "' --time '" + c.time + "'"; }

// Carries nothing but the Case. Each test makes its own folder and Session, so what one test does
// to a session cannot reach another.
class SessionAgainstScript : public ::testing::TestWithParam<Case> {};

TEST_P(SessionAgainstScript, EveryPositionShowsWhatTheScriptShows) {
  const Case& c = GetParam();
  TempDir dir;
  const std::vector<std::string> lines = inFolder(c.lines, dir.path().string());
  // Entry 0 is the state before any step and entry p the state after step p, hence one entry more
  // than there are steps.
  const std::vector<std::string> expected = test::referenceStates(c.edition, lines, toolArgs(c));
  Session session(*editionByNumber(c.edition));
  session.load(lines);
  // An ASSERT, not an EXPECT: the loops below index `expected` by position and must not start when
  // the sizes differ.
  ASSERT_EQ(session.stepCount() + 1, expected.size());
  ASSERT_EQ(session.current(), 0u);

  for (std::size_t p = 0; p <= session.stepCount(); ++p) {
    session.seek(p);
    ASSERT_EQ(session.current(), p);
    ASSERT_EQ(session.stateJson(), expected[p]) << "forward to position " << p;
  }
  // The comparison comes before the decrement, so the unsigned counter never enters the body
  // wrapped around. With 3 steps p starts at 4 and the body sees 3, 2, 1 and 0.
  for (std::size_t p = session.stepCount() + 1; p-- > 0;) {
    session.seek(p);
    ASSERT_EQ(session.stateJson(), expected[p]) << "back to position " << p;
  }
  // std::mt19937 gives the same sequence for the same seed everywhere, so a failing jump can be
  // repeated. The remainder by stepCount() + 1 lets both ends, 0 and the last position, come up.
  std::mt19937 rng(42);
  for (int i = 0; i < 200; ++i) {
    const std::size_t p = rng() % (session.stepCount() + 1);
    session.seek(p);
    ASSERT_EQ(session.stateJson(), expected[p]) << "jump to position " << p;
  }
}

TEST_P(SessionAgainstScript, RefusesTheLinesTheScriptRefuses) {
  const Case& c = GetParam();
  TempDir dir;
  const std::vector<std::string> lines = inFolder(c.lines, dir.path().string());
  const test::ToolRun run = test::runScriptTool(c.edition, joined(lines), toolArgs(c));
  Session session(*editionByNumber(c.edition));
  session.load(lines);
  std::vector<std::string> refused;
  // The session has not been moved since load(): the status and message of each step must be there
  // already. The messages are compared with the whole of standard error, so an additional line
  // there fails the test too.
  for (std::size_t n = 1; n <= session.stepCount(); ++n)
    if (session.step(n).status == StepStatus::Refused) refused.push_back(session.step(n).message);
  EXPECT_EQ(refused, run.err);
}

// The protocol kept in memory holds what procsim-script writes into the file.
TEST_P(SessionAgainstScript, TheProtocolInMemoryIsTheFileTheScriptWrites) {
  const Case& c = GetParam();
  TempDir dir;
  const std::vector<std::string> lines = inFolder(c.lines, dir.path().string());
  const test::ToolRun run = test::runScriptTool(c.edition, joined(lines), toolArgs(c));
  std::string written;
  // runScriptTool keeps its own files in another folder, so what is found here was written by the
  // script itself. Each file read replaces the text of the one before, so a script may leave only
  // one. If it leaves none, `written` stays empty and the session's protocol must be empty as
  // well.
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    std::ifstream in(entry.path(), std::ios::binary);
    written.assign(std::istreambuf_iterator<char>(in), {});
  }
  Session session(*editionByNumber(c.edition));
  // Protocol entries carry the date and time, as in "[1.2.2003|4:05:06]NewProc", so the session
  // needs the same values that toolArgs gives the tool.
  session.setDateTime(c.date, c.time);
  session.load(lines);
  session.toEnd();
  EXPECT_EQ(session.protocolText(), written);
  // And going back puts the protocol back as it stood.
  session.toStart();
  EXPECT_EQ(session.protocolText(), "");
  // Running to the end a second time must not add the entries twice.
  session.toEnd();
  EXPECT_EQ(session.protocolText(), written);
}

TEST_P(SessionAgainstScript, ChangingTheEditionRunsTheScriptAgain) {
  const Case& c = GetParam();
  TempDir dir;
  const std::vector<std::string> lines = inFolder(c.lines, dir.path().string());
  // The session has to start in an edition that is not the Case's own: 1 gives 2, 2 gives 3, 3
  // gives 4, and 4 goes back to 2.
  const int other = c.edition == 4 ? 2 : c.edition + 1;
  Session session(*editionByNumber(other));
  session.load(lines);
  session.seek(session.stepCount() / 2);
  // The session stands in the middle when the edition changes. It must keep that position, yet
  // show the state of a run made in the new edition from the first line on.
  session.setEdition(*editionByNumber(c.edition));
  EXPECT_EQ(session.current(), session.stepCount() / 2);
  const auto expected = test::referenceStates(c.edition, lines, toolArgs(c));
  EXPECT_EQ(session.stateJson(), expected[session.current()]);
  session.toEnd();
  EXPECT_EQ(session.stateJson(), expected.back());
}

// Every step's events are the trace lines procsim-script prints, also after
// the session has gone back and forth and run its steps again.
TEST_P(SessionAgainstScript, EveryStepsEventsAreTheScriptsTrace) {
  const Case& c = GetParam();
  TempDir dir;
  const std::vector<std::string> lines = inFolder(c.lines, dir.path().string());
  const std::vector<std::string> expected = test::referenceTrace(c.edition, lines, toolArgs(c));
  Session session(*editionByNumber(c.edition));
  session.setDateTime(c.date, c.time);
  session.load(lines);
  // Each step on show has all of its events; each step keeps its changes
  // (all but the waits) for the timeline and the comparison.
  const auto traced = [&] {
    std::vector<std::string> out;
    // The walk below moves the session through all its steps; the position is put back at the end,
    // so that calling traced() changes nothing for the caller.
    const std::size_t back = session.current();
    for (std::size_t n = 1; n <= session.stepCount(); ++n) {
      // currentEvents() speaks of the step at the current position only, so the session must be
      // moved to each step before it is asked.
      session.seek(n);
      const auto json = [&](const TraceEvent& e) {
        return traceLine(e, session.step(n).line, session.edition());
      };
      std::vector<std::string> kept, changes;
      for (const TraceEvent& e : session.step(n).events) kept.push_back(json(e));
      // `out` takes the waits too, since the tool's trace has them; `changes` leaves them out to
      // match what step(n).events keeps.
      for (const TraceEvent& e : session.currentEvents()) {
        out.push_back(json(e));
        if (e.kind != TraceKind::Wait) changes.push_back(json(e));
      }
      EXPECT_EQ(kept, changes) << "step " << n;
    }
    session.seek(back);
    return out;
  };
  const std::vector<std::string> first = traced();
  // The part both have in common is compared first, so that a failure names the first line that
  // differs. The sizes, checked afterwards, catch a trace that merely stops early or runs on.
  for (std::size_t i = 0; i < std::min(first.size(), expected.size()); ++i)
    ASSERT_EQ(first[i], expected[i]) << "trace line " << i;
  ASSERT_EQ(first.size(), expected.size());
  // Acting in the middle records the later steps again from a checkpoint:
  // the arrival numbers and ticks must go on as before.
  session.seek(session.stepCount() / 2);
  const std::size_t at = session.current();
  const std::size_t atLine = at ? session.step(at).line : 0;
  // append returns a problem, or nothing when the line was taken. The new "show" becomes step at +
  // 1, and from here on the reference must be run on session.lines(), which has it, and not on
  // `lines`.
  ASSERT_FALSE(session.append("show"));
  EXPECT_EQ(traced(), test::referenceTrace(c.edition, session.lines(), toolArgs(c)));
  // Discarding the later steps and acting them again by hand, one by one.
  session.seek(at);
  // This discards the inserted "show" along with the later steps, so the session again ends with
  // the step at `at`.
  session.truncateAfter(at);
  // Comments and empty lines are passed over, as append takes only lines with a command. A line
  // that append refuses is not recorded, so its result is dropped and the reference is once more
  // run on what the session really holds.
  for (std::size_t i = atLine; i < lines.size(); ++i)
    if (test::isStep(lines[i])) (void)session.append(lines[i]);
  EXPECT_EQ(traced(), test::referenceTrace(c.edition, session.lines(), toolArgs(c)));
}

// The statistics at every position are what `stats` prints there; the
// exported CSV holds them, and the timeline's cells add up to their quanta.
TEST_P(SessionAgainstScript, StatisticsAtEveryPositionAreTheScriptsStats) {
  const Case& c = GetParam();
  TempDir dir;
  const std::vector<std::string> lines = inFolder(c.lines, dir.path().string());
  const std::vector<std::string> expected =
      test::referenceOutputs(c.edition, lines, toolArgs(c), "stats");
  Session session(*editionByNumber(c.edition));
  session.load(lines);
  // Guards the indexing by position in the loops below.
  ASSERT_EQ(expected.size(), session.stepCount() + 1);
  for (std::size_t p = 0; p <= session.stepCount(); ++p) {
    session.seek(p);
    ASSERT_EQ(session.statisticsJson(), expected[p]) << "forward to position " << p;
  }
  for (std::size_t p = session.stepCount() + 1; p-- > 0;) {
    session.seek(p);
    ASSERT_EQ(session.statisticsJson(), expected[p]) << "back to position " << p;
  }
  std::mt19937 rng(7);
  for (int i = 0; i < 100; ++i) {
    const std::size_t p = rng() % (session.stepCount() + 1);
    session.seek(p);
    ASSERT_EQ(session.statisticsJson(), expected[p]) << "jump to position " << p;
  }

  session.toEnd();
  // The last entry is the state at the end, where toEnd() has just put the session. The expected
  // CSV is built from the tool's JSON, so it does not lean on the code that it checks.
  const auto stats = nlohmann::json::parse(expected.back())["stats"];
  // A value the process does not have is null in the JSON and an empty cell in the CSV.
  const auto cell = [](const nlohmann::json& v) {
    return v.is_null() ? std::string() : std::to_string(v.get<std::uint64_t>());
  };
  std::string csv =
      "id,process,state,arrived,left,running,ready,waiting,dispatched,yields,evictions,io,"
      "turnaround\n";
  for (const auto& p : stats["processes"]) {
    const std::string name = p["process"];
    const bool quote = name.find_first_of(",\"") != std::string::npos ||
                       (!name.empty() && (name.front() == ' ' || name.back() == ' '));
    csv += cell(p["id"]) + "," + (quote ? "\"" + name + "\"" : name) + "," +
           p["state"].get<std::string>();
    // These names must stand in the order of the header above, after id, process and state; a new
    // column has to be added in both places.
    for (const char* member : {"arrived", "left", "running", "ready", "waiting", "dispatched",
                               "yields", "evictions", "io", "turnaround"})
      csv += "," + cell(p[member]);
    csv += "\n";
  }
  EXPECT_EQ(statisticsCsv(session.statistics()), csv);

  const Timeline& t = session.timeline();
  const std::uint64_t ticks = stats["tick"];
  EXPECT_EQ(t.deviceLanes, session.edition().hasDeviceMap);
  EXPECT_EQ(t.devices.size(), t.deviceLanes ? 6u : 0u);
  ASSERT_EQ(t.processes.size(), stats["processes"].size());
  for (const auto& p : stats["processes"]) {
    // Lanes are looked up by id, and the pointer is checked before the comparisons read through
    // it.
    const ProcessLane* lane = t.lane(p["id"]);
    ASSERT_NE(lane, nullptr) << p["process"];
    EXPECT_EQ(lane->name, p["process"].get<std::string>());
    // Only on the quanta axis is a column one quantum, so only there can columns be counted
    // against the statistics. A process with running 5, ready 1 and waiting 1 must then have five
    // Running columns, one Ready and one Waiting among columns 0 to ticks - 1.
    if (t.axis != Timeline::Axis::Quanta) continue;
    std::uint64_t running = 0, ready = 0, waiting = 0;
    for (std::size_t col = 0; col < ticks; ++col) {
      running += lane->state(col) == LaneState::Running;
      ready += lane->state(col) == LaneState::Ready;
      waiting += lane->state(col) == LaneState::Waiting;
    }
    EXPECT_EQ(running, p["running"].get<std::uint64_t>()) << p["process"];
    EXPECT_EQ(ready, p["ready"].get<std::uint64_t>()) << p["process"];
    EXPECT_EQ(waiting, p["waiting"].get<std::uint64_t>()) << p["process"];
  }
}

// At every position the timeline reads as the lists do then: each process in
// the list it is in, the processor with the running process, no lane of a
// process that has not arrived, nothing of what comes later.
TEST_P(SessionAgainstScript, TheTimelineAtEveryPositionIsWhatTheListsShow) {
  const Case& c = GetParam();
  TempDir dir;
  Session session(*editionByNumber(c.edition));
  session.load(inFolder(c.lines, dir.path().string()));
  // Taken once, before the session moves: the timeline covers the whole script, and valueAt and
  // arrivedBy are asked what it shows at a given position.
  const Timeline& t = session.timeline();
  // The lists know a process by its id, valueAt by the index of its lane. A listed process without
  // a lane makes at() throw further down, which fails the test.
  std::map<std::uint64_t, int> laneOf;
  for (std::size_t i = 0; i < t.processes.size(); ++i)
    laneOf[t.processes[i].id] = static_cast<int>(i);
  for (std::size_t p = 0; p <= session.stepCount(); ++p) {
    session.seek(p);
    const Form& form = session.form();
    std::map<int, LaneState> expected;
    const std::pair<const RowList*, LaneState> lists[] = {{&form.away, LaneState::Waiting},
                                                          {&form.available, LaneState::Ready},
                                                          {&form.run, LaneState::Running}};
    for (const auto& [list, state] : lists)
      for (std::size_t i = 0; i < list->count(); ++i)
        expected[laneOf.at(list->item(i)->id())] = state;
    // Lanes stand in order of arrival: with 2 arrived, only lanes 0 and 1 may hold a state. The
    // reverse is not asked, because a process that has arrived may since have left all three
    // lists.
    const std::size_t arrived = t.arrivedBy(p);
    for (std::size_t lane = 0; lane < t.processes.size(); ++lane) {
      const auto it = expected.find(static_cast<int>(lane));
      const LaneState want = it == expected.end() ? LaneState::Absent : it->second;
      ASSERT_EQ(t.valueAt(static_cast<int>(lane), p), static_cast<std::uint64_t>(want))
          << t.processes[lane].name << " at position " << p;
      if (want != LaneState::Absent) { ASSERT_LT(lane, arrived) << "position " << p; }
    }
    // The processor's lane holds the id of the running process instead of a LaneState, and 0 while
    // the run list is empty.
    const std::uint64_t running = form.run.count() ? form.run.item(0)->id() : 0;
    ASSERT_EQ(t.valueAt(LaneChange::kProcessor, p), running) << "position " << p;
  }
}

// The scripts are read while GoogleTest registers the tests, before the first of them runs.
INSTANTIATE_TEST_SUITE_P(Scripts, SessionAgainstScript, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // wants each name once, so the scenario files must be named
                           // accordingly.
                           return param.param.name;
                         });

// ---- Steps --------------------------------------------------------------------

TEST(SessionSteps, CommentsAndEmptyLinesAreNoStepsButKeepTheirLines) {
  Session session(kEdition2);
  session.load("# a lesson\r\nname A\n\n  \nok\r\n#\nshow");
  EXPECT_EQ(session.lines(),
            (std::vector<std::string>{"# a lesson", "name A", "", "  ", "ok", "#", "show"}));
  // The four steps are "name A", the line of two spaces, "ok" and "show". A line of spaces is not
  // an empty line: it counts as a step and is refused.
  ASSERT_EQ(session.stepCount(), 4u);
  EXPECT_EQ(session.step(1).line, 2u);
  EXPECT_EQ(session.step(2).line, 4u);
  EXPECT_EQ(session.step(2).status, StepStatus::Refused);
  EXPECT_EQ(session.step(2).message, "line 4: a line begins with its command word, not a space");
  EXPECT_EQ(session.step(3).line, 5u);
  EXPECT_EQ(session.stepOfLine(5), 3u);
  // 0 means that the line is no step, which is possible because steps count from 1.
  EXPECT_EQ(session.stepOfLine(3), 0u);
  // Every line is written with a line end, also the last one, which was loaded without.
  EXPECT_EQ(session.text(), "# a lesson\nname A\n\n  \nok\n#\nshow\n");
}

TEST(SessionSteps, LinesAfterCloseDoNotRun) {
  Session session(kEdition2);
  session.load("name A\nclose\nname B\nok\n");
  session.toEnd();
  EXPECT_EQ(session.step(2).status, StepStatus::Done);
  EXPECT_EQ(session.step(3).status, StepStatus::NotRun);
  EXPECT_EQ(session.step(4).status, StepStatus::NotRun);
  // The name is still "A" and nothing has been admitted, so neither of the two lines after the
  // close had any effect.
  EXPECT_EQ(session.form().panel.text(Control::Edit1), "A");
  EXPECT_TRUE(session.form().away.empty());
  session.seek(1);
  EXPECT_EQ(session.currentStep()->text, "name A");
}

TEST(SessionSteps, TicksAreCountedPerStep) {
  Session session(kEdition2);
  session.load("tick\nruns\nrunos\ntick\ntick\nrunos\ntick\n");
  // The ticks of steps 4 and 5 follow the first runos and bring the count to 1 and 2. The one in
  // step 7 follows the second runos and leaves it at 2.
  EXPECT_EQ(session.step(1).ticksAfter, 0u);  // the clock is stopped
  EXPECT_EQ(session.step(4).ticksAfter, 1u);
  EXPECT_EQ(session.step(5).ticksAfter, 2u);
  EXPECT_EQ(session.step(7).ticksAfter, 2u);
}

TEST(SessionSteps, ProtocolLinesWriteIntoMemoryOnly) {
  TempDir dir;
  Session session(kEdition2);
  session.setDateTime("1.2.2003", "4:05:06");
  // The path lies in a folder that exists, so a file written by mistake would really appear there
  // and be noticed.
  session.load("name A\nprotocol " + dir.file("p.log") + "\npriority 1\nmemory 10\nok\nclose\n");
  session.toEnd();
  EXPECT_TRUE(fs::is_empty(dir.path()));
  EXPECT_EQ(session.step(2).status, StepStatus::Done);
  const std::string text = session.protocolText();
  EXPECT_NE(text.find("protocol_name=" + dir.file("p.log")), std::string::npos) << text;
  EXPECT_NE(text.find("[1.2.2003|4:05:06]NewProc"), std::string::npos) << text;
  EXPECT_NE(text.find("[Close]"), std::string::npos) << text;
  // Position 1 lies before the protocol line, so both the text and the caption must go back to
  // what they were without a protocol.
  session.seek(1);
  EXPECT_EQ(session.protocolText(), "");
  EXPECT_EQ(session.form().Label10Caption(), "Protocol");
  session.seek(2);
  EXPECT_EQ(session.form().Label10Caption(), "...");

  // The session still stands at position 2, so the file gets the protocol as it is there, without
  // the entries of later steps.
  ASSERT_FALSE(session.saveProtocol(dir.file("saved.log")));
  std::ifstream in(dir.file("saved.log"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), session.protocolText());
}

TEST(SessionSteps, RefusedStepsAreCountedAndTheFirstNamed) {
  Session session(kEdition1);
  session.load("name A\nfrobnicate\nok\nrunos\nok now\n");
  const Session::RefusedSteps refused = session.refusedSteps();
  EXPECT_EQ(refused.count, 3u);  // an unknown word, a verb of other editions, an argument too many
  ASSERT_NE(refused.first, nullptr);
  EXPECT_EQ(refused.first->line, 2u);
  session.load("name A\nok\n");
  EXPECT_EQ(session.refusedSteps().count, 0u);
  EXPECT_EQ(session.refusedSteps().first, nullptr);
}

TEST(SessionSteps, TheNotesOfAStepAreTheCommentsJustAboveIt) {
  Session session(kEdition2);
  session.load(
      "#! --edition 2\n# A arrives\nname A\n\n# not about ok\n\n#   Ok admits A  \n#\n"
      "#!not a note\nok\nshow\n");
  ASSERT_EQ(session.stepCount(), 3u);
  // The line with "#!" is no note.
  EXPECT_EQ(session.notesBefore(1), std::vector<std::string>{"A arrives"});
  // Going up from "ok", a "#!" line is passed over without ending the notes, while an empty line
  // ends them, so "not about ok" is not included. The text is trimmed, and a bare "#" gives an
  // empty note.
  EXPECT_EQ(session.notesBefore(2), (std::vector<std::string>{"Ok admits A", ""}));
  EXPECT_TRUE(session.notesBefore(3).empty());
}

TEST(SessionSteps, LoadFileNamesTheFileItCannotRead) {
  TempDir dir;
  Session session(kEdition1);
  session.load("name A\n");
  const auto missing = session.loadFile(dir.file("none.script"));
  ASSERT_TRUE(missing);
  EXPECT_EQ(*missing, "cannot read " + dir.file("none.script") + ": No such file or directory");
  // On Linux a folder can be opened for reading and fails only at the first read, so this is a
  // different failure from the missing file.
  const auto folder = session.loadFile(dir.path().string());
  ASSERT_TRUE(folder);
  EXPECT_EQ(*folder, "cannot read " + dir.path().string() + ": Is a directory");
  EXPECT_EQ(session.lines(), std::vector<std::string>{"name A"});  // nothing lost
}

TEST(SessionSteps, SaveWritesTheLinesAndKeepsAFileItCannotReplace) {
  TempDir dir;
  Session session(kEdition1);
  session.load("name A\r\n# note\nok");
  ASSERT_FALSE(session.save(dir.file("s.script")));
  EXPECT_EQ(readLines(dir.file("s.script")), (std::vector<std::string>{"name A", "# note", "ok"}));
  // The folder "no" does not exist, and saving does not create it.
  const auto problem = session.save(dir.file("no/s.script"));
  ASSERT_TRUE(problem);
  EXPECT_EQ(*problem, "cannot write " + dir.file("no/s.script") + ": No such file or directory");
}

TEST(SessionSteps, SavesGoThroughLinksAndNeverWaitForAFifo) {
  Session session(kEdition2);
  session.load("name A\npriority 3\nmemory 100\nok\nprotocol p.log\n");
  // The protocol text belongs to the position, so the session must stand after the protocol line
  // for saveProtocol to have something to write.
  session.toEnd();
  {
    TempDir dir;
    procsim::test::expectWritesThroughLinksAndFifos(
        [&](const std::string& path) { return session.save(path); }, dir, ".script");
  }
  TempDir dir;
  procsim::test::expectWritesThroughLinksAndFifos(
      [&](const std::string& path) { return session.saveProtocol(path); }, dir, ".log");
}

TEST(SessionSteps, AScriptInAFolderClosedToWritingIsOverwrittenWhereItStands) {
  // Permissions do not hold root back, so for root the folder would not be closed at all.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write in any folder";
  TempDir dir;
  const fs::path folder = dir.path() / "closed";
  fs::create_directory(folder);
  const std::string path = (folder / "s.script").string();
  // Longer than the new text, so that an overwrite which did not cut the file would leave a tail
  // behind.
  std::ofstream(path) << "a much longer old text than the new one\n";
  // Without write permission no file can be created or renamed in the folder, but the one already
  // there can still be opened and written.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  Session session(kEdition1);
  session.load("name A\nok\n");
  const auto problem = session.save(path);
  // Opened again before anything is checked, so that the temporary folder can be removed whatever
  // the outcome.
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_FALSE(problem) << *problem;
  EXPECT_EQ(readLines(path), (std::vector<std::string>{"name A", "ok"}));
}

// ---- Acting -------------------------------------------------------------------

script::Command command(script::Verb verb) {
  script::Command c;
  c.verb = verb;
  return c;
}

TEST(SessionActing, AppendAtTheEndRecordsTheLineAndRunsIt) {
  Session session(kEdition2);
  session.load("name A\npriority 3\nmemory 100\n");
  session.toEnd();
  // append takes a Command as well as a line of text. The Command is recorded as the line that a
  // script would have, here "ok".
  script::Command ok = command(script::Verb::Ok);
  ASSERT_FALSE(session.append(ok));
  ASSERT_FALSE(session.append("runos"));
  for (const char* line : {"tick", "name B", "ok", "tick"}) ASSERT_FALSE(session.append(line));
  EXPECT_EQ(session.lines(), (std::vector<std::string>{"name A", "priority 3", "memory 100", "ok",
                                                       "runos", "tick", "name B", "ok", "tick"}));
  EXPECT_EQ(session.current(), 9u);
  EXPECT_EQ(session.stateJson(), test::referenceStates(2, session.lines()).back());
  // The timeline, which went on a step at a time, is the one the whole run builds.
  std::vector<Step> steps;
  for (std::size_t n = 1; n <= session.stepCount(); ++n) steps.push_back(session.step(n));
  EXPECT_EQ(session.timeline(), buildTimeline(steps, true));
  EXPECT_EQ(session.timeline().columns, 3u);
  EXPECT_EQ(session.timeline().processes.size(), 2u);
}

TEST(SessionActing, AppendAtAnEarlierStepInsertsAndRunsTheLaterStepsAgain) {
  const std::vector<std::string> lines{"name A", "priority 3", "memory 100", "ok", "name B", "ok"};
  Session session(kEdition2);
  session.load(lines);
  session.seek(4);
  ASSERT_FALSE(session.append("up"));  // nothing selected: no change, but recorded
  // The new line becomes step 5 and the session moves onto it. The old steps 5 and 6 become 6 and
  // 7, and their line numbers move down by one.
  EXPECT_EQ(session.current(), 5u);
  EXPECT_EQ(session.lines(), (std::vector<std::string>{"name A", "priority 3", "memory 100", "ok",
                                                       "up", "name B", "ok"}));
  EXPECT_EQ(session.step(6).line, 6u);
  const auto expected = test::referenceStates(2, session.lines());
  session.toEnd();
  EXPECT_EQ(session.stateJson(), expected.back());
}

TEST(SessionActing, TruncateDiscardsTheLaterStepsAndTheirLines) {
  Session session(kEdition2);
  session.load("name A\n# later\npriority 3\nmemory 100\nok\n");
  session.toEnd();
  session.truncateAfter(1);
  EXPECT_EQ(session.lines(), std::vector<std::string>{"name A"});
  EXPECT_EQ(session.current(), 1u);
  ASSERT_FALSE(session.append("priority 7"));
  EXPECT_EQ(session.lines(), (std::vector<std::string>{"name A", "priority 7"}));
  EXPECT_EQ(session.stateJson(), test::referenceStates(2, session.lines()).back());
}

TEST(SessionActing, ALineTheWindowCannotTakeIsNotRecorded) {
  Session session(kEdition1);
  session.load("name A\nname B\n");
  session.seek(1);
  const std::string before = session.stateJson();
  struct Refused {
    std::string line, message;
  };
  for (const Refused& r : std::vector<Refused>{
           {"select away 0", "line 2: row 0 is beyond the end of the away list, which has 0 rows"},
           {"tick", "line 2: this edition has no clock (editions 2 to 4 only)"},
           {"ok now", "line 2: ok takes no arguments"},
           {"# note", "line 2: the line holds no command"},
           {"name A\nok", "line 2: a step is one line"},
       }) {
    const auto problem = session.append(r.line);
    ASSERT_TRUE(problem) << r.line;
    EXPECT_EQ(*problem, r.message);
    EXPECT_EQ(session.lines(), (std::vector<std::string>{"name A", "name B"}));
    EXPECT_EQ(session.current(), 1u);
    EXPECT_EQ(session.stateJson(), before);
  }
  // The step after the refused lines still runs as it was loaded.
  session.toEnd();
  EXPECT_EQ(session.form().panel.text(Control::Edit1), "B");
}

}  // namespace
}  // namespace procsim::lab
