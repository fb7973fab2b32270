/*
 * Keeps the sampler's two flags and moves them to and from a settings stream as two 32-bit
 * integers, the layer flag first; writing and reading must keep that order. The property table
 * exposes the same two fields.
 */
#include "tools/SampleTool.h"

#include "framework/base/Stream.h"
#include "tools/base/ToolPropertyTable.h"

int CSampleTool::ResetToDefaults() {
  currentLayerOnly = 0;
  withLighting = 1;
  return CToolBase::ResetToDefaults();
}

int CSampleTool::WriteSettings(tCStream* stream) {
  if (const int written = stream->WriteInt32(currentLayerOnly)) return written;
  return stream->WriteInt32(withLighting);
}

int CSampleTool::ReadSettings(tCStream* stream, int length) {
  // An empty block is no error and leaves both flags as they were.
  if (length <= 0) return 0;
  int32_t layerOnly = 0;
  if (const int read = stream->ReadInt32(&layerOnly)) return read;
  currentLayerOnly = layerOnly;
  int32_t lighting = 0;
  // If this second read fails, the layer flag has already taken its new value.
  if (const int read = stream->ReadInt32(&lighting)) return read;
  withLighting = lighting;
  return 0;
}

ToolPropertyTable CSampleTool::PropertyTable() const {
  // A change is only read at the next pickup: nothing to rebuild.
  static constexpr SToolPropertyRow kRows[] = {
      SettingRow<&CSampleTool::currentLayerOnly>(kCurrentLayerOnlyId, CToolProperty::kToggle,
                                                 nullptr),
      SettingRow<&CSampleTool::withLighting>(kWithLightingId, CToolProperty::kToggle, nullptr),
      ActionRow(nullptr),
  };
  return kRows;
}
