// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/engine/command_line.h"

#include <filesystem>
#include <string_view>

#include "core/ascii.h"
#include "lab/engine/export.h"
#include "lab/engine/file_write.h"
#include "lab/engine/session.h"
#include "script/options.h"

namespace procsim::lab {

namespace {

// The parser and the help text both read this table, so an option added here shows up in both.
// parseLabOptions() looks values up by these exact spellings.
constexpr script::OptionSpec kOptions[] = {
    {"--edition", "N",
     "the edition whose window runs: 1, 2, 3 or 4;\n"
     "without it, the one that the script's first\n"
     "line names (\"#! --edition N\")"},
    {"--export-timeline", "FILE",
     "write the timeline as SVG or PNG (by the name's\nending) and exit without a window"},
    {"--quanta", "A-B",
     "export the timeline's quanta A to B only (in\nedition 1, its steps), such as 0-40"},
    {"--export-stats", "FILE",
     "write the statistics at the script's end as CSV\nand exit without a window"},
};

// Whether two paths name one file: the same text, or the same file once
// links and dots are resolved.
bool sameFile(const std::string& a, const std::string& b) {
  // Equal text settles it without the file system, and still holds when neither path can be
  // resolved.
  if (a == b) return true;
  const auto resolved = [](const std::string& path, std::error_code& error) {
    // Neither file has to exist yet: weakly_canonical() resolves the part that does and tidies the
    // rest. Made absolute first, "out.csv" and "./out.csv" in /w both become /w/out.csv.
    return std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
  };
  std::error_code ea, eb;
  const auto ca = resolved(a, ea);
  const auto cb = resolved(b, eb);
  // A path that cannot be resolved counts as another file, so an error here does not refuse the
  // options.
  return !ea && !eb && ca == cb;
}

}  // namespace

std::string labHelp() {
  return "Usage: procsim-lab [--edition N] [SCRIPT]\n"
         "       procsim-lab [--edition N] [--export-timeline FILE.svg|FILE.png [--quanta A-B]]\n"
         "                   [--export-stats FILE.csv] SCRIPT\n"
         "\n"
         "The workbench of procsim: runs a script of procsim-script under edition N\n"
         "(1 to 4), with its whole history: step through it, see why every process\n"
         "moved, its timeline and statistics, and compare two editions.\n"
         "\n" +
         script::optionLines(kOptions, 26) +
         "\n"
         "Exit status without a window: 0 the files are written, 1 a script line was\n"
         "refused or a file could not be written, 2 unusable options or an\n"
         "unreadable script. See procsim-lab(1).\n";
}

// The checks run in order and the first fault is the one reported. Later ones lean on earlier
// ones: headless() is meaningful only once both export names are set.
std::optional<LabOptions> parseLabOptions(const std::vector<std::string>& args,
                                          std::string& error) {
  const auto given = script::readOptions(kOptions, args, error);
  if (!given) return std::nullopt;
  LabOptions o;
  o.help = given->help;
  // Returns before the other checks, so --help beside an unknown edition still gives the help.
  if (o.help) return o;
  o.script = given->script;
  o.exportTimeline = given->value("--export-timeline");
  o.exportStats = given->value("--export-stats");
  const auto fault = [&error](std::string message) -> std::optional<LabOptions> {
    error = std::move(message);
    return std::nullopt;
  };
  if (const auto edition = given->value("--edition")) {
    o.edition = script::editionNamed(*edition);
    if (!o.edition) return fault(script::badEdition(*edition));
  }
  if (o.headless() && !o.script) return fault("no script given to export");
  // `*file` asks whether the option was given, `(*file)->empty()` whether its text is empty. It
  // comes before the check of the ending, which would otherwise complain of the picture's format.
  for (const auto* file : {&o.exportTimeline, &o.exportStats})
    if (*file && (*file)->empty()) return fault("an empty file name to export to");
  // writePicture() tells the formats apart by the same two endings; checking here refuses a bad
  // name before the script is run. The two places must accept the same endings.
  if (o.exportTimeline && !endsWithNoCase(*o.exportTimeline, ".svg") &&
      !endsWithNoCase(*o.exportTimeline, ".png"))
    return fault("cannot tell the picture's format from '" + *o.exportTimeline +
                 "': name it FILE.svg or FILE.png");
  if (const auto quanta = given->value("--quanta")) {
    if (!o.exportTimeline) return fault("option '--quanta' goes with '--export-timeline FILE'");
    // parseColumnRange() sets `error` itself, so its failure is returned without fault(). "0-40"
    // arrives as columns 0 up to, not including, 41.
    const auto range = parseColumnRange(*quanta, error);
    if (!range) return std::nullopt;
    o.quanta = *range;
  }
  // The name for the statistics may have any ending, so it can equal the picture's name.
  if (o.exportTimeline && o.exportStats && sameFile(*o.exportTimeline, *o.exportStats))
    return fault("the timeline and the statistics cannot both be written to '" + *o.exportStats +
                 "'");
  return o;
}

// `options.script` must be set; parseLabOptions() ensures that for headless options. The returns
// of kLabUnusable all come before the session exists, so nothing has been run or written by then.
int runHeadless(const LabOptions& options, std::ostream& err) {
  std::string problem;
  const auto text = readWholeFile(*options.script, problem);
  if (!text) {
    err << "procsim-lab: " << problem << '\n';
    return kLabUnusable;
  }
  // The script's first line is consulted only without the option, so a problem in it is not
  // reported here when --edition is given.
  const Edition* edition = options.edition;
  if (!edition) {
    const script::EditionLine line = script::editionOf(*text);
    if (!line.problem.empty()) {
      err << "procsim-lab: " << line.problem << '\n';
      return kLabUnusable;
    }
    if (!line.edition) {
      err << "procsim-lab: missing option '--edition N': the script's first line names no "
             "edition\nTry 'procsim-lab --help'.\n";
      return kLabUnusable;
    }
    edition = line.edition;
  }
  Session session(*edition);
  session.load(*text);
  // exportTimeline() draws the session at its current position and leaves out processes that
  // arrive later, so the run must be at its end first.
  session.toEnd();
  int status = kLabDone;
  // Steps count from 1. A refused line sets the status but does not stop the exports below.
  for (std::size_t n = 1; n <= session.stepCount(); ++n)
    if (const Step& s = session.step(n); s.status == StepStatus::Refused) {
      err << s.message << '\n';
      status = kLabFailed;
    }
  // The number of quanta is known only after the run. With 10 columns, 10-12 is refused, while
  // 5-40 passes and is cut at the last column.
  if (options.exportTimeline && options.quanta.firstColumn >= session.timeline().columns) {
    err << "procsim-lab: cannot write " << *options.exportTimeline << ": the run has quanta 0 to "
        << session.timeline().columns - 1 << " only\n";
    status = kLabFailed;
  } else if (options.exportTimeline) {
    const std::string name = std::filesystem::path(*options.script).filename().string();
    if (const auto failure = exportTimeline(session, *options.exportTimeline,
                                            QString::fromStdString(name), options.quanta)) {
      err << "procsim-lab: " << *failure << '\n';
      status = kLabFailed;
    }
  }
  // Tried even when the timeline failed; a success here leaves the earlier status as it was.
  if (options.exportStats)
    if (const auto failure = exportStatsCsv(session, *options.exportStats)) {
      err << "procsim-lab: " << *failure << '\n';
      status = kLabFailed;
    }
  err.flush();
  return status;
}

}  // namespace procsim::lab
