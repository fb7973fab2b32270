/*
 * Passes a canvas command to the dispatcher, returning success when none is set.
 */
#include "app/DWKCanvasCommands.h"

#include "ui/manager/UIManager.h"

int CDWKCanvasCommands::ExecuteCommand(uint32_t command, tCCmdTarget* sender, int64_t parameter) {
  if (!m_dispatcher) return 0;
  return m_dispatcher->ExecuteCommand(command, CommandParameter::Integer(parameter), sender);
}
