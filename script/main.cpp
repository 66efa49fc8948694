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
#include "script/options.h"
#include "script/script_runner.h"
#include "script/verbs.h"

namespace {

using namespace procsim;
using namespace procsim::script;

// This one table drives the parsing in readOptions, the usage line and the option lines of the
// help. An empty value name, as for --trace, makes the option a flag. Marking --edition as
// required is what lets main read its value without a check.
constexpr OptionSpec kOptions[] = {
    {"--edition", "N", "the edition whose window runs: 1, 2, 3 or 4 (required)", true},
    {"--date", "TEXT", "the date text of every protocol write (default: today's)"},
    {"--time", "TEXT", "the time text of every protocol write (default: now)"},
    {"--trace", "", "also print every change with its reason, one JSON line each"},
};

// `items` joined by ", " and ended by ".", wrapped at whole items to fit 79
// columns, the first line after `lead`.
std::string wrapped(std::string_view lead, const std::vector<std::string>& items) {
  constexpr std::size_t kWidth = 79;
  std::string text(lead), line(lead);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The comma or full stop joins the item before its width is measured, so punctuation cannot
    // spill past the last column.
    const std::string item = items[i] + (i + 1 == items.size() ? "." : ",");
    // The 1 is the joining space: after 70 columns an item of 8 characters still fits (79), one of
    // 9 starts a new line. An item wider than the whole width is not split and gets a line to
    // itself.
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
  const std::string usage = "Usage: procsim-script" + usageOptions(kOptions);
  // "  --edition N" takes 13 columns, so column 16 leaves three spaces before its help text.
  const std::string options = optionLines(kOptions, 16);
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

// Returns the exit status so that main can report a fault and leave in one statement.
int usageError(const std::string& message) {
  std::cerr << "procsim-script: " << message << "\nTry 'procsim-script --help'.\n";
  return kExitUnusable;
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);

  std::string problem;
  // With argc 0 both iterators are argv and the list is empty; otherwise the program's name is
  // skipped.
  const auto given = readOptions(
      kOptions, std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), problem);
  if (!given) return usageError(problem);
  // This must come before --edition is read: readOptions returns at --help without checking for
  // required options, so the value may be absent.
  if (given->help) {
    std::cout << helpText() << std::flush;
    return kExitDone;
  }
  const std::string editionText = *given->value("--edition");
  const Edition* edition = editionNamed(editionText);
  if (!edition) return usageError(badEdition(editionText));
  const std::optional<std::string> date = given->value("--date");
  const std::optional<std::string> time = given->value("--time");
  const std::optional<std::string>& scriptPath = given->script;
  // A line break would end a protocol line early and let the rest pose as a key.
  if (date && hasLineBreak(*date)) return usageError("the --date text holds a line break");
  if (time && hasLineBreak(*time)) return usageError("the --time text holds a line break");

  int fd = STDIN_FILENO;
  std::string sourceName = "standard input";
  // No script and "-" both leave the descriptor at standard input.
  if (scriptPath && *scriptPath != "-") {
    sourceName = *scriptPath;
    fd = ::open(scriptPath->c_str(), O_RDONLY | O_CLOEXEC);
    // errno is saved at once, before a later call can overwrite it.
    int error = fd < 0 ? errno : 0;
    struct stat st {};
    // Opening a directory read-only succeeds on POSIX systems and fails at the first read, so it
    // is detected here and reported under the script's name.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) error = EISDIR;
    if (error != 0) {
      std::cerr << "procsim-script: cannot read " << sourceName << ": " << std::strerror(error)
                << '\n';
      return kExitUnusable;
    }
  }

  try {
    std::unique_ptr<DateTimeSource> clock;
    if (date && time)
      clock = std::make_unique<FixedDateTime>(*date, *time);
    else if (!date && !time)
      clock = std::make_unique<SystemDateTime>();
    else
      clock = std::make_unique<PartlyFixedDateTime>(date, time);
    // The order of declaration matters: locals are destroyed in reverse, and the Driver's
    // destructor still calls the form to detach its observer, so the form must outlive it.
    Form form(*edition, *clock);
    Driver driver(form, given->has("--trace"));
    LineReader reader(fd);
    const int status = runScript(reader, driver, std::cout, std::cerr, sourceName);
    // LineReader does not close its descriptor, so the one opened above is closed here and
    // standard input is left alone.
    if (fd != STDIN_FILENO) ::close(fd);
    return status;
  } catch (const std::exception& e) {
    // Pushes out what std::cout still buffers, so that earlier output precedes the message.
    std::cout.flush();
    std::cerr << "procsim-script: " << e.what() << '\n';
    return kExitUnusable;
  }
}
