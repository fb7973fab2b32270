#pragma once
#include <cstdint>

#include "canvas/input/CanvasPointerInput.h"

class CTN3UIManager;

// The commands a press on the canvas asks for (the floating colour picker
// of an Alt-Control press) run through the interface's dispatcher, which
// shows their failures, with the press's value as an integer parameter.
class CDWKCanvasCommands final : public CCanvasCommandSink {
 public:
  // Not owned; without one the commands do nothing.
  void SetDispatcher(CTN3UIManager* dispatcher) { m_dispatcher = dispatcher; }
  int ExecuteCommand(uint32_t command, tCCmdTarget* sender, int64_t parameter) override;

 private:
  CTN3UIManager* m_dispatcher = nullptr;
};
