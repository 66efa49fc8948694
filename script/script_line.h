// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One line of a procsim-script script, parsed into the event it stands for.
// The parser knows the syntax only, from the shapes of the verbs' table;
// whether the event is possible in the current window (a control of the
// edition, a shown box, a row at that index) is the table's precondition.

#include <cstdint>
#include <string>
#include <string_view>

#include "script/verbs.h"

namespace procsim::script {

enum class ListName { Away, Available, Run };

struct Command {
  Verb verb = Verb::Show;
  int box = 0;                     // device, file: box 0 to 2 (written 1 to 3)
  int entry = 0;                   // device: DeviceTable index 0 to 6
  ListName list = ListName::Away;  // select, deselect
  std::uint64_t index = 0;         // select; saturates at the largest value
  std::string text;                // name, priority, memory, io, file: TEXT; protocol: PATH

  bool operator==(const Command&) const = default;
};

struct ParsedLine {
  enum class Kind { Skip, Command, Error };
  Kind kind = Kind::Skip;
  Command command;     // when kind is Command
  std::string reason;  // when kind is Error

  static ParsedLine skip() { return {}; }
  static ParsedLine of(Command c) { return {Kind::Command, std::move(c), {}}; }
  static ParsedLine error(std::string why) { return {Kind::Error, {}, std::move(why)}; }
};

// Parses one line, given without its LF (and without the CR before it).
// Empty lines and comments give Skip; a line that is no well-formed command,
// or whose bytes are not UTF-8, gives Error with a reason for the user.
// Never throws for any input but std::bad_alloc.
ParsedLine parseLine(std::string_view line);

// The line that parseLine() reads as `command`: the verb's word from the
// table, then the arguments in the verb's shape. LF, CR and NUL in a text are
// left out (no line holds them, and the boxes drop them anyway).
std::string formatLine(const Command& command);

// The spelling of a list in scripts and in `show`.
std::string_view listWord(ListName list);

}  // namespace procsim::script
