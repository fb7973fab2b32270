#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/base/WideString.h"
#include "ui/manager/UIBaseObject.h"

class CImage;
class CTN3ResourceCollection;
class CTN3ToolPreset;
class CTextList;
class tCFRef;
class tCFile;
class tCStream;
class CTN3ResourceCategory;

// The query of the category the presets pane shows for a tool.
struct SShownPresetCategory {
  int32_t toolCommand = -1;
  tCString name;
};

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
  // To the interface, sender the collection; the payload's low word is
  // the tool command, its high word the category's serial.
  static constexpr uint32_t kMessagePresetAdded = 0xFF0010FAu;
  static constexpr int64_t PresetAddedPayload(int32_t toolCommand, int32_t categorySerial) {
    return static_cast<int64_t>(static_cast<uint32_t>(toolCommand)) |
           (static_cast<int64_t>(categorySerial) << 32);
  }
  static constexpr uint32_t kPresetFileKind = 0xFF00410Fu;
  static constexpr int kPresetsPaneId = 112160;
  // The preset files' extension.
  static constexpr int kExtensionString = 206;
  static constexpr int kNoExtensionString = static_cast<int>(3000000218u);
  static constexpr int kNotWrittenString = static_cast<int>(3000000219u);
  static constexpr int kUnreadableImportString = static_cast<int>(3000000220u);
  static constexpr int kNotListedString = static_cast<int>(3000000221u);
  // Two fields around the refused name.
  static constexpr int kNameRefusedString = static_cast<int>(3000000223u);
  static constexpr int kOtherToolImportString = static_cast<int>(3000000224u);
  static constexpr int kNoCategoryString = static_cast<int>(3000000233u);
  static constexpr int kNotStoredString = static_cast<int>(3000000234u);
  static constexpr int kNameTakenString = static_cast<int>(3000000235u);
  static constexpr int kChooserFailedString = static_cast<int>(3000000244u);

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

  // Makes the picture of a new preset from the current tool as it is set;
  // null leaves the preset without one.
  using ThumbnailMaker = std::function<std::unique_ptr<CImage>()>;
  void SetThumbnailMaker(ThumbnailMaker maker) { m_thumbnailMaker = std::move(maker); }

  // Keeps the current tool's settings as a preset of the name in the
  // category of the name, made in the user's folder when missing; with
  // overwrite a preset of that name is replaced. Without a thumbnail the
  // maker's picture is kept. The user is told of every
  // failure; 0.
  int AddPreset(const tCString& name, const tCString& categoryName, CImage* thumbnail,
                int overwrite);
  // Asks the user for a preset file and copies it into the category: 0 (a
  // refusal is shown), 24 when the tool has no collection.
  int ImportPreset(int32_t categoryId);
  // The same for a file already chosen.
  int ImportPresetFile(const tCFRef& chosen, int32_t categoryId);
  // A whole readable preset of the tool no larger than a preset can be: 0,
  // else the refusal, which the user is shown.
  static int CheckImportedPreset(const tCFRef& file, int32_t toolCommand);
  // Makes the category, or shows it in the presets pane and the add-preset
  // dialog when it exists. 0; 24 when the tool has no collection.
  int CreateCategory(const tCString& name);
  // The current tool's user preset folder in the file manager, made when
  // missing: the shell's result; 24 when the tool has no collection.
  int OpenUserPresetFolder();
  // Appends a preset, its file given and nothing read, for every preset
  // file of the category; a tool command of -1 is the current tool's. 0.
  int LoadCategoryPresets(int32_t toolCommand, int32_t categoryId,
                          std::vector<std::unique_ptr<CTN3ToolPreset>>& list);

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
  ThumbnailMaker m_thumbnailMaker;
};
