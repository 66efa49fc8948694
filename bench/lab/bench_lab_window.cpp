// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench's window at one frame (16 ms) a step:
//
//   QT_QPA_PLATFORM=offscreen build/default/bench/lab/bench_lab_window
//
// A step back at the end of a session of 10,000 lines, as the user's Left
// key does it: the session moves, then every view of the current step is
// refreshed (steps, lists, panel, reasons, statistics, protocol, timeline
// marker) and the window is painted. Once with the timeline in front, once
// with the comparison with another edition in front (which moves a second
// session along). Then the large lesson's moves (move 0 Home, 1 End, 2 a
// click in the middle, 3 a step back, 4 a step on) with each tab in front:
// each should paint within 50 ms.

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDockWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <fstream>

#include "bench/lab/large_script.h"
#include "lab/engine/session.h"
#include "lab/ui/lab_window.h"
#include "script/random_script.h"

namespace procsim::lab::ui {
namespace {

constexpr std::size_t kLines = 10000;

// The engine benchmark's session: up to 200 processes at once, in edition 3,
// with a protocol that grows all along.
std::vector<std::string> longScript() {
  std::vector<std::string> l = script::randomScript(11, kLines - 1, 3, 200);
  l.insert(l.begin() + 1, "protocol lesson.log");
  return l;
}

void stepBack(benchmark::State& state, const char* dockInFront) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("long.script"));
  {
    std::ofstream out(path.toStdString(), std::ios::binary);
    for (const std::string& line : longScript()) out << line << '\n';
  }
  LabWindow window(kEdition3);
  window.resize(1600, 1000);
  window.show();
  window.openScript(path);
  window.dock(QString::fromLatin1(dockInFront))->raise();
  const std::size_t end = window.session().stepCount();
  window.seekTo(end);
  QApplication::processEvents();
  for (auto _ : state) {
    window.seekTo(end - 1);
    // What changed is painted, as the event loop paints it after a key.
    QApplication::processEvents();
    state.PauseTiming();
    window.seekTo(end);
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["steps"] = static_cast<double>(end);
}

void BM_WindowStepBackAtTheEnd(benchmark::State& state) { stepBack(state, "timelineDock"); }
BENCHMARK(BM_WindowStepBackAtTheEnd)->Unit(benchmark::kMillisecond);

void BM_WindowStepBackComparing(benchmark::State& state) { stepBack(state, "compareDock"); }
BENCHMARK(BM_WindowStepBackComparing)->Unit(benchmark::kMillisecond);

// The large lesson (10,000 lines, about 1,300 processes, edition 3): each
// move a user makes (Home, End, a click in the middle, a step back and on)
// with each tab in front, to its painted frame.
enum Move { kHome, kEnd, kMiddle, kBack, kForward };

void largeMove(benchmark::State& state, const char* dockInFront) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("large.script"));
  {
    std::ofstream out(path.toStdString(), std::ios::binary);
    for (const std::string& line : bench::largeScript(kLines, 3)) out << line << '\n';
  }
  LabWindow window(kEdition3);
  window.resize(1600, 1000);
  window.show();
  window.openScript(path);
  window.dock(QString::fromLatin1(dockInFront))->raise();
  QApplication::processEvents();
  const std::size_t end = window.session().stepCount();
  const auto move = static_cast<Move>(state.range(0));
  const std::size_t from = move == kHome     ? end
                           : move == kEnd    ? 0
                           : move == kMiddle ? 0
                                             : end / 2 + 31;
  const std::size_t to = move == kHome     ? 0
                         : move == kEnd    ? end
                         : move == kMiddle ? end / 2
                         : move == kBack   ? end / 2 + 30
                                           : end / 2 + 32;
  for (auto _ : state) {
    state.PauseTiming();
    window.seekTo(from);
    QApplication::processEvents();
    state.ResumeTiming();
    window.seekTo(to);
    QApplication::processEvents();
  }
  state.counters["processes"] = static_cast<double>(window.session().timeline().processes.size());
}

#define LARGE_MOVES(name, dock)                                  \
  void name(benchmark::State& state) { largeMove(state, dock); } \
  BENCHMARK(name)->ArgName("move")->DenseRange(kHome, kForward)->Unit(benchmark::kMillisecond)

LARGE_MOVES(BM_LargeTimeline, "timelineDock");
LARGE_MOVES(BM_LargeStatistics, "statsDock");
LARGE_MOVES(BM_LargeProtocol, "protocolDock");
LARGE_MOVES(BM_LargeCompare, "compareDock");

}  // namespace
}  // namespace procsim::lab::ui

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The window's settings of whoever runs this stay as they are.
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
