// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options of procsim-lab, and the run without a window.
//
//   procsim-lab [--edition N] [SCRIPT]                       the window
//   procsim-lab [--edition N] [--export-timeline FILE.svg|FILE.png [--quanta A-B]]
//               [--export-stats FILE.csv] SCRIPT             the files, no window
//
// Without --edition, the script's first line may name the edition
// ("#! --edition 3"); the option wins over it.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/edition.h"
#include "lab/engine/export.h"

namespace procsim::lab {

enum LabExit { kLabDone = 0, kLabFailed = 1, kLabUnusable = 2 };

struct LabOptions {
  const Edition* edition = nullptr;  // none: the window's default
  std::optional<std::string> script;
  std::optional<std::string> exportTimeline;
  TimelineRange quanta;  // of the exported timeline; by default every quantum
  std::optional<std::string> exportStats;
  bool help = false;

  // Whether the program writes files and exits instead of opening its window.
  bool headless() const { return exportTimeline || exportStats; }
};

// The text of --help.
std::string labHelp();

// Reads the arguments after the program name. On unusable options returns
// none and sets `error` to a message for the user (without the program name).
std::optional<LabOptions> parseLabOptions(const std::vector<std::string>& args, std::string& error);

// Runs `options.script` to its end, under the edition of the options or else
// of the script's first line, and writes the files asked for. Reports on
// `err` each refused line ("line K: REASON") and each file that could not be
// read or written, naming it. Needs a QGuiApplication (for the fonts of the
// picture). Returns the exit status.
int runHeadless(const LabOptions& options, std::ostream& err);

}  // namespace procsim::lab
