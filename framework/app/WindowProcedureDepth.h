#pragma once

// How many window procedures of the UI thread run now, one inside another
// (a handler that pumps messages, as a stroke does while the pen rests,
// runs the next ones inside its own). What a procedure's callers may still
// stand on (a pane's widgets, its window) is deleted only outside them all.
int GetWindowProcedureDepth();

// Counts one procedure for its lifetime.
class CWindowProcedureScope {
 public:
  CWindowProcedureScope();
  ~CWindowProcedureScope();
  CWindowProcedureScope(const CWindowProcedureScope&) = delete;
  CWindowProcedureScope& operator=(const CWindowProcedureScope&) = delete;
};
