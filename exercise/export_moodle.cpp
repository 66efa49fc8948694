// SPDX-License-Identifier: GPL-3.0-or-later
// Moodle XML: lists and waits as Cloze (a blank per list, or per waiting
// process), the map as short answer, statistics and the divergence line as
// numerical, reasons as multiple choice; one category per topic.
#include <algorithm>

#include "exercise/credit.h"
#include "exercise/exports.h"
#include "exercise/markup.h"
#include "exercise/replay.h"
#include "exercise/topics.h"

namespace procsim::exercise {

namespace {

// HTML inside CDATA; a "]]>" of the text is split across two sections.
std::string cdata(const std::string& html) {
  std::string out = "<![CDATA[";
  for (std::size_t i = 0; i < html.size(); ++i) {
    // Near the end compare() takes just the characters that are left, so reaching past the end
    // does no harm and cannot match.
    if (html.compare(i, 3, "]]>") == 0) {
      // The first section ends after "]]" and the next begins with ">", so neither holds the end
      // mark, and a parser that joins the two gets the text back.
      out += "]]]]><![CDATA[>";
      // Together with the loop's own step this passes all three characters.
      i += 2;
    } else {
      out += html[i];
    }
  }
  return out + "]]>";
}

// An answer inside a Cloze blank: its markup characters behind a backslash.
std::string clozeEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string_view("}#~/\"\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  // Runs after the backslashes are in. The other way round, the loop would also see the characters
  // that this call puts in, and could set backslashes within them.
  return markupEscaped(out);
}

// Escapes each piece of text by itself, because the result is HTML that head() puts into CDATA
// without escaping it again.
std::string scriptHtml(const ExerciseSet& set, const Exercise& ex, const Question& q) {
  std::string html = "<p>" + askedUnder(set, q) + ", the script:</p><pre>";
  const auto lines = scriptLines(ex.script);
  for (std::size_t i = 0; i < lines.size(); ++i)
    html += std::to_string(i + 1) + "  " + markupEscaped(lines[i]) + "\n";
  return html + "</pre><p>" + markupEscaped(q.text) + "</p>";
}

std::string whyHtml(const Question& q) {
  std::string html;
  for (const std::string& w : q.why) html += "<p>" + markupEscaped(w) + "</p>";
  return html;
}

std::string joined(const std::vector<std::string>& names, const std::string& sep) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : sep) + n;
  return out;
}

// A case-sensitive short-answer blank: every listed answer right, with both
// ways of separating names; `partial` adds answers worth less.
std::string blank(const std::vector<std::vector<std::string>>& right,
                  const std::vector<std::pair<std::vector<std::string>, std::string>>& partial) {
  // Texts written so far, so that none appears twice: a single name reads the same with either
  // separator, and an empty list is "-" both times.
  std::vector<std::string> seen;
  // The 1 is the blank's weight. It is the same for all blanks, so run, available and away count a
  // third each, as in listsCredit().
  std::string out = "{1:SHORTANSWER_C:";
  const auto add = [&](const std::vector<std::string>& names, const std::string& fraction) {
    for (const std::string& sep : {std::string(", "), std::string(",")}) {
      const std::string text = names.empty() ? "-" : joined(names, sep);
      if (std::find(seen.begin(), seen.end(), text) != seen.end()) continue;
      seen.push_back(text);
      // For the names A and B this writes "=A, B" and then "~=A,B"; the tilde parts the answers,
      // so the first goes without one.
      out += (seen.size() == 1 ? "" : "~") + fraction + clozeEscaped(text);
    }
  };
  // Right answers go first, so that `seen` turns away a partial entry with the same text and the
  // full mark stands.
  for (const auto& r : right) add(r, "=");
  for (const auto& [names, fraction] : partial) add(names, "%" + fraction + "%");
  return out + "}";
}

// Every order of a set of up to four names.
std::vector<std::vector<std::string>> orders(std::vector<std::string> names) {
  std::vector<std::vector<std::string>> out;
  // Four names already make 24 orders, and blank() writes each with two separators, 48 answers in
  // all; a longer set comes back in its given order alone.
  if (names.size() > 4) return {names};
  // Indexes are permuted instead of the names, since next_permutation() goes through all orders
  // only from an ascending start, and the names may arrive unsorted.
  std::vector<std::size_t> idx(names.size());
  for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  // The body runs at least once, so an empty set gives one empty order, which blank() writes as
  // "-".
  do {
    std::vector<std::string> o;
    for (std::size_t i : idx) o.push_back(names[i]);
    out.push_back(o);
  } while (std::next_permutation(idx.begin(), idx.end()));
  return out;
}

// The set's shares: each set missing one name (any order) of a key of two
// or three names earns its part, as the grader gives it.
std::vector<std::pair<std::vector<std::string>, std::string>> shares(
    const std::vector<std::string>& key) {
  std::vector<std::pair<std::vector<std::string>, std::string>> out;
  // With one name in the key, leaving it out is the empty answer, which earns nothing.
  if (key.size() < 2 || key.size() > 3) return out;
  // These are setShare()'s results as percentages: one name of two is 1/2, two of three are 2/3.
  const std::string fraction = key.size() == 2 ? "50" : "66.66667";
  // For the key A B C the first pass leaves B C in two orders; the three passes make six entries.
  for (std::size_t skip = 0; skip < key.size(); ++skip) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < key.size(); ++i)
      if (i != skip) rest.push_back(key[i]);
    for (const auto& o : orders(rest)) out.emplace_back(o, fraction);
  }
  return out;
}

// question() calls this for Lists and Waits only, so the else branch can take the answer as an
// object from process names to device lists.
std::string clozeBody(const Question& q) {
  const Json& a = q.answer;
  std::string html = "<p>Write names separated by commas, and - for none.</p>";
  if (q.kind == Kind::Lists) {
    // No running process becomes an empty list, for which blank() expects "-".
    const std::vector<std::string> run =
        a["run"].is_null() ? std::vector<std::string>{} : std::vector{a["run"].get<std::string>()};
    html += "<p>Run: " + blank({run}, {}) + "</p>";
    // Order counts here, so the key's own order is the one right answer, where the away blank
    // takes several.
    html += "<p>Available, in order: " + blank({namesOf(a["available"])}, {}) + "</p>";
    html +=
        "<p>Away, in any order: " + blank(orders(namesOf(a["away"])), shares(namesOf(a["away"]))) +
        "</p>";
  } else {
    for (const auto& [name, devices] : a.items())
      html += "<p>" + markupEscaped(name) + ": " +
              blank(orders(namesOf(devices)), shares(namesOf(devices))) + "</p>";
  }
  return html;
}

// Builds the name, feedback and question text once for all kinds, then lets the kind choose the
// answer part. An empty result means no question, and moodleText() can append it without effect.
std::string question(const ExerciseSet& set, const Exercise& ex, const Question& q) {
  const std::string name =
      "  <name><text>" + markupEscaped(ex.id + " " + q.id) + "</text></name>\n";
  const std::string feedback = "  <generalfeedback format=\"html\"><text>" + cdata(whyHtml(q)) +
                               "</text></generalfeedback>\n";
  const std::string text = scriptHtml(set, ex, q);
  // Leaves the question element open: each kind adds its own fields and then the closing tag.
  const auto head = [&](const char* type, const std::string& body) {
    return std::string("<question type=\"") + type + "\">\n" + name +
           "  <questiontext format=\"html\"><text>" + cdata(body) + "</text></questiontext>\n" +
           feedback + "  <defaultgrade>1</defaultgrade>\n";
  };
  const auto numerical = [&](const Json& value) {
    return head("numerical", text) + "  <answer fraction=\"100\"><text>" + value.dump() +
           "</text><tolerance>0</tolerance></answer>\n</question>\n";
  };
  switch (q.kind) {
    case Kind::Lists:
    // Cloze blanks are part of the question text, so they are joined to the body here instead of
    // following it as answer elements.
    case Kind::Waits: return head("cloze", text + clozeBody(q)) + "</question>\n";
    case Kind::Map:
      // A usecase of 1 compares with regard to case, as SHORTANSWER_C does in the blanks. The
      // answer stands outside CDATA and so needs the markup escaping.
      return head("shortanswer", text) +
             "  <usecase>1</usecase>\n  <answer fraction=\"100\"><text>" +
             markupEscaped(q.answer.get<std::string>()) + "</text></answer>\n</question>\n";
    // A statistic without a value has no number to check an answer against, so it yields no
    // question.
    case Kind::Stat: return q.answer["value"].is_null() ? "" : numerical(q.answer["value"]);
    case Kind::Divergence: return numerical(q.answer["line"]);
    case Kind::Reason: {
      std::string out = head("multichoice", text) +
                        "  <single>true</single>\n  <shuffleanswers>1</shuffleanswers>\n"
                        "  <answernumbering>abc</answernumbering>\n";
      // The right choice is marked by its index in the stored order; the fraction stays with its
      // answer when Moodle shuffles them.
      const auto right = q.answer["right"].get<std::size_t>();
      for (std::size_t i = 0; i < q.answer["choices"].size(); ++i)
        out += std::string("  <answer fraction=\"") + (i == right ? "100" : "0") +
               "\" format=\"html\"><text>" +
               cdata(markupEscaped(q.answer["choices"][i].get<std::string>())) +
               "</text></answer>\n";
      return out + "</question>\n";
    }
  }
  return "";
}

}  // namespace

std::string moodleText(const ExerciseSet& set) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
  // The category entry must come before the questions, since Moodle files those that follow it in
  // the import under that category.
  out += "<question type=\"category\">\n  <category><text>" +
         markupEscaped("$course$/top/procsim/" + std::string(topicName(set.topic)) + " (" +
                       editionsText(set) + ")") +
         "</text></category>\n</question>\n";
  for (const Exercise& ex : set.exercises)
    for (const Question& q : ex.questions) out += question(set, ex, q);
  return out + "</quiz>\n";
}

}  // namespace procsim::exercise
