#pragma once

class CScriptManager;

// Stands in for the manager's own statement loop, so that the playback
// around it can be driven line by line: 0 when an event was played or a
// wait begun, 2 or 4 to go on, anything else an error.
class CScriptStatementLoop {
 public:
  virtual ~CScriptStatementLoop() = default;
  virtual int Run(CScriptManager& manager) = 0;
};
