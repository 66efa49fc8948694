// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Long scripts made up at random (with a fixed seed), for the tests and the
// benchmarks of the workbench and of procsim-script.

#include <random>
#include <string>
#include <vector>

namespace procsim::script {

// A random script of `count` lines that keeps the window busy: descriptors
// (named from `names` names, so at most that many live at once) with
// clashing devices, selections and popup commands on every list, ticks,
// endproc, and some lines that the window refuses.
inline std::vector<std::string> randomScript(unsigned seed, std::size_t count, int edition,
                                             int names = 40) {
  std::mt19937 rng(seed);
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const char* const kDevices[] = {"DISK0", "DISK1", "TAPE0", "TAPE1",
                                         "PLTTR", "PRINT", "blank"};
  static const char* const kLists[] = {"away", "available", "run"};
  std::vector<std::string> lines;
  int named = 0;
  const bool clock = edition > 1;
  if (clock) lines.push_back("runos");
  while (lines.size() < count) {
    const int what = pick(20);
    if (what < 5) {
      lines.push_back("name P" + std::to_string(named++ % names));
      lines.push_back("priority " + std::to_string(pick(12)));
      lines.push_back("memory " + std::to_string(100 * (1 + pick(5))));
      for (int box = 1; box <= 3; ++box) {
        const int d = pick(3) == 0 ? pick(6) : 6;
        lines.push_back("device " + std::to_string(box) + " " + kDevices[d]);
        if (d < 4) lines.push_back("file " + std::to_string(box) + " f" + std::to_string(box));
      }
      if (edition == 4) lines.push_back("io " + std::to_string(pick(4)));
      lines.push_back("ok");
    } else if (what < 9) {
      lines.push_back(std::string("select ") + kLists[pick(3)] + " " + std::to_string(pick(3)));
      static const char* const kPopup[] = {"delete", "change", "up", "down", "up"};
      lines.push_back("popup");
      lines.push_back(kPopup[pick(5)]);
      if (lines.back() == "change" && pick(2) == 0) {
        lines.push_back("priority " + std::to_string(pick(12)));
        lines.push_back("ok");
      }
    } else if (what < 10) {
      lines.push_back(std::string("deselect ") + kLists[pick(3)]);
    } else if (what < 12) {
      lines.push_back("endproc");
    } else if (what < 13) {
      lines.push_back(pick(4) == 0 ? "bogus line" : "# a comment");
    } else if (what < 14) {
      lines.push_back(clock && pick(3) == 0 ? "runos" : "show");
    } else {
      lines.push_back(clock ? "tick" : "endproc");
    }
  }
  lines.resize(count);
  return lines;
}

}  // namespace procsim::script
