// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every verb of procsim-script in one table: its word, the shape of its
// arguments, its usage text, when the window cannot receive it, and what it
// does there. A new verb is one enumerator here and one row in verbs.cpp: the
// parser, script::formatLine and the help read the table (a new shape is a
// case in each of those two). The fuzz target's model of the syntax
// (fuzz/script_line_check.h) is written apart from the table on purpose.

#include <span>
#include <string>
#include <string_view>

namespace procsim::script {

class Driver;
struct Command;

// In the order of the table.
enum class Verb {
  Name,
  Priority,
  Memory,
  Io,
  Device,
  File,
  Ok,
  Select,
  Deselect,
  Popup,
  Delete,
  Change,
  Up,
  Down,
  EndProc,
  RunOs,
  Tick,
  Protocol,
  ProtocolCancel,
  Close,
  Show,
  Stats,
};

// What follows the command word.
enum class Shape {
  None,      // nothing
  Text,      // one space, then TEXT to the end of the line
  File,      // box number, one space, TEXT
  Device,    // box number and entry
  Select,    // list and index
  Deselect,  // list
  Path,      // one space, then a file path to the end of the line
};

struct VerbSpec {
  Verb verb;
  std::string_view word;
  Shape shape;
  std::string_view usage;
  // Why this window cannot receive the event now, or the empty text when it
  // can; nullptr when it always can. A refused event changes nothing.
  std::string (*refusal)(const Driver& driver, const Command& command);
  // Carries the event out through the window's handlers. An exception (a
  // refused protocol write) leaves it as it leaves the handler; the driver
  // prints the error box.
  void (*act)(Driver& driver, const Command& command);
};

// The table, in the order that help texts list it.
std::span<const VerbSpec> verbs();
// The verb written `word`, or nullptr.
const VerbSpec* verbNamed(std::string_view word);
const VerbSpec& verbSpec(Verb verb);

}  // namespace procsim::script
