// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/typed_answer.h"

#include <charconv>

namespace procsim::exercise {

namespace {

// Turns what was typed into boxes into the JSON form of an answer. typedAnswer picks the reading
// by the question's kind, and typedLists takes three boxes at once; both return nothing for blank
// input, so that an unanswered question differs from "-", which means none. Blanks and tabs around
// names, numbers and texts are dropped.
std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// "C, D" as ["C", "D"]; "-" or nothing as [].
Json namesOf(const std::string& text) {
  Json names = Json::array();
  const std::string t = trimmed(text);
  if (t.empty() || t == "-") return names;
  std::size_t start = 0;
  while (true) {
    const auto comma = t.find(',', start);
    // Without a comma the length runs past the end and substr cuts it there. "C,, D" gives ["C",
    // "D"].
    const std::string name = trimmed(t.substr(start, comma - start));
    if (!name.empty()) names.push_back(name);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return names;
}

std::optional<long long> numberOf(const std::string& text) {
  const std::string t = trimmed(text);
  long long v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text must be a number: "12" passes, while "12a", "+5" and a value too large for long
  // long do not.
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return v;
}

}  // namespace

std::optional<Json> typedLists(const TypedLists& typed) {
  if (trimmed(typed.run).empty() && trimmed(typed.available).empty() && trimmed(typed.away).empty())
    return std::nullopt;
  Json a = Json::object();
  const Json run = namesOf(typed.run);
  // Only the first name in the box counts; "-" gives null.
  a["run"] = run.empty() ? Json(nullptr) : run[0];
  a["available"] = namesOf(typed.available);
  a["away"] = namesOf(typed.away);
  return a;
}

std::optional<Json> typedAnswer(Kind kind, const std::string& text) {
  const std::string t = trimmed(text);
  if (t.empty()) return std::nullopt;
  switch (kind) {
    case Kind::Map: return Json(t);
    case Kind::Waits: {
      Json a = Json::object();
      if (t == "-") return a;
      std::size_t start = 0;
      // "A: DISK0; B" gives {"A": ["DISK0"], "B": []}; a repeated name replaces the earlier entry.
      while (start <= t.size()) {
        const auto semicolon = t.find(';', start);
        const std::string part = t.substr(start, semicolon - start);
        if (const auto colon = part.find(':'); colon != std::string::npos)
          a[trimmed(part.substr(0, colon))] = namesOf(part.substr(colon + 1));
        else if (!trimmed(part).empty())
          a[trimmed(part)] = Json::array();
        if (semicolon == std::string::npos) break;
        start = semicolon + 1;
      }
      return a;
    }
    case Kind::Stat:
    case Kind::Divergence:
    case Kind::Reason:
      if (const auto v = numberOf(t)) return Json(*v);
      return std::nullopt;
    case Kind::Lists: return typedLists({t, "", ""});
  }
  return std::nullopt;
}

}  // namespace procsim::exercise
