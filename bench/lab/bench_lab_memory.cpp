// SPDX-License-Identifier: GPL-3.0-or-later
// What a session holds in memory as it grows, and what comparing it costs:
//
//   build/default/bench/lab/bench_lab_memory [EDITION] [LINES...]
//
// For each length (default 10,000, 30,000 and 100,000 lines of the large
// lesson, edition 3) a child process opens the session, goes to its end and
// back to the middle, then compares it with another edition. It prints the
// peak resident memory after opening and after comparing, and the times of
// opening and of the comparison. Each length runs in a process of its own, so
// that one's heap does not count for the next.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/lab/large_script.h"
#include "lab/engine/compare.h"
#include "lab/engine/session.h"

namespace {

using Clock = std::chrono::steady_clock;

double megabytes(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0)
      return std::strtod(line.c_str() + std::string(field).size(), nullptr) / 1024.0;
  return 0;
}

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void measure(std::size_t lines, int editionNumber) {
  using namespace procsim;
  const Edition& edition = *editionByNumber(editionNumber);
  const Edition& other = *editionByNumber(editionNumber == 2 ? 3 : 2);
  const std::vector<std::string> script = lab::bench::largeScript(lines, editionNumber);
  const double base = megabytes("VmRSS:");

  auto start = Clock::now();
  lab::Session session(edition);
  session.load(script);
  const double openMs = msSince(start);
  session.toEnd();
  session.seek(session.stepCount() / 2);
  const double afterOpen = megabytes("VmHWM:");

  start = Clock::now();
  lab::Session second(other);
  second.load(script);
  const auto found = lab::allDifferences(session, second);
  const double compareMs = msSince(start);
  const double afterCompare = megabytes("VmHWM:");

  std::printf(
      "%7zu lines  %5zu processes  %6zu quanta  open %7.0f ms  session %6.0f MB  "
      "compare %6.0f ms (%zu divergences)  with compare %6.0f MB\n",
      lines, session.timeline().processes.size(), session.timeline().columns, openMs,
      afterOpen - base, compareMs, found.size(), afterCompare - base);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  int edition = 3;
  std::vector<std::size_t> lengths;
  for (int i = 1; i < argc; ++i) {
    const long value = std::strtol(argv[i], nullptr, 10);
    if (i == 1 && value >= 1 && value <= 4)
      edition = static_cast<int>(value);
    else if (value > 0)
      lengths.push_back(static_cast<std::size_t>(value));
  }
  if (lengths.empty()) lengths = {10000, 30000, 100000};
  std::printf("edition %d; memory is the peak resident size above the program's own\n", edition);
  for (std::size_t lines : lengths) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      measure(lines, edition);
      std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "bench_lab_memory: the run of %zu lines failed\n", lines);
      return 1;
    }
  }
  return 0;
}
