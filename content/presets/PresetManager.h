#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/WideString.h"
#include "ui/manager/UIBaseObject.h"

class CTN3ResourceCollection;
class CTextList;
class tCFile;
class tCStream;
class CTN3ResourceCategory;

// The tool presets of the program: one collection of preset files per
// tool, keyed by the tool's command, made from the tool's folder in the
// built-in presets beside the program and in the user's content, their
// sub-folders being its categories. It shows the current tool's preset
// menu, applies the preset chosen there and keeps each tool's current
// category between runs. UI thread only.
class CTN3PresetManager : public CTN3UIBaseObject {
 public:
  // The relative path of the tool presets' folder.
  static constexpr int kFolderString = 234;
  static constexpr int kUnreadableString = static_cast<int>(3000000236u);
  static constexpr int kEmptyMenuString = static_cast<int>(3000000276u);
  static constexpr uint32_t kStateTag = 0xFF003F98u;
  static constexpr int kMenuListId = 100019;
  static constexpr int kMenuDescriptionId = 100025;
  static constexpr int32_t kCreateNewPreset = static_cast<int32_t>(0xB2DFA0FCu);
  static constexpr int32_t kNoCommand = static_cast<int32_t>(0xB2DFA190u);
  static constexpr int32_t kEmptyMenuEntry = static_cast<int32_t>(0xB2D05F14u);
  static constexpr uint32_t kMessageSaveSettings = 0xFF0010EEu;
  static constexpr uint32_t kMessageMenuChoice = 0xFF00110Du;
  static constexpr uint32_t kQueryToolId = 0xFF000034u;
  static constexpr uint32_t kQueryToolList = 0xFF00105Du;

  CTN3PresetManager();
  ~CTN3PresetManager() override;

  // Makes a collection for every painting tool the backbone has, then restores the
  // saved categories. 0; a tool whose collection cannot be made has none.
  int Init();
  // The tool command's collection, made when create is set; null for none.
  CTN3ResourceCollection* GetToolPresetCollection(int32_t toolCommand, int create);
  int GetCollectionCount() const { return static_cast<int>(m_collections.size()); }

  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // The current tool's preset menu: "Create New Preset" and a submenu per
  // category, or the empty entries. Null when it cannot be built.
  CTextList* BuildPresetMenu();
  // Shows it at the pointer: 0, or 24 when it cannot be built.
  int ShowPresetMenu();
  int OnMenuChoice(int menuId, int value);
  // The presets of the current tool over all its categories.
  int GetCurrentToolPresetCount();

  // The categories remembered between runs: one chunk of the settings
  // file holding an entry "key|category" per collection with a current
  // category; none when no collection has one.
  int SaveState(tCStream* stream);
  // From the chunk's payload; entries of no collection or category are
  // passed over. 0; 2 when the payload is damaged (the user is told).
  int LoadState(tCStream* payload);

  // The collections' callbacks.
  static int PresetFileFilter(tCFile* file, CTN3ResourceCategory* category);
  static int OnPresetSelected(CTN3ResourceCollection* collection, int32_t categorySerial,
                              int32_t itemIndex);

 private:
  int32_t CurrentToolCommand();

  std::vector<std::unique_ptr<CTN3ResourceCollection>> m_collections;
  std::unique_ptr<CTextList> m_menuList;
};
