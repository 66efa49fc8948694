// SPDX-License-Identifier: GPL-3.0-or-later
// What "Check" costs in the workbench's Predict pane at the end of a large
// lesson (10,000 lines, about 1,000 live processes, edition 3):
//
//   build/default/bench/lab/bench_predict
//
// - asking: the lists question after the last line (one run of the script);
// - grading a wrong answer, which also runs the script under every other
//   edition to tell whether the student's lists are another edition's;
// - the same through the window (QT_QPA_PLATFORM=offscreen): how long
//   "Check" holds the window (the grading runs on a thread of its own), the
//   longest the window then waits on one event, and the time until the
//   grade is shown and the step carried out.

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>

#include "bench/lab/large_script.h"
#include "exercise/prediction.h"
#include "lab/engine/session.h"
#include "lab/ui/lab_window.h"
#include "lab/ui/predict_mode.h"
#include "lab/ui/predict_view.h"

namespace procsim::exercise {
namespace {

constexpr std::size_t kLines = 10000;

const std::string& lesson() {
  static const std::string text = [] {
    std::string t;
    for (const std::string& l : lab::bench::largeScript(kLines, 3)) t += l + '\n';
    return t;
  }();
  return text;
}

void BM_AskAtTheEnd(benchmark::State& state) {
  for (auto _ : state) {
    auto p = predictionAfter(kEdition3, lesson(), kLines);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_AskAtTheEnd)->Unit(benchmark::kMillisecond);

void BM_GradeAWrongAnswerAtTheEnd(benchmark::State& state) {
  const auto p = predictionAfter(kEdition3, lesson(), kLines);
  if (!p) {
    state.SkipWithError("no question after the last line");
    return;
  }
  Json wrong = p->question().answer;
  wrong["run"] = nullptr;
  for (auto _ : state) {
    auto o = gradePrediction(*p, wrong);
    benchmark::DoNotOptimize(o);
  }
}
BENCHMARK(BM_GradeAWrongAnswerAtTheEnd)->Unit(benchmark::kMillisecond);

// The names of a list of `show`, as a student types them.
QString typed(const Json& rows) {
  QStringList names;
  for (const Json& r : rows) names << QString::fromStdString(r[1].get<std::string>());
  return names.isEmpty() ? QStringLiteral("-") : names.join(QStringLiteral(", "));
}

// Argument 0: the right lists but nobody on the processor; 1: every box "-"
// (about 1,000 processes misplaced, each with its reason).
void BM_CheckInTheWindow(benchmark::State& state) {
  lab::ui::LabWindow window(kEdition3);
  window.resize(1600, 1000);
  window.show();
  window.openLesson(lesson(), 3);
  QApplication::processEvents();
  const std::size_t end = window.session().stepCount();
  lab::ui::PredictMode& mode = *window.predictMode();
  lab::ui::PredictView& view = *mode.view();
  window.seekTo(end);
  const Json key = Json::parse(window.session().stateJson());
  const bool empty = state.range(0) == 1;
  const QString available = empty ? QStringLiteral("-") : typed(key["available"]);
  const QString away = empty ? QStringLiteral("-") : typed(key["away"]);
  using Clock = std::chrono::steady_clock;
  double held = 0, longestEvent = 0, toGrade = 0;
  for (auto _ : state) {
    state.PauseTiming();
    window.seekTo(end - 1);
    mode.setOn(true);
    QApplication::processEvents();
    view.runBox()->setText(QStringLiteral("-"));
    view.availableBox()->setText(available);
    view.awayBox()->setText(away);
    state.ResumeTiming();
    const auto start = Clock::now();
    view.check();
    held = std::max(held, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    while (view.checking()) {
      const auto before = Clock::now();
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      longestEvent = std::max(
          longestEvent, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
    }
    toGrade = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (window.session().current() != end) state.SkipWithError("the step was not carried out");
    state.PauseTiming();
    mode.setOn(false);
    state.ResumeTiming();
  }
  state.counters["held_ms"] = held;
  state.counters["longest_event_ms"] = longestEvent;
  state.counters["to_grade_ms"] = toGrade;
}
BENCHMARK(BM_CheckInTheWindow)->ArgName("empty")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace procsim::exercise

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
