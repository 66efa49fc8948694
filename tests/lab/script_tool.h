#pragma once
// The built procsim-script, run on a script as a user would run it: the
// reference that the workbench's session is held against.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "script/script_line.h"
#include "tests/lab/random_script.h"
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

inline ToolRun runScriptTool(int edition, const std::string& script, const std::string& extraArgs = {}) {
  TempDir dir;
  const std::string scriptPath = dir.file("in.script");
  std::ofstream(scriptPath, std::ios::binary) << script;
  const std::string command = std::string("'") + PROCSIM_SCRIPT_TOOL + "' --edition " + std::to_string(edition) +
                              " " + extraArgs + " '" + scriptPath + "' >'" + dir.file("out") + "' 2>'" +
                              dir.file("err") + "'";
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

// The `show` state at every position 0 to the step count of `lines`, as
// procsim-script prints it: the script run once with a `show` after each
// step (a `show` step itself shows what the one before it showed).
inline std::vector<std::string> referenceStates(int edition, const std::vector<std::string>& lines,
                                                const std::string& extraArgs = {}) {
  std::string script = "show\n";
  std::vector<bool> showsAnew{true};
  for (const std::string& line : lines) {
    if (!isStep(line)) {
      script += line + "\n";
      continue;
    }
    const auto parsed = script::parseLine(line);
    if (parsed.kind == script::ParsedLine::Kind::Command && parsed.command.verb == script::Verb::Show) {
      showsAnew.push_back(false);
      continue;
    }
    script += line + "\nshow\n";
    showsAnew.push_back(true);
  }
  const ToolRun run = runScriptTool(edition, script, extraArgs);
  std::vector<std::string> shown;
  // States only: a `stats` line is JSON too.
  for (const std::string& l : run.out)
    if (l.rfind("{\"run\":", 0) == 0) shown.push_back(l);
  std::vector<std::string> states;
  std::size_t next = 0;
  for (bool anew : showsAnew) {
    // After a `close` the tool reads no more lines: the state stays.
    if (anew && next < shown.size())
      states.push_back(shown[next++]);
    else
      states.push_back(states.empty() ? std::string() : states.back());
  }
  return states;
}

inline std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

}  // namespace procsim::lab::test
