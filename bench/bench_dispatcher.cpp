// SPDX-License-Identifier: GPL-3.0-or-later
// One dispatcher pass (_reproc) and one quantum tick (Timer1Timer) over many
// processes in mixed states: one running, about half available, the rest
// waiting in the away list for devices that processes of a higher rank hold.
//
//   build/<dir>/bench/bench_dispatcher --benchmark_filter=Pass
//
// The state after a pass is steady, so every timed pass does the same work. A
// tick changes the state a little (the running process spends one
// input/output operation in edition 4 and, once its count reaches 0, a waiter
// takes its device), which is the work a running system does.
//
// BM_PassTraced and BM_TickTraced do the same with a trace observer that
// counts the events: the cost of building every event, against the untraced
// figures of the same run.
//
// The counter x_scan is each figure as a ratio to a scan that touches every
// entry of the three lists once (its row and its summary), timed in the same
// run on the state the figure ended with.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/device_table.h"
#include "core/edition.h"
#include "core/process_row.h"
#include "core/simulation.h"
#include "core/trace.h"

namespace procsim {
namespace {

struct Descriptor {
  std::string name;
  int priority;
  int memory;
  std::vector<int> devices;  // DeviceTable indexes 0 to 5
  int io;
  std::string key;
};

// A prefix and a number. Built by append: GCC 12 at -O3 takes the inlined
// "text" + std::string&& for an overlapping copy (a false -Wrestrict).
std::string numbered(std::string_view prefix, std::int64_t n) {
  return std::string(prefix).append(std::to_string(n));
}

void addRow(Simulation& sim, RowList& list, const Descriptor& d) {
  const Edition& e = sim.edition();
  ProcessRow& row = list.add();
  std::vector<std::string> items(static_cast<std::size_t>(e.subItemCount));
  items[sub::Name] = d.name;
  items[sub::Priority] = std::to_string(d.priority);
  items[sub::Memory] = std::to_string(d.memory);
  for (int k = 0; k < 3; ++k) {
    const std::size_t slot = static_cast<std::size_t>(k);
    const int device = slot < d.devices.size() ? d.devices[slot] : DeviceTable::kBlank;
    items[sub::device(k)] = std::string(DeviceTable::text(device));
    if (DeviceTable::isStorage(device)) items[sub::file(k)] = numbered("f", k);
  }
  if (e.hasInOut) items[sub::InOut] = std::to_string(d.io);
  row.setSubItems(items);
  row.setCaption(d.key);
}

// Adds rows in key order, so that each lands at the end of its list and the
// set-up stays linear.
void addSorted(Simulation& sim, RowList& list, std::vector<Descriptor> rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Descriptor& a, const Descriptor& b) { return a.key < b.key; });
  for (const auto& d : rows) addRow(sim, list, d);
}

// `n` processes: the running one holds DISK0, five available ones of the next
// rank hold one other device each, about half the rest are available without
// devices, and the others wait for one to three devices.
void build(Simulation& sim, std::int64_t n) {
  std::mt19937 rng(12345);
  const auto uniform = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
  };
  const auto make = [&](std::string name, int priority, int memory, std::vector<int> devices,
                        int io) {
    Descriptor d{std::move(name), priority, memory, std::move(devices), io, {}};
    d.key = sim.RowKey(d.priority, d.memory);
    return d;
  };

  addRow(sim, sim.run, make("run", 255, 0, {0}, 1024));
  std::vector<Descriptor> available;
  std::vector<Descriptor> away;
  for (int d = 1; d < DeviceTable::kRealDevices; ++d)
    available.push_back(make(numbered("hold", d), 254, d, {d}, 1024));
  for (std::int64_t i = static_cast<std::int64_t>(available.size()) + 1; i < n; ++i) {
    const std::string name = numbered("p", i);
    const int priority = uniform(0, 250);
    const int memory = uniform(0, 32767);
    if (i % 2 == 0) {
      available.push_back(make(name, priority, memory, {}, 0));
    } else {
      std::vector<int> devices;
      const int count = uniform(1, 3);
      while (static_cast<int>(devices.size()) < count) {
        const int dev = uniform(0, DeviceTable::kRealDevices - 1);
        if (std::find(devices.begin(), devices.end(), dev) == devices.end()) devices.push_back(dev);
      }
      away.push_back(make(name, priority, memory, std::move(devices), uniform(1, 1024)));
    }
  }
  addSorted(sim, sim.available, std::move(available));
  addSorted(sim, sim.away, std::move(away));
  sim._reproc();  // reach the steady state before timing
}

// One touch of every entry: what a pass that reads each row once costs at least.
std::uint64_t scan(const Simulation& sim) {
  std::uint64_t sum = 0;
  for (const RowList* list : {&sim.run, &sim.available, &sim.away})
    for (std::size_t i = 0; i < list->count(); ++i)
      sum += list->summary(i).devices + reinterpret_cast<std::uintptr_t>(list->item(i));
  return sum;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds per scan of the state as it is, over enough scans to time them.
double scanSeconds(const Simulation& sim) {
  std::uint64_t scans = 0;
  const auto start = std::chrono::steady_clock::now();
  double elapsed = 0;
  do {
    for (int i = 0; i < 64; ++i) {
      benchmark::DoNotOptimize(scan(sim));
      ++scans;
    }
    elapsed = secondsSince(start);
  } while (elapsed < 0.05);
  return elapsed / static_cast<double>(scans);
}

// The timed loop's seconds per iteration against the scan's.
void setScanRatio(benchmark::State& state, const Simulation& sim, double loopSeconds) {
  const double perIteration = loopSeconds / static_cast<double>(state.iterations());
  state.counters["x_scan"] = perIteration / scanSeconds(sim);
}

void setCounters(benchmark::State& state, const Simulation& sim) {
  state.SetComplexityN(state.range(1));
  state.counters["away"] = static_cast<double>(sim.away.count());
  state.counters["available"] = static_cast<double>(sim.available.count());
}

// Counts what it hears, so that no event can be optimised away.
class CountingObserver final : public TraceObserver {
 public:
  void traced(const TraceEvent& event) override {
    ++events;
    busy += event.busy.size();
  }
  std::uint64_t events = 0;
  std::uint64_t busy = 0;
};

void runPasses(benchmark::State& state, TraceObserver* observer) {
  const Edition& edition = *editionByNumber(static_cast<int>(state.range(0)));
  Simulation sim(edition);
  build(sim, state.range(1));
  sim.setTraceObserver(observer);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    sim._reproc();
    benchmark::ClobberMemory();
  }
  const double loop = secondsSince(start);
  sim.setTraceObserver(nullptr);
  setCounters(state, sim);
  setScanRatio(state, sim, loop);
}

void runTicks(benchmark::State& state, TraceObserver* observer) {
  const Edition& edition = *editionByNumber(static_cast<int>(state.range(0)));
  Simulation sim(edition);
  build(sim, state.range(1));
  sim.Label9Click();  // "RunOs"
  sim.setTraceObserver(observer);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    sim.Timer1Timer();
    benchmark::ClobberMemory();
  }
  const double loop = secondsSince(start);
  sim.setTraceObserver(nullptr);
  setCounters(state, sim);
  setScanRatio(state, sim, loop);
}

void setEventCounter(benchmark::State& state, const CountingObserver& counted) {
  state.counters["events"] =
      benchmark::Counter(static_cast<double>(counted.events), benchmark::Counter::kAvgIterations);
}

void BM_Pass(benchmark::State& state) { runPasses(state, nullptr); }
void BM_Tick(benchmark::State& state) { runTicks(state, nullptr); }

void BM_PassTraced(benchmark::State& state) {
  CountingObserver counted;
  runPasses(state, &counted);
  setEventCounter(state, counted);
}

void BM_TickTraced(benchmark::State& state) {
  CountingObserver counted;
  runTicks(state, &counted);
  setEventCounter(state, counted);
}

BENCHMARK(BM_Pass)
    ->ArgNames({"edition", "processes"})
    ->ArgsProduct({{4, 3, 2, 1}, {100, 1000, 10000, 100000}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tick)
    ->ArgNames({"edition", "processes"})
    ->ArgsProduct({{4, 3, 2}, {100, 1000, 10000, 100000}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassTraced)
    ->ArgNames({"edition", "processes"})
    ->ArgsProduct({{4, 3, 2, 1}, {100, 1000, 10000, 100000}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickTraced)
    ->ArgNames({"edition", "processes"})
    ->ArgsProduct({{4, 3, 2}, {100, 1000, 10000, 100000}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace procsim

BENCHMARK_MAIN();
