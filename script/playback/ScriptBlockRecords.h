#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"
#include "paint/CanvasInfo.h"

class tCStream;

// The reference picture's record, sent to the backbone with the stream
// that holds the picture; the stream lives only during the message.
struct ScriptReferenceRecord {
  int32_t index = 0;
  tCStream* stream = nullptr;
};

// The stencil a FrisketLoaded event describes before its picture follows.
struct PendingStencil {
  uint32_t id = 0;
  tCPointF position{0.0f, 0.0f};
  tCPointF pin{0.0f, 0.0f};
  float rotation = 0.0f;
  float scale = 1.0f;
  int32_t kind = 0;
  int32_t displayType = 0;
};

// What command events store in the script manager before their binary
// block opens, for the block's owner.
struct ScriptBlockRecords {
  // The paper of a PaperChange event; its grain image is set only while
  // the record is sent. The paper is the canvas's (-1) or a layer's.
  CCanvasInfo paper;
  int32_t paperIndex = -1;
  ScriptReferenceRecord reference;
  PendingStencil stencil;
  // The layer an imported picture goes to; -1 for a new painting.
  int32_t layerImportIndex = -1;
  tCString layerImportName;
};
