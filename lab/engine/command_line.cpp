// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/engine/command_line.h"

#include <string_view>

#include "lab/engine/export.h"
#include "lab/engine/session.h"

namespace procsim::lab {

const char* const kLabUsage =
    "Usage: procsim-lab [--edition N] [SCRIPT]\n"
    "       procsim-lab --edition N [--export-timeline FILE.svg|FILE.png [--quanta A-B]]\n"
    "                   [--export-stats FILE.csv] SCRIPT\n"
    "\n"
    "The workbench of procsim: runs a script of procsim-script under edition N\n"
    "(1 to 4), with its whole history: step through it, see why every process\n"
    "moved, its timeline and statistics, and compare two editions.\n"
    "\n"
    "  --edition N             the edition whose window runs: 1, 2, 3 or 4\n"
    "  --export-timeline FILE  write the timeline as SVG or PNG (by the name's\n"
    "                          ending) and exit without a window\n"
    "  --quanta A-B            export the timeline's quanta A to B only (in\n"
    "                          edition 1, its steps), such as 0-40\n"
    "  --export-stats FILE     write the statistics at the script's end as CSV\n"
    "                          and exit without a window\n"
    "  --help                  print this help and exit\n"
    "\n"
    "Exit status without a window: 0 the files are written, 1 a script line was\n"
    "refused or a file could not be written, 2 unusable options or an\n"
    "unreadable script. See procsim-lab(1).\n";

namespace {

bool endsWithNoCase(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  s = s.substr(s.size() - tail.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != tail[i]) return false;
  }
  return true;
}

// The script's file name without its folder, for the picture's title.
QString scriptName(const std::string& path) {
  const auto slash = path.rfind('/');
  return QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::optional<LabOptions> parseLabOptions(const std::vector<std::string>& args,
                                          std::string& error) {
  LabOptions o;
  std::optional<std::string> editionText;
  std::optional<std::string> quantaText;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!optionsEnded && arg == "--help") {
      o.help = true;
      return o;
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
      std::optional<std::string>* target = nullptr;
      if (name == "--edition")
        target = &editionText;
      else if (name == "--export-timeline")
        target = &o.exportTimeline;
      else if (name == "--export-stats")
        target = &o.exportStats;
      else if (name == "--quanta")
        target = &quantaText;
      if (!target) {
        error = "unknown option '" + std::string(arg) + "'";
        return std::nullopt;
      }
      if (*target) {
        error = "option '" + std::string(name) + "' given twice";
        return std::nullopt;
      }
      if (inlineValue) {
        *target = std::string(*inlineValue);
      } else {
        if (i + 1 >= args.size()) {
          error = "option '" + std::string(name) + "' needs a value";
          return std::nullopt;
        }
        *target = args[++i];
      }
      continue;
    }
    if (o.script) {
      error = "more than one script given";
      return std::nullopt;
    }
    o.script = std::string(arg);
  }

  if (editionText) {
    if (editionText->size() == 1) o.edition = editionByNumber((*editionText)[0] - '0');
    if (!o.edition) {
      error = "bad edition '" + *editionText + "': it must be 1, 2, 3 or 4";
      return std::nullopt;
    }
  }
  if (o.headless()) {
    if (!o.edition) {
      error = "missing option '--edition N'";
      return std::nullopt;
    }
    if (!o.script) {
      error = "no script given to export";
      return std::nullopt;
    }
  }
  for (const auto* file : {&o.exportTimeline, &o.exportStats})
    if (*file && (*file)->empty()) {
      error = "an empty file name to export to";
      return std::nullopt;
    }
  if (quantaText) {
    if (!o.exportTimeline) {
      error = "option '--quanta' goes with '--export-timeline FILE'";
      return std::nullopt;
    }
    const auto range = parseColumnRange(*quantaText, error);
    if (!range) return std::nullopt;
    o.quanta = *range;
  }
  if (o.exportTimeline && !endsWithNoCase(*o.exportTimeline, ".svg") &&
      !endsWithNoCase(*o.exportTimeline, ".png")) {
    error = "cannot tell the picture's format from '" + *o.exportTimeline +
            "': name it FILE.svg or FILE.png";
    return std::nullopt;
  }
  return o;
}

int runHeadless(const LabOptions& options, std::ostream& err) {
  Session session(*options.edition);
  if (const auto problem = session.loadFile(*options.script)) {
    err << "procsim-lab: " << *problem << '\n';
    return kLabUnusable;
  }
  session.toEnd();
  int status = kLabDone;
  for (std::size_t n = 1; n <= session.stepCount(); ++n)
    if (const Step& s = session.step(n); s.status == StepStatus::Refused) {
      err << s.message << '\n';
      status = kLabFailed;
    }
  if (options.exportTimeline && options.quanta.firstColumn >= session.timeline().columns) {
    err << "procsim-lab: cannot write " << *options.exportTimeline << ": the run has quanta 0 to "
        << session.timeline().columns - 1 << " only\n";
    status = kLabFailed;
  } else if (options.exportTimeline)
    if (const auto problem = exportTimeline(session, *options.exportTimeline,
                                            scriptName(*options.script), options.quanta)) {
      err << "procsim-lab: " << *problem << '\n';
      status = kLabFailed;
    }
  if (options.exportStats)
    if (const auto problem = exportStatsCsv(session, *options.exportStats)) {
      err << "procsim-lab: " << *problem << '\n';
      status = kLabFailed;
    }
  err.flush();
  return status;
}

}  // namespace procsim::lab
