/*
 * Resets, saves and exposes the pick-layer switch; WriteSettings and ReadSettings must agree on
 * its stored form, a single 32-bit integer.
 */
#include "tools/TransTools.h"

#include "framework/base/Stream.h"
#include "tools/base/ToolPropertyTable.h"

CTransToolBase::CTransToolBase(int toolId) : CToolBase(toolId) { supportsPresets = 0; }

int CTransToolBase::ResetToDefaults() {
  pickLayer = 0;
  return CToolBase::ResetToDefaults();
}

int CTransToolBase::WriteSettings(tCStream* stream) { return stream->WriteInt32(pickLayer); }

int CTransToolBase::ReadSettings(tCStream* stream, int) {
  int32_t value = 0;
  // A nonzero result goes straight back to the caller, leaving pickLayer as it was.
  if (const int read = stream->ReadInt32(&value)) return read;
  // Folds the stored number to 0 or 1: 5 becomes 1.
  pickLayer = value != 0;
  RebuildTables();
  return 0;
}

ToolPropertyTable CTransToolBase::PropertyTable() const {
  static constexpr SToolPropertyRow kRows[] = {
      SettingRow<&CTransToolBase::pickLayer>(kPickLayerId, CToolProperty::kToggle, nullptr),
      ActionRow(nullptr),
  };
  return kRows;
}
