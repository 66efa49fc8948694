// SPDX-License-Identifier: GPL-3.0-or-later
// procsim1: edition 1 of the simulator.
#include "app/program.h"

int main(int argc, char** argv) { return procsim::app::runProgram(argc, argv, procsim::kEdition1); }
