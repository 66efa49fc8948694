// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program with its window: the application object, its names and icon,
// the window with the script of the command line, the event loop.

#include "lab/engine/command_line.h"

class QApplication;

namespace procsim::lab::ui {

// What the program sets before a window exists: the names under which its
// settings are kept, the desktop entry it belongs to, its icon.
void setUpApplication(QApplication& app);

// Opens the window (with options.script, under options.edition or the edition
// used last) and runs the event loop; the result is the exit code.
int runWorkbench(int argc, char** argv, const LabOptions& options);

}  // namespace procsim::lab::ui
