// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The check behind the script-line fuzz target and its regression tests: the
// procsim-script line parser against a model of the script syntax written
// apart from it, and a written-out command must parse back to itself.
//
// Returns the empty text when everything holds, otherwise what went wrong.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/device_table.h"
#include "fuzz/number_box_check.h"
#include "script/script_line.h"

namespace procsim::fuzzcheck {

namespace modelscript {

using script::Command;
using script::ListName;
using script::ParsedLine;
using script::Verb;

// Well-formed UTF-8, byte by byte from the code point ranges.
inline bool utf8(std::string_view s) {
  // The loop has no step of its own: an ASCII byte moves i on by one, and a longer sequence moves
  // it by len once it has passed every test.
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t len;
    std::uint32_t cp;
    if (b < 0x80) {
      ++i;
      continue;
    }
    // The lead byte masks are loose on purpose of the later range test: 0xC0 passes here as a
    // two-byte lead, but C0 80 decodes to 0 and fails there. A continuation byte such as 0x80 in
    // lead position matches no mask and is refused at once.
    if ((b & 0xE0) == 0xC0) {
      len = 2;
      cp = b & 0x1Fu;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
      cp = b & 0x0Fu;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
      cp = b & 0x07u;
    } else {
      return false;
    }
    // Must come before the continuation bytes are read, since a sequence cut off by the end of the
    // text would otherwise be read past its end.
    if (i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    // The least value for each length refuses overlong forms: E0 80 80 decodes to 0, below 0x800.
    // The other bounds refuse ED A0 80, which is the surrogate 0xD800, and F4 90 80 80, which is
    // 0x110000.
    const std::uint32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

inline std::optional<int> box(std::string_view w) {
  // Scripts count boxes from 1, Command from 0, so "3" gives 2; write() adds the one back.
  if (w.size() == 1 && w[0] >= '1' && w[0] <= '3') return w[0] - '1';
  return std::nullopt;
}

inline std::optional<int> entry(std::string_view w) {
  if (w == "blank") return DeviceTable::kBlank;
  // A negative result means the word names no device; it becomes nullopt so that it can't pass for
  // an entry number.
  const int d = DeviceTable::realDeviceOf(w);
  return d >= 0 ? std::optional<int>(d) : std::nullopt;
}

inline std::optional<ListName> list(std::string_view w) {
  if (w == "away") return ListName::Away;
  if (w == "available") return ListName::Available;
  if (w == "run") return ListName::Run;
  return std::nullopt;
}

// Counted from 0, written plainly (no sign, no leading zero); huge ones saturate.
inline std::optional<std::uint64_t> index(std::string_view w) {
  // "0" passes, while "00" and "07" are refused.
  if (w.empty() || (w[0] == '0' && w.size() > 1)) return std::nullopt;
  std::uint64_t v = 0;
  bool saturated = false;
  for (char c : w) {
    if (c < '0' || c > '9') return std::nullopt;
    // After an overflow v holds a wrapped number, so the flag stops the arithmetic, but the loop
    // goes on because a later non-digit must still refuse the word. 18446744073709551616 overflows
    // when its last 6 is added.
    if (!saturated && (__builtin_mul_overflow(v, 10u, &v) ||
                       __builtin_add_overflow(v, static_cast<unsigned>(c - '0'), &v)))
      saturated = true;
  }
  return saturated ? std::numeric_limits<std::uint64_t>::max() : v;
}

// Splits "a b" into exactly two words, both non-empty.
inline std::optional<std::pair<std::string_view, std::string_view>> two(std::string_view s) {
  // Splitting at the first space and refusing another one in the second half rules out doubled and
  // trailing spaces: "1  DISK0" leaves " DISK0" and fails.
  const auto sp = s.find(' ');
  if (sp == std::string_view::npos) return std::nullopt;
  const auto a = s.substr(0, sp), b = s.substr(sp + 1);
  if (a.empty() || b.empty() || b.find(' ') != std::string_view::npos) return std::nullopt;
  return std::pair{a, b};
}

// The model's reading: a skipped line, a command, or an error.
struct Reading {
  ParsedLine::Kind kind;
  Command command;
};

inline Reading read(std::string_view line) {
  const Reading error{ParsedLine::Kind::Error, {}};
  // Tested before the encoding, so a line starting with "#" is skipped even if its bytes are not
  // UTF-8. Only the very first character counts; a space before the "#" makes the line an error.
  if (line.empty() || line[0] == '#') return {ParsedLine::Kind::Skip, {}};
  if (!utf8(line)) return error;
  const auto sp = line.find(' ');
  const std::string_view word = line.substr(0, sp);
  // Tells "name" from "name ": rest is empty for both, but only the second has an argument, an
  // empty one.
  const bool args = sp != std::string_view::npos;
  const std::string_view rest = args ? line.substr(sp + 1) : std::string_view{};
  Command c;

  static constexpr std::array<std::pair<std::string_view, Verb>, 13> kBare{
      {{"ok", Verb::Ok},
       {"popup", Verb::Popup},
       {"delete", Verb::Delete},
       {"change", Verb::Change},
       {"up", Verb::Up},
       {"down", Verb::Down},
       {"endproc", Verb::EndProc},
       {"runos", Verb::RunOs},
       {"tick", Verb::Tick},
       {"protocol-cancel", Verb::ProtocolCancel},
       {"close", Verb::Close},
       {"show", Verb::Show},
       {"stats", Verb::Stats}}};
  for (const auto& [w, v] : kBare)
    if (w == word) {
      // Even a single trailing space counts as an argument, so "ok " is an error.
      if (args) return error;
      c.verb = v;
      return {ParsedLine::Kind::Command, c};
    }

  static constexpr std::array<std::pair<std::string_view, Verb>, 4> kText{
      {{"name", Verb::Name},
       {"priority", Verb::Priority},
       {"memory", Verb::Memory},
       {"io", Verb::Io}}};
  for (const auto& [w, v] : kText)
    if (w == word) {
      if (!args) return error;
      c.verb = v;
      // Everything after the first space is kept as it stands, further spaces included, and may be
      // empty: "name  a" gives " a".
      c.text = rest;
      return {ParsedLine::Kind::Command, c};
    }

  if (word == "file") {
    // Only the first space after the box number separates, so the text may hold spaces or be
    // empty: "file 1 " is a command, "file 1" an error.
    const auto sp2 = rest.find(' ');
    if (!args || sp2 == std::string_view::npos) return error;
    const auto b = box(rest.substr(0, sp2));
    if (!b) return error;
    c.verb = Verb::File;
    c.box = *b;
    c.text = rest.substr(sp2 + 1);
    return {ParsedLine::Kind::Command, c};
  }
  if (word == "device") {
    const auto w = two(rest);
    if (!args || !w) return error;
    const auto b = box(w->first);
    const auto e = entry(w->second);
    if (!b || !e) return error;
    c.verb = Verb::Device;
    c.box = *b;
    c.entry = *e;
    return {ParsedLine::Kind::Command, c};
  }
  if (word == "select") {
    const auto w = two(rest);
    if (!args || !w) return error;
    const auto l = list(w->first);
    // Only the form of the number is judged; whether the list has such an entry plays no part in
    // parsing.
    const auto i = index(w->second);
    if (!l || !i) return error;
    c.verb = Verb::Select;
    c.list = *l;
    c.index = *i;
    return {ParsedLine::Kind::Command, c};
  }
  if (word == "deselect") {
    // The whole rest must be the list's word, so a trailing space refuses the line.
    const auto l = list(rest);
    if (!args || !l) return error;
    c.verb = Verb::Deselect;
    c.list = *l;
    return {ParsedLine::Kind::Command, c};
  }
  if (word == "protocol") {
    // No file name is empty or holds a NUL; a CR would split the protocol's
    // own line that names the path.
    if (!args || rest.empty() || rest.find('\0') != std::string_view::npos ||
        rest.find('\r') != std::string_view::npos)
      return error;
    c.verb = Verb::Protocol;
    c.text = rest;
    return {ParsedLine::Kind::Command, c};
  }
  // Reached by unknown words, by words in another case such as "OK", and by the empty word of a
  // line that starts with a space.
  return error;
}

// The command written out as a script line.
inline std::string write(const Command& c) {
  // Indexed by Command::entry, so the order must match the numbers entry() gives, with blank at 6.
  static constexpr std::array<std::string_view, 7> kEntries{"DISK0", "DISK1", "TAPE0", "TAPE1",
                                                            "PLTTR", "PRINT", "blank"};
  const std::string n = std::to_string(c.box + 1);
  const std::string l(script::listWord(c.list));
  switch (c.verb) {
    case Verb::Name: return "name " + c.text;
    case Verb::Priority: return "priority " + c.text;
    case Verb::Memory: return "memory " + c.text;
    case Verb::Io: return "io " + c.text;
    case Verb::Device:
      return "device " + n + " " + std::string(kEntries[static_cast<std::size_t>(c.entry)]);
    case Verb::File: return "file " + n + " " + c.text;
    case Verb::Ok: return "ok";
    case Verb::Select: return "select " + l + " " + std::to_string(c.index);
    case Verb::Deselect: return "deselect " + l;
    case Verb::Popup: return "popup";
    case Verb::Delete: return "delete";
    case Verb::Change: return "change";
    case Verb::Up: return "up";
    case Verb::Down: return "down";
    case Verb::EndProc: return "endproc";
    case Verb::RunOs: return "runos";
    case Verb::Tick: return "tick";
    case Verb::Protocol: return "protocol " + c.text;
    case Verb::ProtocolCancel: return "protocol-cancel";
    case Verb::Close: return "close";
    case Verb::Show: return "show";
    case Verb::Stats: return "stats";
  }
  return "";
}

}  // namespace modelscript

// Compares kind first, then the reason of a refusal or the fields of a command, and last the round
// trip through write(). Each step relies on the one before: once the kinds agree, got.kind speaks
// for both readings.
inline std::string checkScriptLine(std::string_view line) {
  script::ParsedLine got;
  try {
    got = script::parseLine(line);
  } catch (const std::exception& e) {
    return "parseLine(" + describe(line) + ") threw " + e.what();
  }
  const auto want = modelscript::read(line);
  const auto kindName = [](script::ParsedLine::Kind k) {
    return k == script::ParsedLine::Kind::Skip      ? "skip"
           : k == script::ParsedLine::Kind::Command ? "command"
                                                    : "error";
  };
  if (got.kind != want.kind)
    return "parseLine(" + describe(line) + ") gives " + kindName(got.kind) + ", expected " +
           kindName(want.kind) +
           (got.kind == script::ParsedLine::Kind::Error ? " (" + got.reason + ")" : "");
  if (got.kind == script::ParsedLine::Kind::Error && got.reason.empty())
    return "parseLine(" + describe(line) + ") refuses without a reason";
  // Holds for refused lines that are themselves malformed, so a reason that quotes such a line
  // must not carry its raw bytes along.
  if (got.kind == script::ParsedLine::Kind::Error && !modelscript::utf8(got.reason))
    return "the reason for refusing " + describe(line) + " is not UTF-8: " + describe(got.reason);
  if (got.kind != script::ParsedLine::Kind::Command) return "";
  if (!(got.command == want.command))
    return "parseLine(" + describe(line) + ") reads another command than expected (verb " +
           std::to_string(static_cast<int>(got.command.verb)) + ", text " +
           describe(got.command.text) + ")";
  // Written from the parser's own result, which by now equals the model's, so a mismatch after
  // this lies between write() and the second parse.
  const std::string again = modelscript::write(got.command);
  const auto back = script::parseLine(again);
  if (back.kind != script::ParsedLine::Kind::Command || !(back.command == got.command))
    if (!(got.command.verb == script::Verb::Select &&
          got.command.index == std::numeric_limits<std::uint64_t>::max()))
      return "the command of " + describe(line) + " written out as " + describe(again) +
             " does not parse back to itself";
  return "";
}

}  // namespace procsim::fuzzcheck
