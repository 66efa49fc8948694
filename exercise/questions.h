// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The question kinds: each reads its answer from a replay of the script at
// the asked line, and the reasons that decide it from the replay's trace.
// A builder gives nothing where its kind has no sound question there (no
// live process, too few distinct reasons for the choices, ...).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "exercise/exercise.h"
#include "exercise/replay.h"
#include "exercise/rng.h"

namespace procsim::exercise {

// What the questions read of a replay.
std::map<std::string, std::vector<std::string>> waitsAt(const Snapshot& s);
Json listsJson(const Lists& lists);
// The last trace line about process `id` on or before `line`, or nullptr.
const TraceRecord* lastAbout(const Replay& r, std::uint64_t id, std::uint64_t line);
// The same for every process at once, by arrival number: a long script's
// trace read once, not once for every process asked about.
using LastAbout = std::unordered_map<std::uint64_t, const TraceRecord*>;
LastAbout lastAboutEach(const Replay& r, std::uint64_t line);
// The arrival number of the process named `name` after `line`, or 0.
std::uint64_t idOf(const Replay& r, const std::string& name, std::uint64_t line);
// Which list holds `name` after the line: "run", "available", "away", or "".
std::string placeOf(const Snapshot& s, const std::string& name);
// The first line after which the two replays' lists differ, or nothing.
std::optional<std::uint64_t> divergence(const Replay& a, const Replay& b);

// A process, and a statistic of it, that a question may be about; empty
// for the builder's own choice.
struct Subject {
  std::string process;
  std::string member;
};

std::optional<Question> listsQuestion(const Replay& r, std::uint64_t line, bool namesEdition);
std::optional<Question> mapQuestion(const Replay& r, std::uint64_t line);
std::optional<Question> waitsQuestion(const Replay& r, std::uint64_t line);
std::optional<Question> statQuestion(const Replay& r, std::uint64_t line, Rng& rng,
                                     const Subject& subject);
std::optional<Question> reasonQuestion(const Replay& r, std::uint64_t line, Rng& rng,
                                       const std::string& process);
std::optional<Question> divergenceQuestion(const Replay& a, const Replay& b);

// A statistic's value after the line: a number, or null (turnaround while it lives).
Json statValue(const ProcessStatistics& s, const std::string& member);
// What a stat answer says, as a sentence: "After line 12, B has been put on
// the processor twice."
std::string statSentence(const Json& answer, std::uint64_t line);
// The statistics members a question may ask.
const std::vector<std::string>& statMembers();

}  // namespace procsim::exercise
