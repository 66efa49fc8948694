// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/options.h"

namespace procsim::script {

namespace {

// Names match in full, so an abbreviation such as "--ed" is unknown. The pointer returned points
// into the table and lives as long as it does.
const OptionSpec* optionNamed(std::span<const OptionSpec> table, std::string_view name) {
  for (const OptionSpec& o : table)
    if (o.name == name) return &o;
  return nullptr;
}

// Whether `arg` is itself an option that the table knows, which cannot be the
// value of the one before it (a value that looks so is given as --name=VALUE).
bool isOptionWord(std::span<const OptionSpec> table, std::string_view arg) {
  // --help is handled by the reader itself and has no row in the table, so it needs its own test.
  if (arg == "--help") return true;
  // Cutting at "=" makes "--date=x" count as an option too. A word such as "-5" is not in the
  // table and can therefore be a value.
  return optionNamed(table, arg.substr(0, arg.find('='))) != nullptr;
}

std::string formOf(const OptionSpec& o) {
  return std::string(o.name) + (o.value.empty() ? "" : " ") + std::string(o.value);
}

std::string quotedName(std::string_view name) { return "'" + std::string(name) + "'"; }

}  // namespace

// None means that the option was not given; an empty string means a flag, or a value given as
// empty, as in "--date=".
std::optional<std::string> GivenOptions::value(std::string_view name) const {
  const auto it = given.find(std::string(name));
  if (it == given.end()) return std::nullopt;
  return it->second;
}

std::optional<GivenOptions> readOptions(std::span<const OptionSpec> table,
                                        const std::vector<std::string>& args, std::string& error) {
  GivenOptions out;
  const auto fault = [&error](std::string message) -> std::optional<GivenOptions> {
    error = std::move(message);
    return std::nullopt;
  };
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Returns at once: later arguments are not read and required options are not checked, but a
    // fault in an earlier argument has already won.
    if (!optionsEnded && arg == "--help") {
      out.help = true;
      return out;
    }
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    // A lone "-" is too short to be an option and falls through to become the script name.
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      const std::size_t eq = arg.find('=');
      const std::string_view name = arg.substr(0, eq);
      const OptionSpec* option = optionNamed(table, name);
      if (!option) return fault("unknown option '" + std::string(arg) + "'");
      // Tests for the "=" and not for text after it, so "--trace=" is refused as well.
      if (option->value.empty() && eq != std::string_view::npos)
        return fault("option " + quotedName(name) + " takes no value");
      if (out.has(name)) return fault("option " + quotedName(name) + " given twice");
      std::string value;
      if (option->value.empty()) {
        // a flag
      } else if (eq != std::string_view::npos) {
        // Splits at the first "=", so "--date=a=b" gives the value "a=b".
        value = arg.substr(eq + 1);
      } else {
        if (i + 1 >= args.size() || isOptionWord(table, args[i + 1]))
          return fault("option " + quotedName(name) + " needs a value");
        // Advancing i consumes the value, so the loop does not read it again as an argument.
        value = args[++i];
      }
      out.given.emplace(std::string(name), std::move(value));
      continue;
    }
    if (out.script) return fault("more than one script given");
    out.script = std::string(arg);
  }
  // Runs after all arguments are read, so their order does not matter; the first missing option in
  // table order is reported.
  for (const OptionSpec& o : table)
    if (o.required && !out.has(o.name)) return fault("missing option '" + formOf(o) + "'");
  return out;
}

std::string usageOptions(std::span<const OptionSpec> table) {
  std::string usage;
  for (const OptionSpec& o : table) usage += o.required ? " " + formOf(o) : " [" + formOf(o) + "]";
  return usage;
}

std::string optionLines(std::span<const OptionSpec> table, std::size_t column) {
  std::string text;
  const auto line = [&](const std::string& form, std::string_view help) {
    const std::size_t used = 2 + form.size();
    // A form that reaches the help column still gets one space, so it never runs into its help
    // text.
    text += "  " + form + std::string(used < column ? column - used : 1, ' ');
    for (std::size_t start = 0;;) {
      const std::size_t lf = help.find('\n', start);
      text += help.substr(start, lf == std::string_view::npos ? lf : lf - start);
      text += '\n';
      if (lf == std::string_view::npos) break;
      text += std::string(column, ' ');
      start = lf + 1;
    }
  };
  for (const OptionSpec& o : table) line(formOf(o), o.help);
  line("--help", "print this help and exit");
  return text;
}

const Edition* editionNamed(std::string_view value) {
  // The length test rejects "", "01" and "10" before the one character is turned into a number:
  // "3" gives 3.
  return value.size() == 1 ? editionByNumber(value[0] - '0') : nullptr;
}

std::string badEdition(std::string_view value) {
  return "bad edition '" + std::string(value) + "': it must be 1, 2, 3 or 4";
}

EditionLine editionOf(std::string_view text) {
  const std::string_view first = text.substr(0, text.find('\n'));
  if (!first.starts_with("#!")) return {};
  std::vector<std::string_view> words;
  for (std::size_t at = 2; at < first.size();) {
    // Without the min, a last word would leave end at npos and end + 1 would wrap to 0. For "#!
    // --edition 3" the words are cut at 3 to 12 and 13 to 14; the space at 2 gives an empty piece,
    // which is dropped. Counting CR as a separator keeps it out of the last word.
    const std::size_t end = std::min(first.find_first_of(" \t\r", at), first.size());
    if (end > at) words.push_back(first.substr(at, end - at));
    at = end + 1;
  }
  // The first mention of --edition decides: the loop returns there with an edition or a problem,
  // and other words are passed over.
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Stays empty when --edition is the last word, which is how a missing value is told from a bad
    // one below.
    std::optional<std::string_view> value;
    if (words[i] == "--edition" && i + 1 < words.size())
      value = words[i + 1];
    else if (words[i].starts_with("--edition="))
      value = words[i].substr(10);
    else if (words[i] != "--edition")
      continue;
    if (const Edition* edition = value ? editionNamed(*value) : nullptr) return {edition, {}};
    return {nullptr, "line 1: " + (value ? badEdition(*value)
                                         : std::string("option '--edition' needs a value"))};
  }
  return {};
}

}  // namespace procsim::script
