#include <benchmark/benchmark.h>

#include "bench/BesideFloor.h"
#include "script/interpreter/ScriptExpression.h"
#include "script/recorder/ScriptManager.h"
#include "script/values/ScriptArrayVariable.h"
#include "script/values/ScriptFuncList.h"
#include "script/values/ScriptIntVariable.h"
#include "script/values/ScriptScopeStack.h"
#include "script/values/ScriptVarList.h"

namespace {

constexpr int kAccesses = 100000;

// A loop body that reads a[i] in an expression and writes it back by a
// subscripted statement, beside the same body over a scalar int n; the
// counter "times_scalar" is an element access's cost over a scalar's, which
// is to stay at most 3.
void BM_ArrayElementAccess(benchmark::State& state) {
  CScriptManager manager;
  SetApplicationScriptManager(&manager);
  CScriptVarList current, globals;
  auto* array = new CScriptVarDef::CIntArrayVariable();
  array->GetElements().SetSize(16);
  array->SetName(u"a");
  current.AddKey(array);
  auto* scalar = new CScriptVarDef::CIntVariable(0);
  scalar->SetName(u"n");
  current.AddKey(scalar);
  ScriptScopeStack scopes;
  CScriptFuncList functions;
  const ScriptEvalContext context{&current, &scopes, &globals, &functions};
  const tCString elementRead(u"a[7] + 1");
  const tCString scalarRead(u"n + 1");
  const tCString write(u"= 3");

  auto loop = [&](bool element) {
    for (int i = 0; i < kAccesses; ++i) {
      tCString read(element ? elementRead : scalarRead);
      CScriptVarDef::CVariable* value = nullptr;
      EvaluateExpression(&value, read, context);
      benchmark::DoNotOptimize(value);
      delete value;
      tCString assignment(write);
      if (element)
        array->AssignElementFromText(7, assignment, context);
      else
        scalar->ExecuteAssignment(assignment, context);
    }
  };
  TimeBesideFloor(
      state, Timing::kThread, "of_scalar", [] {}, [&] { loop(true); }, [&] { loop(false); });
  if (state.counters.count("of_scalar") && state.counters["of_scalar"].value > 0)
    state.counters["times_scalar"] = 1.0 / state.counters["of_scalar"].value;
  state.SetItemsProcessed(state.iterations() * kAccesses);
  SetApplicationScriptManager(nullptr);
}
BENCHMARK(BM_ArrayElementAccess)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
