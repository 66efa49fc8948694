// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built procsim-script, run on a script as a user would run it: the
// reference that the workbench's session is held against.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "script/random_script.h"
#include "script/script_line.h"
#include "tests/support/temp_dir.h"

namespace procsim::lab::test {

struct ToolRun {
  std::vector<std::string> out;  // standard output, line by line
  std::vector<std::string> err;  // standard error, line by line
  int status = -1;
};

inline std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline ToolRun runScriptTool(int edition, const std::string& script,
                             const std::string& extraArgs = {}) {
  TempDir dir;
  const std::string scriptPath = dir.file("in.script");
  std::ofstream(scriptPath, std::ios::binary) << script;
  const std::string command = std::string("'") + PROCSIM_SCRIPT_TOOL + "' --edition " +
                              std::to_string(edition) + " " + extraArgs + " '" + scriptPath +
                              "' >'" + dir.file("out") + "' 2>'" + dir.file("err") + "'";
  ToolRun run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = readLines(dir.file("out"));
  run.err = readLines(dir.file("err"));
  return run;
}

inline bool isStep(const std::string& line) {
  return script::parseLine(line).kind != script::ParsedLine::Kind::Skip;
}

// What `probe` ("show" or "stats") prints at every position 0 to the step
// count of `lines`, as procsim-script prints it: the script run once with the
// probe after each step (a step that is the probe itself prints what the one
// before it printed).
inline std::vector<std::string> referenceOutputs(int edition, const std::vector<std::string>& lines,
                                                 const std::string& extraArgs,
                                                 const std::string& probe) {
  const std::string prefix = probe == "show" ? "{\"run\"" : "{\"stats\"";
  std::string script = probe + "\n";
  std::vector<bool> printsAnew{true};
  for (const std::string& line : lines) {
    if (!isStep(line)) {
      script += line + "\n";
      continue;
    }
    if (line == "show" || line == "stats") {
      printsAnew.push_back(line != probe);
      if (line == probe) continue;
      script += line + "\n" + probe + "\n";
      continue;
    }
    script += line + "\n" + probe + "\n";
    printsAnew.push_back(true);
  }
  const ToolRun run = runScriptTool(edition, script, extraArgs);
  std::vector<std::string> printed;
  for (const std::string& l : run.out)
    if (l.rfind(prefix, 0) == 0) printed.push_back(l);
  std::vector<std::string> outputs;
  std::size_t next = 0;
  for (bool anew : printsAnew) {
    // After a `close` the tool reads no more lines: the output stays.
    if (anew && next < printed.size())
      outputs.push_back(printed[next++]);
    else
      outputs.push_back(outputs.empty() ? std::string() : outputs.back());
  }
  return outputs;
}

// The `show` state at every position.
inline std::vector<std::string> referenceStates(int edition, const std::vector<std::string>& lines,
                                                const std::string& extraArgs = {}) {
  return referenceOutputs(edition, lines, extraArgs, "show");
}

// Every trace line that procsim-script --trace prints for `lines`, in order.
inline std::vector<std::string> referenceTrace(int edition, const std::vector<std::string>& lines,
                                               const std::string& extraArgs = {}) {
  std::string script;
  for (const std::string& line : lines) script += line + "\n";
  std::vector<std::string> trace;
  for (const std::string& l : runScriptTool(edition, script, "--trace " + extraArgs).out)
    if (l.rfind("{\"trace\"", 0) == 0) trace.push_back(l);
  return trace;
}

inline std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

}  // namespace procsim::lab::test
