// SPDX-License-Identifier: GPL-3.0-or-later
// procsim-lab as it starts, up to its window's first shown frame: the same
// entry and command line, with one addition, the quit after the first paint.
#include <iostream>
#include <string>
#include <vector>

#include "first_frame.h"
#include "lab/engine/command_line.h"
#include "lab/ui/lab_window.h"
#include "lab/ui/workbench.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  const auto options = procsim::lab::parseLabOptions(args, error);
  if (!options || options->headless()) {
    std::cerr << "procsim_lab_first_frame: the window's options only\n";
    return 2;
  }
  return procsim::lab::ui::runWorkbench(
      argc, argv, *options, [](procsim::lab::ui::LabWindow& w) { new QuitAfterFirstPaint(&w); });
}
