// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/generator.h"

#include <memory>

#include "exercise/replay.h"
#include "exercise/rng.h"
#include "exercise/topics.h"

namespace procsim::exercise {

namespace {

// A topic's condition holds for some script within a few draws; this many
// failures in a row means the recipe cannot meet it, a fault of ours.
constexpr int kMaxDraws = 10000;

// The lines where a question reads well: after an event, not halfway
// through typing a descriptor.
bool isEventLine(const std::string& text) {
  return text == "ok" || text == "tick" || text == "endproc" || text == "runos";
}

// The edition whose controls a script may use: for a pair, the one with fewer.
const Edition& writerEdition(const std::vector<int>& editions) {
  // Needs at least one edition, since front() of an empty vector is undefined. For {3, 2} the
  // result is edition 2.
  int lowest = editions.front();
  for (int e : editions) lowest = std::min(lowest, e);
  return *editionByNumber(lowest);
}

// Keeps the first `lines` lines with their newlines: for "a\nb\nc\n" and 2, `at` stops at 4 and
// "a\nb\n" is returned. A script with fewer newlines than that comes back whole.
std::string cutAfter(const std::string& script, std::uint64_t lines) {
  std::size_t at = 0;
  for (std::uint64_t k = 0; k < lines && at != std::string::npos; ++k) {
    at = script.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? script : script.substr(0, at);
}

std::vector<std::unique_ptr<Replay>> replaysOf(const std::vector<int>& editions,
                                               const std::string& script);
Replays view(const std::vector<std::unique_ptr<Replay>>& rs);

// One rng serves all draws, picks and questions in turn, so adding, dropping or reordering a call
// that uses it changes what a given seed yields.
Exercise makeExercise(const MakeOptions& o, std::uint64_t number) {
  const TopicSpec& spec = topicSpec(o.topic);
  // A missing second edition counts as 0, so that edition 2 alone and the pair 2,3 start from
  // different values.
  const auto edition = [&](std::size_t i) {
    return i < o.editions.size() ? static_cast<std::uint64_t>(o.editions[i]) : 0;
  };
  Rng rng =
      Rng::forValues({o.seed, static_cast<std::uint64_t>(o.topic), number, edition(0), edition(1)});
  const Edition& writer = writerEdition(o.editions);

  for (int draw = 0; draw < kMaxDraws; ++draw) {
    const auto script = drawScript(spec.recipe, writer, rng);
    if (!script) continue;
    const auto drawn = replaysOf(o.editions, *script);
    std::vector<std::uint64_t> eligible;
    // Lines count from 1. The first edition's replay supplies the text, as all replays run the
    // same script.
    for (std::uint64_t line = 1; line <= drawn.front()->lineCount(); ++line)
      if (isEventLine(drawn.front()->text(line)) && conditionHolds(o.topic, view(drawn), line))
        eligible.push_back(line);
    if (eligible.empty()) continue;
    const std::uint64_t line = rng.pick(eligible);
    // A line or two beyond the asked one, as a worksheet often has.
    const std::uint64_t lines =
        std::min<std::uint64_t>(drawn.front()->lineCount(), line + rng.below(3));
    const std::string cut = cutAfter(*script, lines);
    // Replayed on the cut text, so that the questions and their keys come from exactly the script
    // the exercise holds.
    const auto rs = replaysOf(o.editions, cut);
    auto questions = topicQuestions(o.topic, view(rs), line, rng);
    // The questions may still be declined where the condition held; then a whole new script is
    // drawn.
    if (!questions) continue;
    Exercise ex;
    // For seed 7 and number 2 the id ends in "-7-2". The editions are no part of it.
    ex.id = std::string(topicName(o.topic)) + "-" + std::to_string(o.seed) + "-" +
            std::to_string(number);
    ex.script = cut;
    ex.lines = lines;
    ex.questions = std::move(*questions);
    return ex;
  }
  throw std::runtime_error("no script of topic '" + std::string(topicName(o.topic)) +
                           "' met its condition");
}

std::vector<std::unique_ptr<Replay>> replaysOf(const std::vector<int>& editions,
                                               const std::string& script) {
  std::vector<std::unique_ptr<Replay>> rs;
  // Keeps the order of `editions`, so front() is the first edition named. Each number must be a
  // known one, as the lookup is dereferenced unchecked.
  for (int e : editions) rs.push_back(std::make_unique<Replay>(*editionByNumber(e), script));
  return rs;
}

// The unique_ptrs stay the owners: `rs` must outlive the view.
Replays view(const std::vector<std::unique_ptr<Replay>>& rs) {
  Replays v;
  for (const auto& r : rs) v.push_back(r.get());
  return v;
}

}  // namespace

std::optional<ExerciseSet> askAbout(const MakeOptions& o, const std::string& script) {
  Rng rng = Rng::forValues({o.seed, static_cast<std::uint64_t>(o.topic), 0});
  const auto rs = replaysOf(o.editions, script);
  // Goes from the last line up. The counter is unsigned, so the loop ends at 0, before it could
  // wrap.
  for (std::uint64_t line = rs.front()->lineCount(); line >= 1; --line) {
    const std::string& text = rs.front()->text(line);
    // Blank, comment and refused lines are passed over, the last as the first edition judges them.
    // Unlike drawn scripts, any other line will do, not just an event.
    if (text.empty() || text[0] == '#' || rs.front()->refused(line)) continue;
    if (!conditionHolds(o.topic, view(rs), line)) continue;
    auto questions = topicQuestions(o.topic, view(rs), line, rng);
    if (!questions) continue;
    ExerciseSet set;
    set.program = programText();
    set.editions = o.editions;
    set.topic = o.topic;
    set.seed = o.seed;
    Exercise ex;
    ex.id = std::string(topicName(o.topic)) + "-script";
    // Kept whole, even where the questions are about an earlier line.
    ex.script = script;
    ex.lines = rs.front()->lineCount();
    ex.questions = std::move(*questions);
    set.exercises.push_back(std::move(ex));
    return set;
  }
  return std::nullopt;
}

std::string programText() { return PROCSIM_EXERCISE_PROGRAM; }

ExerciseSet makeSet(const MakeOptions& o) {
  ExerciseSet set;
  set.program = programText();
  set.editions = o.editions;
  set.topic = o.topic;
  set.seed = o.seed;
  // Each exercise seeds its own rng from its number, so a set of 3 and a set of 5 with the same
  // options share their first three exercises.
  for (std::uint64_t k = 1; k <= o.count; ++k) set.exercises.push_back(makeExercise(o, k));
  return set;
}

}  // namespace procsim::exercise
