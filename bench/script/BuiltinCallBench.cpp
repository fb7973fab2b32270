/*
 * Measures what a built-in function call adds to evaluating a script expression. Both benchmarks
 * pass their text to one helper, which evaluates it and a call-free twin against the same variable
 * x and reports the ratio of the times. The script manager has to be registered for the
 * application before the evaluations and is withdrawn afterwards.
 */
#include <benchmark/benchmark.h>

#include "bench/BesideFloor.h"
#include "script/interpreter/ScriptExpression.h"
#include "script/recorder/ScriptManager.h"
#include "script/values/ScriptFuncList.h"
#include "script/values/ScriptRealVariable.h"
#include "script/values/ScriptScopeStack.h"
#include "script/values/ScriptVarList.h"

namespace {

constexpr int kEvaluations = 1000;

// An expression with a built-in call, beside the same expression with a
// variable read in its place; the counter "times_variable" is the call's
// cost over the read's, which is to stay at most 2.
void TimeCallBesideRead(benchmark::State& state, const char16_t* call) {
  CScriptManager manager;
  SetApplicationScriptManager(&manager);
  CScriptVarList current, globals;
  auto* x = new CScriptVarDef::CRealVariable(0.25f);
  x->SetName(u"x");
  current.AddKey(x);
  ScriptScopeStack scopes;
  CScriptFuncList functions;
  const ScriptEvalContext context{&current, &scopes, &globals, &functions};
  const tCString withCall(call);
  // Differs from the call's text only after the plus sign, so the multiplication weighs equally on
  // both sides.
  const tCString withRead(u"x * 2 + x");
  auto evaluate = [&](const tCString& text) {
    for (int i = 0; i < kEvaluations; ++i) {
      // A fresh copy for each pass keeps the source text whole; both sides pay for it.
      tCString remaining(text);
      CScriptVarDef::CVariable* value = nullptr;
      EvaluateExpression(&value, remaining, context);
      benchmark::DoNotOptimize(value);
      // The result belongs to the caller; deleting a null one is harmless.
      delete value;
    }
  };
  TimeBesideFloor(
      state, Timing::kThread, "of_variable", [] {}, [&] { evaluate(withCall); },
      [&] { evaluate(withRead); });
  // Looks the counter up with count first, because indexing would add a missing one. A share of
  // 0.5 gives 2.
  if (state.counters.count("of_variable") && state.counters["of_variable"].value > 0)
    state.counters["times_variable"] = 1.0 / state.counters["of_variable"].value;
  state.SetItemsProcessed(state.iterations() * kEvaluations);
  // Withdrawn before the local manager is destroyed, so no dangling pointer stays registered.
  SetApplicationScriptManager(nullptr);
}

void BM_SineCall(benchmark::State& state) { TimeCallBesideRead(state, u"x * 2 + sin(x)"); }
BENCHMARK(BM_SineCall)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_MouseXCall(benchmark::State& state) { TimeCallBesideRead(state, u"x * 2 + MouseX()"); }
BENCHMARK(BM_MouseXCall)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
