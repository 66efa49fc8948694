// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A large lesson for the workbench's benchmarks: about `live` processes kept
// alive all along, the clock running and a protocol open, as bench_script.sh
// makes them for procsim-script (mixed ticks, popup commands on rows, EndProc,
// new processes and typing without "Ok").

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace procsim::lab::bench {

inline std::vector<std::string> largeScript(std::size_t lines, int edition, int live = 1000) {
  std::mt19937 rng(20051221);
  const auto r = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const char* const kDevices[] = {"DISK0", "DISK1", "TAPE0", "TAPE1", "PLTTR", "PRINT"};
  std::vector<std::string> out;
  const auto put = [&](std::string line) {
    if (out.size() < lines) out.push_back(std::move(line));
  };
  int next = 0, alive = 0;
  const auto admit = [&] {
    put("name p" + std::to_string(next++));
    put("priority " + std::to_string(r(256)));
    put("memory " + std::to_string(r(32768)));
    // One device in three processes, in the first box; the others blank.
    if (r(10) < 3) {
      const int device = r(6);
      put(std::string("device 1 ") + kDevices[device]);
      if (device < 4) put("file 1 f" + std::to_string(r(1000)));  // disks and tapes have a file
    } else {
      put("device 1 blank");
    }
    if (edition == 4) put("io " + std::to_string(r(20) + 1));
    put("ok");
    ++alive;
  };
  put("protocol lesson.log");
  if (edition > 1) put("runos");
  while (alive < live && out.size() < lines) admit();
  while (out.size() < lines) {
    const int e = r(100);
    if (e < 30) {
      put(edition > 1 ? "tick" : "endproc");
      if (edition == 1) --alive;
    } else if (e < 60) {
      const int c = r(100);
      std::string list = r(10) < 8 ? "available" : (r(2) ? "away" : "run");
      std::string command = c < 45 ? "up" : (c < 90 ? "down" : "change");
      if (c < 25 && alive > live * 9 / 10) {
        list = "run";
        command = "delete";
        --alive;
      }
      put("select " + list + " " + std::to_string(list == "available" ? r(10) : 0));
      put("popup");
      put(command);
      if (command == "change") {
        put("priority " + std::to_string(r(256)));
        put("ok");
      }
      put("deselect " + list);
    } else if (e < 64) {
      if (alive > live * 9 / 10) {
        put("endproc");
        --alive;
      }
    } else if (e < 80) {
      if (alive < live * 11 / 10) admit();
    } else {
      put("name q" + std::to_string(r(100000)));
    }
  }
  return out;
}

}  // namespace procsim::lab::bench
