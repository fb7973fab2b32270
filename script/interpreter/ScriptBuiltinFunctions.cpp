/*
 * Finds a built-in by name and passes the call to the function for its group. The name tables are
 * tried in a fixed order, math, layer properties, system variables, then files, and the first
 * match decides. A name's position in its table is the id the group's function receives, so
 * reordering a table changes what is called.
 */
#include "script/interpreter/ScriptBuiltinFunctions.h"

#include <iterator>
#include <new>

#include "framework/base/Result.h"
#include "script/values/ScriptRealVariable.h"

namespace {

// Math ids 0 to 11 go to the unary function, 12 and up to the binary one; the name table must keep
// that split.
constexpr int kFirstBinaryMathId = 12;

// The id of the name in the table, or -1: exact, case and length counting.
template <size_t kCount>
int FindBuiltin(const tChar* const (&names)[kCount], const tCString& name) {
  if (name.IsEmpty()) return -1;
  for (size_t id = 0; id < kCount; ++id)
    if (name.View() == names[id]) return static_cast<int>(id);
  return -1;
}

// Plain success is kept for a name that no table holds, so a group's success becomes handled here;
// failure codes pass unchanged.
int Answered(int handled) { return handled == kResultSuccess ? kResultHandled : handled; }

int CallMathBuiltin(int id, CScriptVarDef::CVariable** result, tCString& text,
                    const ScriptEvalContext& context) {
  float value = 0.0f;
  const int computed = id < kFirstBinaryMathId ? CallUnaryMathBuiltin(id, &value, text, context)
                                               : CallBinaryMathBuiltin(id, &value, text, context);
  if (computed != kResultSuccess) return computed;
  *result = new (std::nothrow) CScriptVarDef::CRealVariable(value);
  // The new variable is left to the caller through result; if memory runs out, result is null and
  // the call fails.
  return *result ? kResultHandled : kResultCreateFailed;
}

}  // namespace

int CallBuiltinFunction(CScriptVarDef::CVariable** result, const tCString& name, tCString& text,
                        const ScriptEvalContext& context) {
  if (const int id = FindBuiltin(ScriptMathFunctionNames, name); id >= 0)
    return CallMathBuiltin(id, result, text, context);
  if (const int id = FindBuiltin(ScriptLayerPropertyNames, name); id >= 0)
    return Answered(CallLayerPropertyBuiltin(id, result, text, context));
  if (const int id = FindBuiltin(ScriptSystemVariableNames, name); id >= 0)
    return Answered(CallSystemVariableBuiltin(id, result, text, context));
  if (const int id = FindBuiltin(ScriptFileFunctionNames, name); id >= 0)
    return Answered(CallFileBuiltin(id, result, text, context));
  // No table has the name: result and text are untouched, and the caller can tell this from a call
  // that was handled.
  return kResultSuccess;
}
