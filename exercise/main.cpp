// SPDX-License-Identifier: GPL-3.0-or-later
// procsim-exercise: makes seeded exercise sets with their keys, prints the
// key, and grades answers with the reasons of the trace.

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "exercise/exports.h"
#include "exercise/generator.h"
#include "exercise/grader.h"
#include "exercise/set_json.h"
#include "exercise/topics.h"
#include "protocol/posix_file.h"
#include "script/options.h"

namespace {

using namespace procsim::exercise;
using procsim::script::GivenOptions;
using procsim::script::optionLines;
using procsim::script::OptionSpec;
using procsim::script::readOptions;

// The help text promises these numbers as exit statuses. kUnusable also covers failed writes and
// exceptions caught in main().
enum Exit { kDone = 0, kBadFile = 1, kUnusable = 2 };

// A set larger than this is no class's worksheet, and would only take long.
constexpr std::uint64_t kMaxCount = 10000;

// The options of make; key takes --format and --out of them.
constexpr OptionSpec kMakeOptions[] = {
    {"--edition", "N", "the edition: 1 to 4; two for compare, as in 2,3"},
    {"--topic", "TOPIC",
     "admission (editions 1-4), takeover (3, 4), rotation (2-4),\nio (4), compare (two "
     "editions), mixed (1-4)"},
    {"--seed", "S", "the seed (default 1): the same seed makes the same set"},
    {"--count", "K", "how many exercises (default 1, at most 10000)"},
    {"--format", "FORMAT",
     "json (make's default: the master file), moodle (Moodle XML),\ngift, markdown (key's "
     "default: the worksheet with its answers)"},
    {"--out", "FILE", "write to FILE instead of standard output"},
    {"--script", "FILE",
     "ask about this script (a lesson's) instead of drawn ones;\nthe topic defaults to mixed"},
};
// Taken by position, counted from 0: 4 is --format and 5 is --out. An option put before them in
// kMakeOptions shifts both indexes.
constexpr OptionSpec kKeyOptions[] = {kMakeOptions[4], kMakeOptions[5]};

// The option list is built from kMakeOptions, so a new option appears there by itself; the usage
// lines at the top are kept by hand.
std::string helpText() {
  return "Usage: procsim-exercise make --edition N --topic TOPIC [--seed S] [--count K]\n"
         "                             [--format FORMAT] [--out FILE]\n"
         "       procsim-exercise make --edition N --script FILE [--topic TOPIC] ...\n"
         "       procsim-exercise key EXERCISES.json [--format FORMAT] [--out FILE]\n"
         "       procsim-exercise grade EXERCISES.json ANSWERS.json\n"
         "\n"
         "Makes exercises on process dispatching from a seed, each a short script of\n"
         "procsim-script with questions about the lists, the device map, the statistics\n"
         "and the reasons of the trace; prints their key; grades answers with partial\n"
         "credit, explaining each mistake with the rule that decided it.\n"
         "\n" +
         optionLines(kMakeOptions, 18) +
         "\n"
         "grade prints one JSON line per question and a last line with the totals.\n"
         "ANSWERS.json: {\"EXERCISE ID\": {\"QUESTION ID\": ANSWER, ...}, ...}.\n"
         "\n"
         "Exit status: 0 done, 1 an exercise or answer file that does not fit (nothing\n"
         "graded), 2 unusable options. See procsim-exercise(1).\n";
}

// Returns the status, so that a caller can report and leave in one statement.
int usage(const std::string& message) {
  std::cerr << "procsim-exercise: " << message << "\nTry 'procsim-exercise --help'.\n";
  return kUnusable;
}

int badFile(const std::string& file, const std::string& message) {
  std::cerr << "procsim-exercise: " << file << ": " << message << "\n";
  return kBadFile;
}

// The whole text must be digits: "12x" stops before its end, "-1" and "" do not parse, and a value
// beyond 64 bits sets ec. All of them give nothing.
std::optional<std::uint64_t> number(std::string_view s) {
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

// The options after the command word, read by the programs' one reader.
std::optional<GivenOptions> parse(int argc, char** argv, std::span<const OptionSpec> table,
                                  std::string& error) {
  // Skips the program name and the command word. This needs argc to be at least 2, which main()
  // checks before it calls a command.
  return readOptions(table, std::vector<std::string>(argv + 2, argv + argc), error);
}

std::optional<std::string> readFile(const std::string& path, std::string& problem) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = std::string("cannot read it: ") + std::strerror(errno);
    return std::nullopt;
  }
  std::ostringstream s;
  s << in.rdbuf();
  // Asks `in`, not `s`: inserting an empty file sets the failbit of `s`, although nothing went
  // wrong, and such a file should come back as an empty text.
  if (in.bad()) {
    problem = "cannot read it";
    return std::nullopt;
  }
  return s.str();
}

// Only reports through `problem`; the caller adds the file's name with badFile().
std::optional<Json> readJson(const std::string& path, std::string& problem) {
  const auto text = readFile(path, problem);
  if (!text) return std::nullopt;
  try {
    return Json::parse(*text);
  } catch (const Json::parse_error& e) {
    problem = std::string("not JSON: ") + e.what();
    return std::nullopt;
  }
}

// On failure the message is already printed and `status` holds the exit status, so the caller just
// returns it. On success `status` is left alone.
std::optional<ExerciseSet> readSet(const std::string& path, int& status) {
  std::string problem;
  const auto json = readJson(path, problem);
  if (!json) {
    status = badFile(path, problem);
    return std::nullopt;
  }
  auto set = setFromJson(*json);
  // setFromJson() gives either the set or a text that tells what is wrong with it.
  if (auto* p = std::get_if<std::string>(&set)) {
    status = badFile(path, *p);
    return std::nullopt;
  }
  return std::get<ExerciseSet>(std::move(set));
}

bool knownFormat(const std::string& f) {
  return f == "json" || f == "moodle" || f == "gift" || f == "markdown";
}

// Any name but these three comes out as JSON, so callers check knownFormat() first; otherwise a
// misspelt format would pass unnoticed. `key` matters to markdown alone.
std::string formatted(const ExerciseSet& set, const std::string& format, bool key) {
  if (format == "moodle") return moodleText(set);
  if (format == "gift") return giftText(set);
  if (format == "markdown") return markdownText(set, key);
  return setText(set);
}

int write(const std::string& text, const std::optional<std::string>& out) {
  if (!out) {
    // Flushed before the stream is tested, so that an error in writing the buffered text shows in
    // the exit status.
    std::cout << text << std::flush;
    // The comma operator prints the message and then yields kUnusable.
    return std::cout ? kDone
                     : (std::cerr << "procsim-exercise: standard output: write error\n", kUnusable);
  }
  // The result is 0 or an error number that strerror() can name.
  if (const int error = procsim::posix::writeWholeFile(*out, text); error != 0) {
    std::cerr << "procsim-exercise: cannot write " << *out << ": " << std::strerror(error) << "\n";
    return kUnusable;
  }
  return kDone;
}

// Checks the options before anything is drawn or any script is read, so that a bad one ends with
// status 2 and no output.
int make(int argc, char** argv) {
  std::string error;
  const auto p = parse(argc, argv, kMakeOptions, error);
  if (!p) return usage(error);
  if (p->script)
    return usage("make takes no file: '" + *p->script + "' (a script comes with --script)");
  const auto get = [&](const char* name) { return p->value(name); };
  const auto script = get("--script");
  // With --script the topic may be left out and is then mixed; drawn sets must name one.
  if (!get("--topic") && !script) return usage("missing option '--topic TOPIC'");
  const auto topic = topicNamed(get("--topic").value_or("mixed"));
  if (!topic) return usage("unknown topic '" + *get("--topic") + "'");
  if (!get("--edition")) return usage("missing option '--edition N'");
  MakeOptions o;
  o.topic = *topic;
  // A copy of its own, because the view below points into it and would dangle if it were taken
  // from the temporary that get() returns.
  const std::string editionText = *get("--edition");
  std::string_view editions = editionText;
  // For "2,3" the comma is at 1: "2" is read, two characters are dropped, and "3" is read as the
  // last, since substr() with npos takes all that is left. "2," leaves an empty text, which
  // number() refuses.
  while (true) {
    const auto comma = editions.find(',');
    const auto e = number(editions.substr(0, comma));
    if (!e || *e < 1 || *e > 4)
      return usage("bad edition '" + *get("--edition") + "': 1, 2, 3 or 4");
    o.editions.push_back(static_cast<int>(*e));
    if (comma == std::string_view::npos) break;
    editions.remove_prefix(comma + 1);
  }
  // Must come before makeSet() and askAbout(), which use the editions unchecked, starting with
  // front().
  if (const std::string problem = editionsProblem(o.topic, o.editions); !problem.empty())
    return usage(problem);
  if (const auto s = get("--seed")) {
    const auto v = number(*s);
    if (!v) return usage("bad seed '" + *s + "': a whole number from 0");
    o.seed = *v;
  }
  if (const auto c = get("--count")) {
    const auto v = number(*c);
    if (!v || *v < 1 || *v > kMaxCount) return usage("bad count '" + *c + "': 1 to 10000");
    o.count = *v;
  }
  const std::string format = get("--format").value_or("json");
  if (!knownFormat(format)) return usage("unknown format '" + format + "'");
  if (!script) return write(formatted(makeSet(o), format, false), get("--out"));
  // A given script makes exactly one exercise, so a count would have no meaning. --seed stays
  // allowed, as it still steers how the questions are drawn.
  if (get("--count")) return usage("--count and --script exclude each other");
  std::string problem;
  const auto text = readFile(*script, problem);
  if (!text) return badFile(*script, problem);
  // Nothing comes back when no line suits the topic. That counts as a file that does not fit,
  // status 1, not as a bad option.
  const auto set = askAbout(o, *text);
  if (!set)
    return badFile(*script, "no line of it meets the condition of topic '" +
                                std::string(topicName(o.topic)) + "'");
  return write(formatted(*set, format, false), get("--out"));
}

int key(int argc, char** argv) {
  std::string error;
  const auto p = parse(argc, argv, kKeyOptions, error);
  if (!p) return usage(error);
  // Here `script` is the one word that is not an option: the exercise file.
  if (!p->script) return usage("key needs an exercise file");
  const std::string format = p->value("--format").value_or("markdown");
  if (!knownFormat(format)) return usage("unknown format '" + format + "'");
  int status = kDone;
  const auto set = readSet(*p->script, status);
  if (!set) return status;
  // Passes true for the key, where make passes false; in markdown this adds the answers to the
  // worksheet.
  return write(formatted(*set, format, true), p->value("--out"));
}

int grade(int argc, char** argv) {
  // Two files and no option: each word is read alone, so that an option is
  // refused as the reader refuses it.
  std::vector<std::string> files;
  for (int i = 2; i < argc; ++i) {
    std::string error;
    const auto p = readOptions({}, {argv[i]}, error);
    if (!p) return usage(error);
    if (p->script) files.push_back(*p->script);
  }
  if (files.size() != 2) return usage("grade needs an exercise file and an answer file");
  int status = kDone;
  const auto set = readSet(files[0], status);
  if (!set) return status;
  std::string problem;
  const auto answers = readJson(files[1], problem);
  if (!answers) return badFile(files[1], problem);
  // Must come before gradeSet(), which relies on the answers' forms. One misfit stops the whole
  // run, so no partial grades are printed.
  if (const std::string fit = answersProblem(*set, *answers); !fit.empty())
    return badFile(files[1], fit);
  const auto grades = gradeSet(*set, *answers);
  // Gathered first and written once, so that an exception halfway leaves nothing on standard
  // output.
  std::string out;
  for (const Grade& g : grades) out += gradeJson(g).dump() + "\n";
  out += totalsJson(totalsOf(grades)).dump() + "\n";
  return write(out, std::nullopt);
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // --help wins wherever it stands before a "--", even after a wrong command or option, because
  // this runs before anything else is looked at.
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--") break;
    if (std::string_view(argv[i]) == "--help") {
      std::cout << helpText() << std::flush;
      return kDone;
    }
  }
  // Also guards the reading of argv[1] below.
  if (argc < 2) return usage("missing command: make, key or grade");
  const std::string_view command = argv[1];
  // Exceptions from the commands end here with status 2, among them the generator's when no drawn
  // script meets the topic's condition.
  try {
    if (command == "make") return make(argc, argv);
    if (command == "key") return key(argc, argv);
    if (command == "grade") return grade(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "procsim-exercise: " << e.what() << "\n";
    return kUnusable;
  }
  return usage("unknown command '" + std::string(command) + "'");
}
