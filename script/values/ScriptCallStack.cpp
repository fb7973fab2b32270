#include "script/values/ScriptCallStack.h"

#include <utility>

#include "framework/base/Result.h"
#include "framework/base/ShowMessage.h"
#include "script/values/ScriptFileContext.h"

namespace {

// Everything of the scope but its variables, which stay with their one owner.
int CopyPlace(const ScriptScope& from, ScriptScope& to) {
  if (to.name.Assign(from.name) != kResultSuccess) return kResultOutOfMemory;
  to.blockId = from.blockId;
  to.openLine = from.openLine;
  to.flowState = from.flowState;
  to.resumePosition = from.resumePosition;
  to.resumeLine = from.resumeLine;
  return kResultSuccess;
}

}  // namespace

int ScriptCallStack::Push(ScriptFileContext& context) {
  ScriptCallStack& stack = context.callStack;
  ScriptCallFrame& running = context.frame;
  const int count = stack.GetCount();
  if (count >= kMaxFrames) {
    ShowMessage(u"Stack overflow", u"Message");
    return kResultBadParameter;
  }
  ScriptCallFrame saved;
  if (saved.resumeText.Assign(running.resumeText) != kResultSuccess ||
      saved.resumeLineText.Assign(running.resumeLineText) != kResultSuccess ||
      CopyPlace(running.current, saved.current) != kResultSuccess ||
      stack.SetSize(count + 1) != kResultSuccess)
    return kResultOutOfMemory;
  saved.line = running.line;
  saved.resumeLinePosition = running.resumeLinePosition;
  saved.resumeTextPosition = running.resumeTextPosition;
  saved.resultSlot = running.resultSlot;
  saved.scopes = std::move(running.scopes);
  stack[count] = std::move(saved);
  return kResultSuccess;
}

// The boundary is the scope that was current at the call: still current
// when the function's scopes are all closed, else the bottom one of them.
void ScriptCallStack::Pop(ScriptFileContext& context) {
  ScriptCallStack& stack = context.callStack;
  const int last = stack.GetCount() - 1;
  if (last < 0) return;
  ScriptCallFrame& running = context.frame;
  ScriptScope& boundary = running.scopes.GetCount() > 0 ? running.scopes[0] : running.current;
  CScriptVarList callerVariables = std::move(boundary.variables);
  running = std::move(stack[last]);
  running.current.variables = std::move(callerVariables);
  stack.RemoveAt(last, 1);
}
