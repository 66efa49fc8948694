// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program with its window: the application object, its names and icon,
// the window with the script of the command line, the event loop.

#include <functional>

#include "lab/engine/command_line.h"

class QApplication;

namespace procsim::lab::ui {

// What the program sets before a window exists: the names under which its
// settings are kept, the desktop entry it belongs to, its icon.
void setUpApplication(QApplication& app);

class LabWindow;

// Opens the window (with options.script, under options.edition or the edition
// used last) and runs the event loop; the result is the exit code.
// `beforeShow`, where given, sees the window first (a measurement's hook).
int runWorkbench(int argc, char** argv, const LabOptions& options,
                 const std::function<void(LabWindow&)>& beforeShow = {});

}  // namespace procsim::lab::ui
