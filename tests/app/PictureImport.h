#pragma once
// A picture added as a layer in a run test's program, by the stream
// command the layer menu's import issues with the chosen file.
#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "ui/command/CommandParameter.h"
#include "ui/manager/UIManager.h"

// The picture as a PNG stream through the command: the command's answer.
inline int AddPictureLayer(CTN3UIManager& ui, CImage& picture) {
  tCMemFile png;
  SaveImageToStream(&png, &picture, tCString(u"PNG"), ImageSaveOptions());
  png.SeekToStart();
  return ui.ExecuteCommand(CTN3UIManager::kLayerImportFromStream,
                           CommandParameter::Record<tCStream>(&png), nullptr);
}
