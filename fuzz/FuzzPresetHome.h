#pragma once
#include <cstdint>

#include "content/library/ResourceCollection.h"
#include "content/presets/PresetManager.h"
#include "framework/base/AppResources.h"
#include "framework/base/MemFile.h"
#include "framework/base/StringFileWriter.h"
#include "fuzz/FuzzPackageHome.h"
#include "platform/headless/HeadlessPlatform.h"
#include "ui/manager/UIManager.h"

// The oil brush's tool presets in a home of the run's own, with the preset
// files' extension: the collection that the presets pane shows for it.
struct tCFuzzPresetHome {
  static constexpr int32_t kOilBrushCommand = static_cast<int32_t>(0xB2DFA069u);

  tCFuzzPresetHome() {
    tCMemFile file;
    tCStringFileWriter writer(&file);
    writer.WriteEntry(CTN3PresetManager::kExtensionString, u"", u".prs");
    file.SetPosition(0);
    GetAppResources()->GetStringTable().Load(&file, 1);
    SetUIManager(&ui);
    collection = presets.GetToolPresetCollection(kOilBrushCommand, 1);
  }

  tCFuzzPackageHome home;
  platform::headless::HeadlessPlatform headless;
  CTN3UIManager ui;
  CTN3PresetManager presets;
  CTN3ResourceCollection* collection = nullptr;
};
