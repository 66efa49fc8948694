// SPDX-License-Identifier: GPL-3.0-or-later
// What "Check" costs in the workbench's Predict pane at the end of a large
// lesson (10,000 lines, about 1,000 live processes, edition 3):
//
//   build/default/bench/lab/bench_predict
//
// - asking: the lists question after the last line (one run of the script);
// - grading a wrong answer, which also runs the script under every other
//   edition to tell whether the student's lists are another edition's.

#include <benchmark/benchmark.h>

#include "bench/lab/large_script.h"
#include "exercise/prediction.h"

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

}  // namespace
}  // namespace procsim::exercise

BENCHMARK_MAIN();
