// SPDX-License-Identifier: GPL-3.0-or-later
// Writing N event lines into one protocol file, against the floor of a writer
// that keeps nothing back: the same lines written to a file with one write(2)
// per line. Goal: at most 2 times the floor, and linear in N.
// BM_MemoryProtocolEventLines writes the same lines into a protocol kept in
// memory, as the workbench does.
//
//   bench_protocol [--benchmark_filter=...] [--benchmark_min_time=...]
//
// After the table it prints, for each N, the ratio of the two CPU times and
// the time per line, so that linearity can be read off as well. On a busy
// machine add --benchmark_enable_random_interleaving=true
// --benchmark_repetitions=9. The files are
// written in a fresh folder under $TMPDIR (default /tmp).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/edition.h"
#include "core/event_counters.h"
#include "core/event_tags.h"
#include "core/row_list.h"
#include "protocol/date_time.h"
#include "protocol/ini_file.h"
#include "protocol/protocol.h"

namespace {

namespace fs = std::filesystem;
using namespace procsim;

fs::path benchDir() {
  static const fs::path dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/procsim-bench-XXXXXX";
    if (!::mkdtemp(tmpl.data())) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    return fs::path(tmpl);
  }();
  return dir;
}

// The lists, counters and clock of one run, and a row like the panel's.
struct Session {
  RowList away{"away"};
  RowList available{"available"};
  RowList run{"run"};
  EventCounters counters;
  FixedDateTime clock{"21.12.2005", "9:05:07"};
  Protocol protocol;
  ProcessRow* row = nullptr;

  explicit Session(ProtocolStore store = ProtocolStore::File)
      : protocol{kEdition4, counters, ListsView{away, available, run}, clock, store} {
    ProcessRow& r = away.add();
    r.setSubItems({"proces", "0", "512", "DISK0", "a.dat", "PRINT", "", " ", "", "2"});
    r.setCaption("FF0200");
    row = &r;
  }
};

const std::string_view kTags[] = {tags::NewProc, tags::StartEditProc, tags::EndEditProc,
                                  tags::DelProc, tags::EndProc};

// The protocol: header at the choice (not timed), then N event lines.
void BM_ProtocolEventLines(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path =
        (benchDir() / ("protocol" + std::to_string(round++) + ".log")).string();
    auto run = std::make_unique<Session>();
    run->protocol.SaveDialog1CanClose(path);
    state.ResumeTiming();
    for (int i = 0; i < n; ++i) run->protocol.writeEvent(kTags[i % 5], *run->row);
    state.PauseTiming();
    if (run->counters.protocol_mess != n) state.SkipWithError("lines missing");
    run.reset();
    fs::remove(path);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The same protocol kept in memory, as the workbench keeps it (no floor: no
// system call at all).
void BM_MemoryProtocolEventLines(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<Session>(ProtocolStore::Memory);
    run->protocol.SaveDialog1CanClose("protocol.log");
    state.ResumeTiming();
    for (int i = 0; i < n; ++i) run->protocol.writeEvent(kTags[i % 5], *run->row);
    state.PauseTiming();
    if (run->counters.protocol_mess != n) state.SkipWithError("lines missing");
    run.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The profile writer alone: the same keys and lines, made beforehand.
void BM_IniFileAppends(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  Session model;
  std::vector<std::string> keys, values;
  for (int i = 0; i < n; ++i) {
    keys.push_back("mess" + std::to_string(i));
    values.push_back(eventLine("21.12.2005", "9:05:07", kTags[i % 5], *model.row));
  }
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = (benchDir() / ("ini" + std::to_string(round++) + ".log")).string();
    auto ini = std::make_unique<IniFile>(path);
    ini->WriteString("Orvex", "autor_name", "Drimble");
    state.ResumeTiming();
    for (int i = 0; i < n; ++i)
      ini->WriteString("Protocol", keys[static_cast<std::size_t>(i)],
                       values[static_cast<std::size_t>(i)]);
    state.PauseTiming();
    if (ini->stats().reads != 0) state.SkipWithError("the file was read back");
    ini.reset();
    fs::remove(path);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The floor: the same lines, made beforehand, one write(2) each.
void BM_WritePerLine(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  Session model;
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    lines.push_back("mess" + std::to_string(i) + "=" +
                    eventLine("21.12.2005", "9:05:07", kTags[i % 5], *model.row) + "\n");
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = (benchDir() / ("floor" + std::to_string(round++) + ".log")).string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
      state.SkipWithError("open failed");
      break;
    }
    static constexpr char kHeader[] = "[Orvex]\nautor_name=Drimble\n\n[Protocol]\n";
    if (::write(fd, kHeader, sizeof kHeader - 1) < 0) state.SkipWithError("write failed");
    state.ResumeTiming();
    for (const std::string& line : lines)
      if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        state.SkipWithError("write failed");
    state.PauseTiming();
    ::close(fd);
    fs::remove(path);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Five repetitions each; the summary compares the medians of the CPU time
// (user and system: the work is all in the process and the kernel, with no
// waiting), which a machine busy with other work disturbs least.
#define PROCSIM_BENCH(fn) \
  BENCHMARK(fn)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)
PROCSIM_BENCH(BM_ProtocolEventLines);
PROCSIM_BENCH(BM_MemoryProtocolEventLines);
PROCSIM_BENCH(BM_IniFileAppends);
PROCSIM_BENCH(BM_WritePerLine);

// The console table, and the times kept for the summary.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      // The median of the repetitions, or the one run where there is no median.
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      auto& slot = times[r.run_name.function_name][r.run_name.args];
      if (median || (r.run_type == Run::RT_Iteration &&
                     !medianSeen[r.run_name.function_name + r.run_name.args]))
        slot = r.GetAdjustedCPUTime();  // ms
      if (median) medianSeen[r.run_name.function_name + r.run_name.args] = true;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, std::map<std::string, double>> times;
  std::map<std::string, bool> medianSeen;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(benchDir(), ec);

  const auto& floor = reporter.times["BM_WritePerLine"];
  for (const char* name : {"BM_ProtocolEventLines", "BM_IniFileAppends"}) {
    std::printf("\n%s against BM_WritePerLine (medians of CPU time)\n", name);
    std::printf("%10s %12s %12s %8s %10s %10s\n", "lines", "ours ms", "write(2) ms", "ratio",
                "ns/line", "floor ns");
    for (const auto& [args, t] : reporter.times[name]) {
      const auto f = floor.find(args);
      if (f == floor.end()) continue;
      const double n = std::stod(args);
      std::printf("%10s %12.2f %12.2f %8.2f %10.0f %10.0f\n", args.c_str(), t, f->second,
                  t / f->second, t * 1e6 / n, f->second * 1e6 / n);
    }
  }
  return 0;
}
