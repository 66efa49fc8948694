// SPDX-License-Identifier: GPL-3.0-or-later
// GIFT: the questions it can hold (the map as short answer, statistics and
// the divergence line as numerical, reasons as multiple choice), each on
// lines of its own with no blank line inside, a blank line between.
#include "exercise/exports.h"
#include "exercise/markup.h"
#include "exercise/replay.h"
#include "exercise/topics.h"

namespace procsim::exercise {

namespace {

// GIFT's markup characters behind a backslash; a line break as \n, so that
// no text can end a question early.
std::string giftEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (c == '\r') continue;
    if (std::string_view("~=#{}:\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

std::string text(const std::string& s) { return giftEscaped(markupEscaped(s)); }

std::string questionText(const ExerciseSet& set, const Exercise& ex, const Question& q) {
  std::string html = "<p>" + askedUnder(set, q) + ", the script\\:</p><pre>";
  const auto lines = scriptLines(ex.script);
  for (std::size_t i = 0; i < lines.size(); ++i)
    html += std::to_string(i + 1) + "  " + text(lines[i]) + "<br>";
  return html + "</pre><p>" + text(q.text) + "</p>";
}

std::string feedback(const Question& q) {
  std::string out;
  for (const std::string& w : q.why) out += (out.empty() ? "" : " ") + text(w);
  return out.empty() ? "" : "####" + out;
}

}  // namespace

std::string giftText(const ExerciseSet& set) {
  std::string out =
      "$CATEGORY: " +
      giftEscaped("procsim/" + std::string(topicName(set.topic)) + " (" + editionsText(set) + ")") +
      "\n";
  for (const Exercise& ex : set.exercises)
    for (const Question& q : ex.questions) {
      std::string answer;
      switch (q.kind) {
        case Kind::Map:
          answer = "{=" + text(q.answer.get<std::string>()) + feedback(q) + "}";
          break;
        case Kind::Stat:
          if (!q.answer["value"].is_null())
            answer = "{#" + q.answer["value"].dump() + feedback(q) + "}";
          break;
        case Kind::Divergence: answer = "{#" + q.answer["line"].dump() + feedback(q) + "}"; break;
        case Kind::Reason: {
          answer = "{\n";
          const auto right = q.answer["right"].get<std::size_t>();
          for (std::size_t i = 0; i < q.answer["choices"].size(); ++i)
            answer += std::string(i == right ? "=" : "~") +
                      text(q.answer["choices"][i].get<std::string>()) + "\n";
          answer += feedback(q) + (feedback(q).empty() ? "" : "\n") + "}";
          break;
        }
        default: break;
      }
      if (answer.empty()) continue;
      out += "\n::" + giftEscaped(ex.id + " " + q.id) + "::[html]" + questionText(set, ex, q) +
             answer + "\n";
    }
  return out;
}

}  // namespace procsim::exercise
