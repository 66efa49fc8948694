// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench's two goals of one frame (16 ms):
//
//   build/default/bench/lab/bench_lab
//
// - a step back at the end of a session of 10,000 lines (and the worst step
//   back anywhere: one to the position just before a checkpoint), and what
//   opening such a session costs;
// - painting the timeline of 100 processes over 1,000 quanta into an image:
//   the whole of it fitted to 1920 pixels, and a 1920x1080 view of it at the
//   window's default column width.

#include <benchmark/benchmark.h>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <random>

#include "lab/engine/session.h"
#include "lab/engine/timeline_painter.h"
#include "script/random_script.h"

namespace procsim::lab {
namespace {

constexpr std::size_t kLines = 10000;

const std::vector<std::string>& longScript() {
  // Up to 200 processes at once, in edition 3 (device takeovers), with a
  // protocol that grows all along.
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> l = script::randomScript(11, kLines - 1, 3, 200);
    l.insert(l.begin() + 1, "protocol lesson.log");
    return l;
  }();
  return lines;
}

void BM_OpenSession(benchmark::State& state) {
  for (auto _ : state) {
    Session session(kEdition3);
    session.load(longScript());
    benchmark::DoNotOptimize(session.stepCount());
  }
}
BENCHMARK(BM_OpenSession)->Unit(benchmark::kMillisecond);

void BM_StepBackAtTheEnd(benchmark::State& state) {
  Session session(kEdition3);
  session.load(longScript());
  session.toEnd();
  for (auto _ : state) {
    session.back();
    benchmark::DoNotOptimize(session.form().away.count());
    state.PauseTiming();
    session.forward();
    state.ResumeTiming();
  }
  state.counters["steps"] = static_cast<double>(session.stepCount());
  state.counters["rows"] = static_cast<double>(
      session.form().away.count() + session.form().available.count() + session.form().run.count());
  state.counters["protocol_bytes"] = static_cast<double>(session.protocolText().size());
  state.counters["processes"] = static_cast<double>(session.timeline().processes.size());
  state.counters["quanta"] = static_cast<double>(session.timeline().columns);
  std::size_t events = 0;
  for (std::size_t n = 1; n <= session.stepCount(); ++n) events += session.step(n).events.size();
  state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_StepBackAtTheEnd)->Unit(benchmark::kMillisecond);

// A step back that runs the most steps: to the position just before a checkpoint.
void BM_StepBackWorst(benchmark::State& state) {
  Session session(kEdition3);
  session.load(longScript());
  const std::size_t worst = (session.stepCount() / 64 - 1) * 64 - 1;
  session.seek(worst + 1);
  for (auto _ : state) {
    session.seek(worst);
    benchmark::DoNotOptimize(session.form().away.count());
    state.PauseTiming();
    session.seek(worst + 1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StepBackWorst)->Unit(benchmark::kMillisecond);

// Acting at the end: one line appended and run (then taken off again, untimed).
void BM_AppendAtTheEnd(benchmark::State& state) {
  Session session(kEdition3);
  session.load(longScript());
  session.toEnd();
  for (auto _ : state) {
    if (session.append("tick")) state.SkipWithError("the line was refused");
    state.PauseTiming();
    session.truncateAfter(session.stepCount() - 1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AppendAtTheEnd)->Unit(benchmark::kMillisecond);

// 100 processes over 1,000 quanta: each lane waits, gets ready and runs in
// stretches of a few quanta, with a mark now and then; devices change hands.
Timeline largeTimeline() {
  constexpr std::size_t kProcesses = 100, kQuanta = 1000;
  std::mt19937 rng(5);
  Timeline t;
  t.axis = Timeline::Axis::Quanta;
  t.columns = kQuanta;
  t.firstStep.assign(kQuanta, 0);
  t.lastStep.assign(kQuanta, 0);
  for (std::size_t p = 0; p < kProcesses; ++p) {
    ProcessLane lane;
    lane.id = p + 1;
    lane.name = std::string("P").append(
        std::to_string(p + 1));  // by append: GCC 12 -O3 sees a false -Wrestrict in "P" + ...
    const std::size_t arrive = rng() % 200, leave = 800 + rng() % 200;
    for (std::size_t c = 0; c < kQuanta;) {
      const auto state = static_cast<LaneState>(1 + rng() % 3);
      for (std::size_t run = 1 + rng() % 8; run > 0 && c < kQuanta; --run, ++c) {
        lane.states.push_back(c < arrive || c >= leave ? LaneState::Absent : state);
        lane.marks.push_back(c == arrive       ? mark::Arrive
                             : c == leave      ? mark::End
                             : rng() % 20 == 0 ? mark::Io
                                               : 0);
      }
    }
    t.processes.push_back(std::move(lane));
  }
  for (int d = 0; d < 6; ++d) {
    DeviceLane device{d, {}, {}};
    for (std::size_t c = 0; c < kQuanta;) {
      const std::uint64_t holder = rng() % 3 == 0 ? 0 : 1 + rng() % kProcesses;
      for (std::size_t run = 1 + rng() % 30; run > 0 && c < kQuanta; --run, ++c) {
        device.holder.push_back(holder);
        device.takeover.push_back(run == 1 && rng() % 4 == 0);
      }
    }
    t.devices.push_back(std::move(device));
  }
  for (std::size_t c = 0; c < kQuanta; ++c)
    t.processor.push_back(rng() % 10 == 0 ? 0 : 1 + rng() % kProcesses);
  return t;
}

void BM_PaintTimelineFitted(benchmark::State& state) {
  const Timeline t = largeTimeline();
  TimelinePainter painter(t);
  TimelineStyle style = painter.style();
  style.columnWidth = painter.fittingColumnWidth(1920);
  painter.setStyle(style);
  QImage image(painter.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&image);
    painter.paint(p, image.rect(), 500, 42);
  }
  state.counters["width"] = image.width();
  state.counters["height"] = image.height();
}
BENCHMARK(BM_PaintTimelineFitted)->Unit(benchmark::kMillisecond);

void BM_PaintTimelineView(benchmark::State& state) {
  const Timeline t = largeTimeline();
  const TimelinePainter painter(t);
  QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&image);
    // The view scrolled to the middle of the run and of the lanes.
    p.translate(-4000, -600);
    painter.paint(p, QRect(4000, 600, 1920, 1080), 500, 42);
  }
}
BENCHMARK(BM_PaintTimelineView)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace procsim::lab

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
