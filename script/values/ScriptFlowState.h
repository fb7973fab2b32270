#pragma once
#include <cstdint>

// What the statement loop is doing in a scope, for the statement after an
// if, a loop head, a break, a continue or a call.
enum ScriptFlowState : int32_t {
  kScriptFlowNone = -1,
  kScriptFlowIfRan = 0,      // an if ran its branch
  kScriptFlowIfSkipped = 1,  // an if skipped its branch: an else may run
  kScriptFlowFor = 2,
  kScriptFlowWhile = 3,
  kScriptFlowBreak = 4,
  kScriptFlowContinue = 5,
  // The scope that was current when a user function was called, kept at the
  // bottom of the function's scopes.
  kScriptFlowCallBoundary = 6,
};
