#pragma once
#include <cstdint>

#include "framework/base/CmdTarget.h"

// The base of every tool. The backbone makes one instance of each tool kind
// at start-up, keeps them for the life of the program and hands the current
// one the tool messages.
class CToolBase : public tCCmdTarget {
 public:
  // The shared paint colour mixer's nine reference colours: set takes nine
  // ARGB words at the payload, a query copies them there.
  static constexpr uint32_t kMessageMixerReferenceColours = 0xFF00111Au;
  // The mixer's real-blending flag: set takes the payload's 32-bit value, a
  // query writes the flag as an int at the payload.
  static constexpr uint32_t kMessageRealBlending = 0xFF00111Bu;

  explicit CToolBase(int toolId);
  ~CToolBase() override;

  virtual int GetToolId() const;
  // 1 for a tool that goes on painting while the pen rests, as an airbrush
  // sprays; 1 from the second while it holds that back for now.
  virtual int PaintsWhenStill() const { return 0; }
  virtual int SuppressesStillPainting() const { return 0; }

  // Handles the messages every tool shares, then hands every message, those
  // included, to the tool's own handler and returns its answer.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) final;
  virtual int OnToolMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set);

 private:
  int m_toolId;
};
