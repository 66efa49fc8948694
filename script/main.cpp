// SPDX-License-Identifier: GPL-3.0-or-later
// procsim-script: runs the logic of one edition's window from a script of user
// events and prints what the window would show.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/edition.h"
#include "editor/form.h"
#include "script/script_runner.h"
#include "script/verbs.h"
#include "trace/glossary.h"

namespace {

using namespace procsim;
using namespace procsim::script;

// The options' values as given; each at most once.
struct Options {
  std::optional<std::string> edition, date, time;
  bool trace = false;
  bool glossary = false;
};

// An option with a value (target) or without one (flag).
struct Option {
  std::string_view name;
  std::string_view value;  // the value's placeholder in the help; empty for a flag
  std::string_view help;
  bool required;
  std::optional<std::string> Options::*target;
  bool Options::*flag;
};

constexpr Option kOptions[] = {
    {"--edition", "N", "the edition whose window runs: 1, 2, 3 or 4 (required)", true,
     &Options::edition, nullptr},
    {"--date", "TEXT", "the date text of every protocol write (default: today's)", false,
     &Options::date, nullptr},
    {"--time", "TEXT", "the time text of every protocol write (default: now)", false,
     &Options::time, nullptr},
    {"--trace", "", "also print every change with its reason, one JSON line each", false, nullptr,
     &Options::trace},
    {"--glossary", "", "print what the words of the reasons mean in edition N, and exit", false,
     nullptr, &Options::glossary},
};

const Option* optionNamed(std::string_view name) {
  for (const Option& o : kOptions)
    if (o.name == name) return &o;
  return nullptr;
}

// `items` joined by ", " and ended by ".", wrapped at whole items to fit 79
// columns, the first line after `lead`.
std::string wrapped(std::string_view lead, const std::vector<std::string>& items) {
  constexpr std::size_t kWidth = 79;
  std::string text(lead), line(lead);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string item = items[i] + (i + 1 == items.size() ? "." : ",");
    if (!line.empty() && line.size() + 1 + item.size() > kWidth) {
      text += '\n';
      line.clear();
    } else if (!line.empty()) {
      text += ' ';
      line += ' ';
    }
    text += item;
    line += item;
  }
  return text + '\n';
}

std::string helpText() {
  std::string usage = "Usage: procsim-script";
  std::string options;
  for (const Option& o : kOptions) {
    const std::string form =
        std::string(o.name) + (o.value.empty() ? "" : " ") + std::string(o.value);
    usage += o.required ? " " + form : " [" + form + "]";
    options += "  " + form + std::string(form.size() < 14 ? 14 - form.size() : 1, ' ') +
               std::string(o.help) + "\n";
  }
  options += "  --help        print this help and exit\n";
  std::vector<std::string> lines;
  for (const VerbSpec& verb : verbs()) lines.emplace_back(verb.usage);
  return usage +
         " [SCRIPT]\n"
         "\n"
         "Runs the window of procsim edition N (1 to 4) from a script of user events,\n"
         "one event a line, read from SCRIPT or from standard input, and prints the\n"
         "state at each `show` line, and the statistics of every process at each\n"
         "`stats` line, as one line of JSON.\n"
         "\n" +
         options + "\n" + wrapped("Script lines:", lines) +
         "Empty lines and lines beginning with # are skipped.\n"
         "\n"
         "Exit status: 0 all lines carried out, 1 a line was refused (see standard\n"
         "error), 2 unusable options or an unreadable script. See procsim-script(1).\n";
}

int usageError(const std::string& message) {
  std::cerr << "procsim-script: " << message << "\nTry 'procsim-script --help'.\n";
  return kExitUnusable;
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);

  Options options;
  std::optional<std::string> scriptPath;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!optionsEnded && arg == "--help") {
      std::cout << helpText() << std::flush;
      return kExitDone;
    }
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      std::string_view name = arg;
      std::optional<std::string_view> inlineValue;
      if (const auto eq = arg.find('='); eq != std::string_view::npos) {
        name = arg.substr(0, eq);
        inlineValue = arg.substr(eq + 1);
      }
      const Option* option = optionNamed(name);
      if (!option) return usageError("unknown option '" + std::string(arg) + "'");
      if (option->flag) {
        if (inlineValue) return usageError("option '" + std::string(name) + "' takes no value");
        if (options.*(option->flag))
          return usageError("option '" + std::string(name) + "' given twice");
        options.*(option->flag) = true;
        continue;
      }
      std::optional<std::string>& target = options.*(option->target);
      if (target) return usageError("option '" + std::string(name) + "' given twice");
      if (inlineValue) {
        target = std::string(*inlineValue);
      } else {
        if (i + 1 >= argc) return usageError("option '" + std::string(name) + "' needs a value");
        target = std::string(argv[++i]);
      }
      continue;
    }
    if (scriptPath) return usageError("more than one script given");
    scriptPath = std::string(arg);
  }

  if (!options.edition) return usageError("missing option '--edition N'");
  const Edition* edition = nullptr;
  if (options.edition->size() == 1) edition = editionByNumber((*options.edition)[0] - '0');
  if (!edition)
    return usageError("bad edition '" + *options.edition + "': it must be 1, 2, 3 or 4");
  // A line break would end a protocol line early and let the rest pose as a key.
  if (options.date && hasLineBreak(*options.date))
    return usageError("the --date text holds a line break");
  if (options.time && hasLineBreak(*options.time))
    return usageError("the --time text holds a line break");
  if (options.glossary) {
    std::cout << glossaryText(*edition) << std::flush;
    return kExitDone;
  }

  int fd = STDIN_FILENO;
  std::string sourceName = "standard input";
  if (scriptPath && *scriptPath != "-") {
    sourceName = *scriptPath;
    fd = ::open(scriptPath->c_str(), O_RDONLY | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) error = EISDIR;
    if (error != 0) {
      std::cerr << "procsim-script: cannot read " << sourceName << ": " << std::strerror(error)
                << '\n';
      return kExitUnusable;
    }
  }

  try {
    std::unique_ptr<DateTimeSource> clock;
    if (options.date && options.time)
      clock = std::make_unique<FixedDateTime>(*options.date, *options.time);
    else if (!options.date && !options.time)
      clock = std::make_unique<SystemDateTime>();
    else
      clock = std::make_unique<PartlyFixedDateTime>(options.date, options.time);
    Form form(*edition, *clock);
    Driver driver(form, std::cout, options.trace);
    LineReader reader(fd);
    const int status = runScript(reader, driver, std::cout, std::cerr, sourceName);
    if (fd != STDIN_FILENO) ::close(fd);
    return status;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "procsim-script: " << e.what() << '\n';
    return kExitUnusable;
  }
}
