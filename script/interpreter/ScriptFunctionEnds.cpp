#include <utility>

#include "framework/base/File.h"
#include "framework/base/Result.h"
#include "script/interpreter/ScriptExpression.h"
#include "script/interpreter/ScriptText.h"
#include "script/interpreter/ScriptValueHolder.h"
#include "script/recorder/ScriptManager.h"

// A "}" that closes a function's body ends the call without a value.
int CScriptManager::RunCloseBrace() {
  if (const int closed = CloseBlock()) return closed;
  ScriptCallFrame& frame = m_context.frame;
  if (frame.current.flowState != kScriptFlowCallBoundary || m_context.callStack.GetCount() == 0)
    return kResultHandled;
  if (frame.resultSlot) return kResultBadParameter;
  const int returned = ReturnToCaller();
  return returned ? returned : kResultHandled;
}

// The value goes to the calling expression's slot; a call made as a
// statement wants none. Only a function can return.
int CScriptManager::RunReturn(int length) {
  tCString& line = m_currentLine;
  ConsumeScriptText(line, length);
  if (m_context.callStack.GetCount() == 0) return kResultBadParameter;
  ScriptValueHolder value;
  if (!line.IsEmpty() && !BeginsWith(line, u';') && !BeginsWith(line, u'\\')) {
    if (const int evaluated = EvaluateExpression(value.Slot(), line, GetEvalContext()))
      return evaluated;
  }
  if (CScriptVarDef::CVariable** slot = m_context.frame.resultSlot) {
    *slot = value.Release();
    m_context.frame.resultSlot = nullptr;
  }
  return ReturnToCaller();
}

// Popping the call frame drops whatever the function still had open. The
// parameter scope goes as a plain pop: the caller's own scope may be a
// loop's, whose head must not be read again here.
int CScriptManager::ReturnToCaller() {
  ScriptCallStack::Pop(m_context);
  ScriptCallFrame& frame = m_context.frame;
  const int64_t position = frame.current.resumePosition;
  const int32_t line = frame.current.resumeLine;
  m_currentLine = std::move(frame.resumeText);
  frame.resumeText.Empty();
  m_lineCopy = std::move(frame.resumeLineText);
  frame.resumeLineText.Empty();
  m_linePosition = frame.resumeLinePosition;
  m_lineTextPosition = frame.resumeTextPosition;
  ScriptScopeStack::Pop(frame);
  frame.line = line;
  if (!m_context.file) return kResultInvalidFile;
  return m_context.file->SetPosition(position);
}

int CScriptManager::RunExit() {
  if (m_nestedCallRuns > 0)
    m_endPending = 1;
  else
    EndScriptRun();
  return kResultCancelled;
}

void CScriptManager::EndScriptRun() {
  m_endPending = 0;
  StopAll();
  SendToBackdrop(kMessageModeChanged, this, kScriptRunEnded);
}
