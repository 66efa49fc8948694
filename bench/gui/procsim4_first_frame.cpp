// SPDX-License-Identifier: GPL-3.0-or-later
// procsim4 as it starts, up to its first shown frame: the same entry, with
// one addition, the quit after the first paint. The program itself reads no
// command line and no environment, so the measurement needs this twin.
#include <QApplication>

#include "app/program.h"
#include "app/window.h"
#include "first_frame.h"

int main(int argc, char** argv) {
  return procsim::app::runProgram(
      argc, argv, procsim::kEdition4,
      [](QApplication&, procsim::app::Window& w) { new QuitAfterFirstPaint(&w); });
}
