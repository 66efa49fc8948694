// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program entry shared by procsim1 to procsim4.

#include <QString>
#include <functional>

#include "core/edition.h"

class QApplication;

namespace procsim::app {

class Window;

// The application title where an edition sets none: the program file's name
// up to its first full stop, every letter after the first in lower case.
QString defaultApplicationTitle(const QString& programPath);

// What every program does before its window exists: the fixed style, the
// fonts, the application title (the caption of the error box).
void setUpApplication(QApplication& app, const Edition& edition);

// Creates the window, centred on the screen, and shows it.
void showCentred(Window& window);

// Initialises the toolkit, sets the title, creates and shows the window, runs
// the event loop until the window has closed; the result is the exit code.
// `started`, given only by test and measuring programs, runs once the window
// is shown.
int runProgram(int argc, char** argv, const Edition& edition,
               const std::function<void(QApplication&, Window&)>& started = {});

}  // namespace procsim::app
