// SPDX-License-Identifier: GPL-3.0-or-later
// The worksheet and the teacher's key, in markdown that prints well.
#include <algorithm>

#include "exercise/exports.h"
#include "exercise/replay.h"
#include "exercise/topics.h"

namespace procsim::exercise {

namespace {

// Backslash before every character that markdown could read as markup.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    // The backslash belongs to the set itself; one already in the text would otherwise pair with
    // the backslash added for the character after it.
    if (std::string_view("\\`*_[]<>|#~&").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// A fence longer than any run of backticks in the text.
std::string fenceFor(const std::string& text) {
  std::size_t longest = 0, run = 0;
  for (char c : text) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  // Three is the shortest fence markdown accepts. A script with a run of four backticks gets a
  // fence of five, which that run cannot close.
  return std::string(std::max<std::size_t>(3, longest + 1), '`');
}

// Pads the numbers to the width of the last one so that the script's text lines up: among 12
// lines, number 3 gets one space before it.
std::string numbered(const std::string& script) {
  const auto lines = scriptLines(script);
  const std::size_t width = std::to_string(lines.size()).size();
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    // The line goes in unescaped because markdownText() sets the result inside a fence, where
    // added backslashes would show.
    out += std::string(width - n.size(), ' ') + n + "  " + lines[i] + "\n";
  }
  return out;
}

// Gives the space to write in, by kind. A Reason question gets its lettered choices instead, and
// markdownText() prints those in the key as well.
std::string blanks(const Question& q) {
  switch (q.kind) {
    case Kind::Lists: return "   Run: ________  Available: ________  Away: ________\n";
    case Kind::Waits: return "   Waits: ________\n";
    case Kind::Reason: {
      std::string out;
      // The index into these letters is held at 25, so a longer list of choices cannot read past
      // z; answerText() uses the same cap, which keeps its letter equal to the one printed here.
      const char letter[] = "abcdefghijklmnopqrstuvwxyz";
      std::size_t i = 0;
      for (const Json& c : q.answer["choices"])
        out += std::string("   ") + letter[std::min<std::size_t>(i++, 25)] + ") " +
               escaped(c.get<std::string>()) + "\n";
      return out;
    }
    default: return "   Answer: ________\n";
  }
}

}  // namespace

// One loop makes both documents, so scripts and question numbers agree between them; the worksheet
// leaves a question after its blanks, the key goes on to the answer and the reasons.
std::string markdownText(const ExerciseSet& set, bool withKey) {
  std::string out = "# " + std::string(withKey ? "Key" : "Exercises") + ": " +
                    std::string(topicName(set.topic)) + ", " + editionsText(set) + ", seed " +
                    std::to_string(set.seed) + "\n";
  for (const Exercise& ex : set.exercises) {
    out += "\n## Exercise " + escaped(ex.id) + "\n\n";
    out += "The script, in " + editionsText(set) + ":\n\n";
    const std::string fence = fenceFor(ex.script);
    out += fence + "text\n" + numbered(ex.script) + fence + "\n\n";
    // Numbering starts again at 1 in each exercise.
    std::size_t n = 0;
    for (const Question& q : ex.questions) {
      out += std::to_string(++n) + ". " + escaped(q.text) + "\n";
      if (!withKey) {
        out += "\n" + blanks(q) + "\n";
        continue;
      }
      // The answer names the right choice by letter, so the key has to show the choices too.
      if (q.kind == Kind::Reason) out += "\n" + blanks(q);
      out += "\n   **Answer:** " + escaped(answerText(q)) + "\n";
      if (!q.why.empty()) {
        out += "\n   Why:\n";
        for (const std::string& w : q.why) out += "   - " + escaped(w) + "\n";
      }
      out += "\n";
    }
  }
  return out;
}

std::string editionsText(const ExerciseSet& set) {
  if (set.editions.size() == 1) return "edition " + std::to_string(set.editions.front());
  // Reads two entries, so a set whose size is not 1 must hold at least two editions.
  return "editions " + std::to_string(set.editions[0]) + " and " + std::to_string(set.editions[1]);
}

std::string askedUnder(const ExerciseSet& set, const Question& q) {
  if (q.edition != 0) return "Edition " + std::to_string(q.edition);
  std::string text = editionsText(set);
  // Both forms of editionsText() begin with a lower-case e, so this only capitalises the word for
  // the start of a sentence.
  text[0] = 'E';
  return text;
}

std::string listText(const Json& names) {
  std::string out;
  for (const Json& n : names) out += (out.empty() ? "" : ", ") + n.get<std::string>();
  return out.empty() ? "-" : out;
}

std::string answerText(const Question& q) {
  const Json& a = q.answer;
  switch (q.kind) {
    case Kind::Lists:
      return "run " + (a["run"].is_null() ? std::string("-") : a["run"].get<std::string>()) +
             "; available " + listText(a["available"]) + "; away " + listText(a["away"]);
    case Kind::Map: return a.get<std::string>();
    case Kind::Waits: {
      std::string out;
      for (const auto& [name, devices] : a.items())
        out += (out.empty() ? "" : "; ") + name + ": " + listText(devices);
      return out.empty() ? "-" : out;
    }
    // A null value is a statistic without a number so far; dump() would print it as the word null.
    case Kind::Stat: return a["value"].is_null() ? "none yet" : a["value"].dump();
    case Kind::Reason: {
      // An index of 1 gives "b) " and the text of the second choice.
      const auto right = a["right"].get<std::size_t>();
      return std::string(1, static_cast<char>('a' + std::min<std::size_t>(right, 25))) + ") " +
             a["choices"][right].get<std::string>();
    }
    case Kind::Divergence: return "line " + a["line"].dump();
  }
  return "";
}

}  // namespace procsim::exercise
