#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BesideFloor.h"
#include "script/interpreter/ScriptTypedEvaluation.h"
#include "script/values/ScriptFuncList.h"
#include "script/values/ScriptScopeStack.h"
#include "script/values/ScriptVarList.h"

namespace {

constexpr int kPoints = 1000;
constexpr int kValuesPerPoint = 5;  // x, y, pressure, tilt, rotation

// The values of recorded stroke points as the recorder prints them ("%g"):
// coordinates on a large painting, pressure, tilt and rotation in 0..1.
struct StrokeValues {
  StrokeValues() {
    std::srand(7);
    auto random = [] { return static_cast<double>(std::rand()) / RAND_MAX; };
    for (int point = 0; point < kPoints; ++point) {
      const double values[kValuesPerPoint] = {random() * 4000, random() * 3000, random(),
                                              0.5 + random() / 2, random()};
      for (double value : values) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        narrow.emplace_back(text);
        tCString wide;
        wide.AssignNarrow(text);
        texts.push_back(wide);
      }
    }
  }

  std::vector<std::string> narrow;
  std::vector<tCString> texts;
};

// The loader reads each value from a copy of its text, as here.
void BM_StrokePointValues(benchmark::State& state) {
  static const StrokeValues values;
  CScriptVarList current, globals;
  ScriptScopeStack scopes;
  CScriptFuncList functions;
  const ScriptEvalContext context{&current, &scopes, &globals, &functions};
  float sum = 0;
  TimeBesideFloor(
      state, Timing::kThread, "of_strtof", [] {},
      [&] {
        for (const tCString& text : values.texts) {
          tCString copy(text);
          float value = 0;
          EvaluateToReal(&value, copy, context);
          sum += value;
        }
        benchmark::DoNotOptimize(sum);
      },
      [&] {
        for (const std::string& text : values.narrow) sum += std::strtof(text.c_str(), nullptr);
        benchmark::DoNotOptimize(sum);
      });
  // The limit is 20 times the time of strtof.
  if (state.counters.count("of_strtof") && state.counters["of_strtof"].value > 0)
    state.counters["times_strtof"] = 1.0 / state.counters["of_strtof"].value;
  state.SetItemsProcessed(state.iterations() * kPoints * kValuesPerPoint);
}
BENCHMARK(BM_StrokePointValues)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
