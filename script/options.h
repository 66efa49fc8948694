// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command-line options of procsim's programs, read from one table each:
// `--name VALUE` or `--name=VALUE` for an option with a value, `--name` for a
// flag, each at most once; `--` ends the options; `--help` asks for the help;
// at most one SCRIPT besides. The help's option lines come from the same
// table. A script's first line may name the edition it was written for, in
// the same words: "#! --edition 3".

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/edition.h"

namespace procsim::script {

struct OptionSpec {
  std::string_view name;   // "--edition"
  std::string_view value;  // the value's placeholder in the help ("N"); empty for a flag
  // What it does, for the help; a line break goes on under the first line.
  std::string_view help;
  bool required = false;  // the usage line shows it without brackets
};

struct GivenOptions {
  bool help = false;                         // --help came before any fault
  std::map<std::string, std::string> given;  // by name; a flag's value is empty
  std::optional<std::string> script;

  bool has(std::string_view name) const { return given.contains(std::string(name)); }
  // A copy of the option's value: a view of it must not outlive the copy.
  std::optional<std::string> value(std::string_view name) const;
};

// Reads the arguments after the program's name. Returns none on a fault and
// sets `error` to a message for the user (without the program's name): an
// unknown option, one given twice, a value missing (also where the next
// argument is another option of the table), a value given to a flag, a
// second script, or a required option left out.
std::optional<GivenOptions> readOptions(std::span<const OptionSpec> table,
                                        const std::vector<std::string>& args, std::string& error);

// The options in a usage line: " --edition N [--date TEXT] [--trace]".
std::string usageOptions(std::span<const OptionSpec> table);
// The option lines of a help text, --help's last: two spaces, the option and
// its value, then its help from column `column` on.
std::string optionLines(std::span<const OptionSpec> table, std::size_t column);

// The edition that a --edition value names ("1" to "4"), or nullptr; and the
// message for a value that names none.
const Edition* editionNamed(std::string_view value);
std::string badEdition(std::string_view value);

// The edition that the first line of a script's text asks for ("#! --edition
// 3", with other options beside it or not). None where the line does not
// begin with "#!" or names no edition; `problem` says why a line that names
// one names none of the four ("line 1: bad edition ...").
struct EditionLine {
  const Edition* edition = nullptr;
  std::string problem;
};
EditionLine editionOf(std::string_view text);

}  // namespace procsim::script
