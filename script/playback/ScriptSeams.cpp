#include "framework/base/Result.h"
#include "script/interpreter/ScriptStatementLoop.h"
#include "script/recorder/ScriptManager.h"

// Until the statement loop reads them, each line is one event: it is taken
// whole and the step ends.
int CScriptManager::RunStatements() {
  if (m_statements) return m_statements->Run(*this);
  m_currentLine.Empty();
  return kResultSuccess;
}

int CScriptManager::CloseBlock() {
  ScriptScopeStack::Pop(m_context.frame);
  return kResultSuccess;
}

// No stroke is replayed yet.
int CScriptManager::ReplayStroke(int) { return kResultSuccess; }

// Scripts cannot be saved yet: nothing is written.
int CScriptManager::SaveScriptAs(const tCFRef*) { return kResultSuccess; }
