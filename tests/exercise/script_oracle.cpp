// SPDX-License-Identifier: GPL-3.0-or-later
#include "script_oracle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace procsim::exercise::testing {

namespace {

// Runs the procsim-script program on a script and sorts the JSON lines it prints into traces,
// stats and shows. Both entry points go the same way: the text is written to a temporary file, the
// program's output is read through a pipe, and each line is parsed by itself. One asks for the
// state after every script line, the other only at the end of a cut script. A last helper reduces
// a show to the names in its lists.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

}  // namespace

namespace {

// What procsim-script --trace prints for the text, a line of JSON each.
std::vector<Json> printedFor(int edition, const std::string& text) {
  // The process id keeps test programs running side by side apart, the counter keeps calls within
  // one program apart.
  static int serial = 0;
  const std::string path = ::testing::TempDir() + "/oracle-" + std::to_string(::getpid()) + "-" +
                           std::to_string(++serial) + ".script";
  // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
  // closed before the program opens it.
  std::ofstream(path) << text;
  const std::string command = std::string(PROCSIM_SCRIPT_PROGRAM) + " --edition " +
                              std::to_string(edition) + " --trace " + path;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string out;
  char buffer[65536];
  // A chunk may end in the middle of a line, so the whole output is gathered before it is split.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  std::remove(path.c_str());
  std::vector<Json> printed;
  for (const std::string& l : linesOf(out)) printed.push_back(Json::parse(l));
  return printed;
}

}  // namespace

Printed runProcsimScript(int edition, const std::string& script) {
  // This first pair fills index 0, the state before any line.
  std::string probed = "show\nstats\n";
  for (const std::string& l : linesOf(script)) probed += l + "\nshow\nstats\n";
  Printed p;
  for (Json& j : printedFor(edition, probed)) {
    if (j.contains("trace")) {
      // Line k of the given script is line 3k of the probed one.
      j["line"] = j["line"].get<std::uint64_t>() / 3;
      p.trace.push_back(std::move(j));
    } else if (j.contains("stats")) {
      p.stats.push_back(std::move(j));
    } else {
      p.shows.push_back(std::move(j));
    }
  }
  return p;
}

Cut runCutAfter(int edition, const std::string& script, std::uint64_t line) {
  std::string cut;
  const auto lines = linesOf(script);
  // A `line` past the end keeps the whole script, and 0 keeps none of it.
  for (std::size_t k = 0; k < line && k < lines.size(); ++k) cut += lines[k] + "\n";
  Cut c;
  for (Json& j : printedFor(edition, cut + "show\nstats\n")) {
    if (j.contains("trace"))
      c.trace.push_back(std::move(j));
    else if (j.contains("stats"))
      c.stats = std::move(j);
    else
      c.show = std::move(j);
  }
  return c;
}

Json listsOfShow(const Json& show) {
  Json l = Json::object();
  // Each entry of a list is an array with the name at index 1; an empty run list becomes null.
  l["run"] = show["run"].empty() ? Json(nullptr) : show["run"][0][1];
  l["available"] = Json::array();
  for (const Json& r : show["available"]) l["available"].push_back(r[1]);
  l["away"] = Json::array();
  for (const Json& r : show["away"]) l["away"].push_back(r[1]);
  return l;
}

}  // namespace procsim::exercise::testing
