// SPDX-License-Identifier: GPL-3.0-or-later
// procsim2: edition 2 of the simulator.
#include "app/program.h"

int main(int argc, char** argv) { return procsim::app::runProgram(argc, argv, procsim::kEdition2); }
