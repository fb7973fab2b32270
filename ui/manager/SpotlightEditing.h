#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/Geometry.h"

// A request for the spotlight editor, and the editor's memory of the
// spotlight shown before it opened.
struct CTN3SpotlightData : tCBaseObject {
  // Canvas cells.
  tCPointF centre{0.0f, 0.0f};
  float radius = 0.0f;
  uint32_t colour = 0xFF000000u;
  // Set by the record controls; the editor does not read it.
  int32_t requestFlag = 0;
  // The recording's mode when the editor was asked for: 1 running (paused
  // for the editor), 2 paused by the author.
  int32_t modeAtRequest = -1;
  // No spotlight was shown: centre, radius and colour are none.
  int32_t noPreviousSpotlight = 0;
};

// The spotlight editor as the interface manager holds it. Its class lives
// with the script panes, above the manager, and registers its maker.
class CTN3SpotlightEditing : public tCCmdTarget {
 public:
  // 0; 6 without an open painting; 24 when a widget or control is missing.
  virtual int Build() = 0;
  // 0; 6 without an open painting; 24 without a request.
  virtual int Start(const CTN3SpotlightData* request) = 0;
};

using SpotlightEditorConstructor = CTN3SpotlightEditing* (*)();
// Null takes the maker back; without one the editor command fails (24).
void RegisterSpotlightEditor(SpotlightEditorConstructor construct);
SpotlightEditorConstructor FindSpotlightEditorConstructor();
