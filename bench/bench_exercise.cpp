// SPDX-License-Identifier: GPL-3.0-or-later
// procsim-exercise's work without the process start: a set of 100 exercises
// made and written as its master file, per topic, and the key of such a set
// graded against itself (every lists question runs the script under the
// other editions too, for its explanations).

#include <benchmark/benchmark.h>

#include <iterator>

#include "exercise/generator.h"
#include "exercise/grader.h"
#include "exercise/set_json.h"

namespace {

using namespace procsim::exercise;

const MakeOptions kSets[] = {
    {Topic::Admission, {3}, 1, 100},
    {Topic::Takeover, {3}, 1, 100},
    {Topic::Rotation, {3}, 1, 100},
    {Topic::Io, {4}, 1, 100},
    {Topic::Compare, {2, 3}, 1, 100},
    {Topic::Mixed, {4}, 1, 100},
    // Editions 1 and 2 part only where memory orders a list: the most draws.
    {Topic::Compare, {1, 2}, 1, 100},
};

void BM_Make100(benchmark::State& state) {
  const MakeOptions& o = kSets[state.range(0)];
  std::string label(topicName(o.topic));
  for (int e : o.editions) label += " " + std::to_string(e);
  state.SetLabel(label);
  for (auto _ : state) benchmark::DoNotOptimize(setText(makeSet(o)));
}
BENCHMARK(BM_Make100)
    ->DenseRange(0, static_cast<int>(std::size(kSets)) - 1)
    ->Unit(benchmark::kMillisecond);

void BM_GradeWrong100(benchmark::State& state) {
  const ExerciseSet set = makeSet({Topic::Mixed, {4}, 1, 100});
  // Every lists answer empty: each is wrong and explained.
  Json answers = Json::object();
  for (const Exercise& ex : set.exercises)
    for (const Question& q : ex.questions)
      if (q.kind == Kind::Lists)
        answers[ex.id][q.id] = Json::parse(R"({"run": null, "available": [], "away": []})");
  for (auto _ : state) benchmark::DoNotOptimize(gradeSet(set, answers));
}
BENCHMARK(BM_GradeWrong100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
