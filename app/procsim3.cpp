// SPDX-License-Identifier: GPL-3.0-or-later
// procsim3: edition 3 of the simulator.
#include "app/program.h"

int main(int argc, char** argv) { return procsim::app::runProgram(argc, argv, procsim::kEdition3); }
