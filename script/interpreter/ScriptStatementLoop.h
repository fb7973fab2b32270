#pragma once

class CScriptManager;

// Runs the statements of the manager's current line: 0 when an event was
// played or a wait begun, 2 or 4 to go on, anything else an error.
class CScriptStatementLoop {
 public:
  virtual ~CScriptStatementLoop() = default;
  virtual int Run(CScriptManager& manager) = 0;
};
