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

#include "core/edition.h"
#include "editor/form.h"
#include "script/script_runner.h"

namespace {

using namespace procsim;
using namespace procsim::script;

constexpr std::string_view kUsage =
    "Usage: procsim-script --edition N [--date TEXT] [--time TEXT] [SCRIPT]\n"
    "\n"
    "Runs the window of procsim edition N (1 to 4) from a script of user events,\n"
    "one event a line, read from SCRIPT or from standard input, and prints the\n"
    "state at each `show` line as one line of JSON.\n"
    "\n"
    "  --edition N   the edition whose window runs: 1, 2, 3 or 4 (required)\n"
    "  --date TEXT   the date text of every protocol write (default: today's)\n"
    "  --time TEXT   the time text of every protocol write (default: now)\n"
    "  --help        print this help and exit\n"
    "\n"
    "Script lines: name TEXT, priority TEXT, memory TEXT, io TEXT, device N ENTRY,\n"
    "file N TEXT, ok, select LIST INDEX, deselect LIST, popup, delete, change, up,\n"
    "down, endproc, runos, tick, protocol PATH, protocol-cancel, close, show.\n"
    "Empty lines and lines beginning with # are skipped.\n"
    "\n"
    "Exit status: 0 all lines carried out, 1 a line was refused (see standard\n"
    "error), 2 unusable options or an unreadable script. See procsim-script(1).\n";

int usageError(const std::string& message) {
  std::cerr << "procsim-script: " << message << "\nTry 'procsim-script --help'.\n";
  return kExitUnusable;
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);

  std::optional<std::string> editionText, date, time, scriptPath;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!optionsEnded && arg == "--help") {
      std::cout << kUsage << std::flush;
      return kExitDone;
    }
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      std::optional<std::string>* target = nullptr;
      std::string_view name = arg;
      std::optional<std::string_view> inlineValue;
      if (const auto eq = arg.find('='); eq != std::string_view::npos) {
        name = arg.substr(0, eq);
        inlineValue = arg.substr(eq + 1);
      }
      if (name == "--edition") target = &editionText;
      else if (name == "--date") target = &date;
      else if (name == "--time") target = &time;
      else return usageError("unknown option '" + std::string(arg) + "'");
      if (*target) return usageError("option '" + std::string(name) + "' given twice");
      if (inlineValue) {
        *target = std::string(*inlineValue);
      } else {
        if (i + 1 >= argc) return usageError("option '" + std::string(name) + "' needs a value");
        *target = std::string(argv[++i]);
      }
      continue;
    }
    if (scriptPath) return usageError("more than one script given");
    scriptPath = std::string(arg);
  }

  if (!editionText) return usageError("missing option '--edition N'");
  const Edition* edition = nullptr;
  if (editionText->size() == 1) edition = editionByNumber((*editionText)[0] - '0');
  if (!edition) return usageError("bad edition '" + *editionText + "': it must be 1, 2, 3 or 4");
  // A line break would end a protocol line early and let the rest pose as a key.
  if (date && hasLineBreak(*date)) return usageError("the --date text holds a line break");
  if (time && hasLineBreak(*time)) return usageError("the --time text holds a line break");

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
    if (date && time) clock = std::make_unique<FixedDateTime>(*date, *time);
    else if (!date && !time) clock = std::make_unique<SystemDateTime>();
    else clock = std::make_unique<PartlyFixedDateTime>(date, time);
    Form form(*edition, *clock);
    Driver driver(form, std::cout);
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
