// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/script_line.h"

#include <limits>
#include <optional>
#include <vector>

#include "core/device_table.h"
#include "core/utf8.h"

namespace procsim::script {

namespace {

// A piece of the user's line for a message: quoted, control characters and
// the quote written as escapes, and cut short so that a huge word cannot flood
// the terminal.
std::string quoted(std::string_view s) {
  // The limit counts characters, not bytes, so text outside ASCII is not cut sooner.
  constexpr std::size_t kShown = 40;
  std::string out = "\"";
  std::size_t chars = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Where char is signed, a UTF-8 byte would be negative: it would pass the test for control
    // characters and give a negative index into kHex.
    const auto c = static_cast<unsigned char>(s[i]);
    // Continuation bytes have the form 10xxxxxx and are not counted, so the cut falls before a
    // whole character. A word of 40 characters is shown in full; the 41st brings the dots.
    if ((c & 0xC0) != 0x80 && chars++ == kShown) {
      out += "...";
      break;
    }
    // A tab becomes \x09 and a quote \x22. The backslash is escaped too, so that a typed "\x09"
    // cannot be mistaken for a tab.
    if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

// Empty words are kept so that badWords can refuse stray spaces: "a  b" gives "a", "" and "b".
// Even an empty text gives one word, so the result is never empty. The words are views into s and
// must not outlive it.
std::vector<std::string_view> splitOnSpaces(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  for (;;) {
    const std::size_t sp = s.find(' ', start);
    words.push_back(
        s.substr(start, sp == std::string_view::npos ? std::string_view::npos : sp - start));
    if (sp == std::string_view::npos) break;
    start = sp + 1;
  }
  return words;
}

// Scripts count boxes from 1, the panel from 0. The whole word must match, so "01" is refused.
std::optional<int> boxOf(std::string_view word) {
  if (word == "1") return 0;
  if (word == "2") return 1;
  if (word == "3") return 2;
  return std::nullopt;
}

std::optional<int> entryOf(std::string_view word) {
  if (word == "blank") return DeviceTable::kBlank;
  if (const int device = DeviceTable::realDeviceOf(word); device >= 0) return device;
  return std::nullopt;
}

std::optional<ListName> listOf(std::string_view word) {
  if (word == "away") return ListName::Away;
  if (word == "available") return ListName::Available;
  if (word == "run") return ListName::Run;
  return std::nullopt;
}

// A plain non-negative decimal: digits only, no sign, no leading zero. A value
// too large for 64 bits saturates; it lies beyond the end of every list anyway.
std::optional<std::uint64_t> indexOf(std::string_view word) {
  // "0" passes, while "00" and "007" are refused, so each number has one spelling.
  if (word.empty() || (word.size() > 1 && word[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // The test comes before the multiplication, which could wrap. At 1844674407370955161 a further
    // 5 gives exactly the maximum, while a 6 saturates. Once there, the value stays at the
    // maximum, but the loop goes on so that a later non-digit is still refused.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return value;
}

std::string usage(const VerbSpec& spec) { return std::string("usage: ") + std::string(spec.usage); }

std::string notABox(std::string_view word) {
  return "device box " + quoted(word) + " is not 1, 2 or 3";
}

// Checks that the argument words have the expected number and no empty one.
std::optional<std::string> badWords(const VerbSpec& spec,
                                    const std::vector<std::string_view>& words,
                                    std::size_t expected) {
  // Checked first, because "select run " has the expected two words and its fault is the empty
  // second one. Calling back() relies on splitOnSpaces returning at least one word.
  if (words.back().empty()) return "unexpected space at the end of the line; " + usage(spec);
  // Comes before the count, so that a double space is reported as such and not as too many
  // arguments.
  for (std::string_view w : words)
    if (w.empty()) return "arguments are separated by single spaces; " + usage(spec);
  if (words.size() < expected) return "missing argument; " + usage(spec);
  if (words.size() > expected) return "too many arguments; " + usage(spec);
  return std::nullopt;
}

}  // namespace

// The reverse of parseLine: it writes the words and numbering that the parser reads, so the two
// must change together.
std::string formatLine(const Command& c) {
  const VerbSpec& spec = verbSpec(c.verb);
  std::string line(spec.word);
  const auto add = [&line](std::string_view word) { line.append(" ").append(word); };
  const auto addText = [&line, &c] {
    // The space is written even for an empty text, because parseLine takes a verb without it as
    // missing its text.
    line += ' ';
    for (char ch : c.text)
      if (ch != '\n' && ch != '\r' && ch != '\0') line += ch;
  };
  switch (spec.shape) {
    case Shape::None: break;
    case Shape::Text:
    case Shape::Path: addText(); break;
    case Shape::File:
      add(std::to_string(c.box + 1));
      addText();
      break;
    case Shape::Device:
      add(std::to_string(c.box + 1));
      // The blank entry has its own word in scripts, the one that entryOf accepts, so it does not
      // go through the device table.
      add(c.entry == DeviceTable::kBlank ? std::string_view("blank") : DeviceTable::text(c.entry));
      break;
    case Shape::Select:
      add(listWord(c.list));
      add(std::to_string(c.index));
      break;
    case Shape::Deselect: add(listWord(c.list)); break;
  }
  return line;
}

// The counterpart of listOf: a list word added or renamed must change in both.
std::string_view listWord(ListName list) {
  switch (list) {
    case ListName::Away: return "away";
    case ListName::Available: return "available";
    case ListName::Run: return "run";
  }
  return "away";
}

ParsedLine parseLine(std::string_view line) {
  // Comes before the UTF-8 check, so a comment may hold any bytes. A first line beginning with
  // "#!" is skipped here as well.
  if (line.empty() || line.front() == '#') return ParsedLine::skip();
  // Must precede the messages below, which quote parts of the line and count characters by their
  // UTF-8 lead bytes.
  if (!isValidUtf8(line)) return ParsedLine::error("the line is not valid UTF-8");

  const std::size_t sp = line.find(' ');
  const std::string_view word = line.substr(0, sp);
  // Tells "name", which lacks its text, from "name " with a trailing space, which gives an empty
  // one.
  const bool hasRest = sp != std::string_view::npos;
  const std::string_view rest = hasRest ? line.substr(sp + 1) : std::string_view{};

  const VerbSpec* spec = verbNamed(word);
  if (!spec) {
    if (word.empty()) return ParsedLine::error("a line begins with its command word, not a space");
    return ParsedLine::error("unknown command " + quoted(word));
  }

  Command c;
  c.verb = spec->verb;
  switch (spec->shape) {
    case Shape::None:
      // A trailing space alone is enough to be refused here.
      if (hasRest) return ParsedLine::error(std::string(spec->word) + " takes no arguments");
      break;

    case Shape::Text:
      if (!hasRest) return ParsedLine::error("missing text; " + usage(*spec));
      // Everything after the first space is taken as it stands, including further spaces.
      c.text = rest;
      break;

    case Shape::File: {
      if (!hasRest) return ParsedLine::error("missing argument; " + usage(*spec));
      // Splits off the box number and nothing more, so "file 2 a b" means box index 1 and the text
      // "a b". This is why the line does not go through splitOnSpaces.
      const std::size_t sp2 = rest.find(' ');
      const std::string_view n = rest.substr(0, sp2);
      const auto box = boxOf(n);
      if (!box) {
        if (n.empty())
          return ParsedLine::error("arguments are separated by single spaces; " + usage(*spec));
        return ParsedLine::error("file-name box " + quoted(n) + " is not 1, 2 or 3");
      }
      // "file 2" is refused, while "file 2 " with a trailing space sets an empty text.
      if (sp2 == std::string_view::npos) return ParsedLine::error("missing text; " + usage(*spec));
      c.box = *box;
      c.text = rest.substr(sp2 + 1);
      break;
    }

    case Shape::Device: {
      if (!hasRest) return ParsedLine::error("missing argument; " + usage(*spec));
      const auto words = splitOnSpaces(rest);
      if (auto bad = badWords(*spec, words, 2)) return ParsedLine::error(*bad);
      const auto box = boxOf(words[0]);
      if (!box) return ParsedLine::error(notABox(words[0]));
      const auto entry = entryOf(words[1]);
      if (!entry)
        return ParsedLine::error(quoted(words[1]) +
                                 " is not a device entry (DISK0, DISK1, TAPE0, TAPE1, PLTTR, "
                                 "PRINT or blank)");
      c.box = *box;
      c.entry = *entry;
      break;
    }

    case Shape::Select:
    case Shape::Deselect: {
      if (!hasRest) return ParsedLine::error("missing argument; " + usage(*spec));
      const auto words = splitOnSpaces(rest);
      // The two verbs differ in the row index, which Select alone takes, so they share the checks
      // of the list word.
      const std::size_t expected = spec->shape == Shape::Select ? 2 : 1;
      if (auto bad = badWords(*spec, words, expected)) return ParsedLine::error(*bad);
      const auto list = listOf(words[0]);
      if (!list)
        return ParsedLine::error(quoted(words[0]) + " is not a list (away, available or run)");
      c.list = *list;
      if (spec->shape == Shape::Select) {
        const auto index = indexOf(words[1]);
        if (!index)
          return ParsedLine::error("row index " + quoted(words[1]) +
                                   " is not a plain non-negative decimal number");
        // Only the spelling has been checked: the parser knows no lists, so the index may lie
        // beyond the end of the one named.
        c.index = *index;
      }
      break;
    }

    case Shape::Path:
      // The save dialog confirms no empty name, and no file name holds a NUL.
      // A CR would end a line of the protocol file, where the path is written.
      if (!hasRest || rest.empty()) return ParsedLine::error("missing path; " + usage(*spec));
      if (rest.find('\0') != std::string_view::npos || rest.find('\r') != std::string_view::npos)
        return ParsedLine::error("a protocol path cannot hold a NUL or CR character");
      // The path may contain spaces, as the rest of the line is not split.
      c.text = rest;
      break;
  }
  return ParsedLine::of(std::move(c));
}

}  // namespace procsim::script
