#include "app/DWKSettingsWriter.h"

#include <cmath>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "framework/base/Chunks.h"
#include "plugins/PSFilterPluginManager.h"
#include "ui/manager/UIManager.h"

int CDWKSettingsWriter::OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) {
  if (code != CTN3UIManager::kMessageSaveSettings || !set) return 0;
  auto* stream = PointerOf<tCStream>(payload);
  // The filter plug-ins' extra folders: the backbone passes nothing on
  // while the program quits, which is when the main file is saved.
  CDWKBackbone* backbone = m_app.GetBackbone();
  if (CPSFilterPluginManager* filters = backbone ? backbone->GetFilterPluginManager() : nullptr)
    if (const int result = filters->SaveFolderList(stream)) return result;
  const float quality = std::round(m_app.GetExportQuality() * 100.0f) / 100.0f;
  return stream ? WriteChunkFloat(stream, kTagExportQuality, quality) : 0;
}
