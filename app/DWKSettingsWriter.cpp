#include "app/DWKSettingsWriter.h"

#include <cmath>

#include "app/DWKApp.h"
#include "framework/base/Chunks.h"
#include "ui/manager/UIManager.h"

int CDWKSettingsWriter::OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) {
  if (code != CTN3UIManager::kMessageSaveSettings || !set) return 0;
  auto* stream = PointerOf<tCStream>(payload);
  const float quality = std::round(m_app.GetExportQuality() * 100.0f) / 100.0f;
  return stream ? WriteChunkFloat(stream, kTagExportQuality, quality) : 0;
}
