// The picture of a new tool preset: a stroke of a tool of the current
// tool's kind, set as the current tool is, on a small painting of its own,
// so that the painter's tool and painting stay as they were.
#include "app/DWKPresetThumbnail.h"

#include "app/DWKBackbone.h"
#include "canvas/StrokeThumbnail.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "paint/ToolIds.h"
#include "tools/base/ToolBase.h"

std::unique_ptr<CImage> MakePresetThumbnail(CToolBase* current) {
  if (!current) return nullptr;
  std::unique_ptr<CToolBase> tool(CDWKBackbone::MakeToolOfId(current->GetToolId()));
  if (!tool) return nullptr;
  tCMemFile settings;
  if (current->WriteSettingsRecord(&settings) || settings.SeekToStart()) return nullptr;
  tool->ResetToDefaults();
  if (tool->ReadSettingsRecord(&settings)) return nullptr;
  // The eraser takes paint away: it is given a band of chalk to work on.
  std::unique_ptr<CToolBase> ground;
  if (current->GetToolId() == tool_id::kEraser) {
    ground.reset(CDWKBackbone::MakeToolOfId(tool_id::kChalk));
    if (ground) ground->SetSize(1.0f);
  }
  return RenderStrokeThumbnail(*tool, ground.get());
}
