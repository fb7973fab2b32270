#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/WideString.h"
#include "ui/kit/ControlPane.h"

class CTN2Button;
class CTN3ResourceCollection;
class CTN3ScrollBar;
class CTN3ToolPreset;
class CTextList;
class CWidget;
class tCFolderRef;

// The tool presets pane: the presets of one of the current tool's
// categories as a list of cells (thumbnail, name, a mark on built-in
// presets) with the category chosen in a popup. A click applies a preset;
// its menu renames or deletes a preset of the user's; a menu imports a
// preset file and a button keeps the current settings as a new preset.
// It follows the current tool and rebuilds itself whenever the tool, its
// presets or its categories change. A tool without presets shows a notice.
// UI thread only.
class CTN3ToolPresetsPane : public CTN3ControlPane {
 public:
  static constexpr int kPaneId = 112160;
  static constexpr int kStateTag = static_cast<int>(0xFF003E84u);
  static constexpr int kMinimumBodyHeight = 160;

  static constexpr int kCategoryPopupId = 112161;
  static constexpr int kImportButtonId = 112162;
  static constexpr int kNoticeId = 112163;
  static constexpr int kMenuButtonId = 112164;
  static constexpr int kBadgeId = 112166;
  static constexpr int kCountLabelId = 112167;
  static constexpr int kCreateButtonId = 112168;
  static constexpr int kViewportId = 112169;
  static constexpr int kContentId = 112170;
  static constexpr int kScrollBarId = 112171;
  static constexpr int kCellId = 112172;
  static constexpr int kThumbnailId = 112173;
  static constexpr int kNameLabelId = 112174;
  static constexpr int kBuiltInMarkId = 112175;
  static constexpr int kCategoryListId = 112178;
  static constexpr int kPresetMenuId = 123101;
  static constexpr int kPaneMenuId = 100019;
  static constexpr int kImportMenuId = 100034;
  static constexpr int kMenuArrowString = 130050;

  // Menu entries and strings.
  static constexpr int kDeleteEntry = static_cast<int>(0xB2D06082u);
  static constexpr int kRenameEntry = static_cast<int>(0xB2D06083u);
  static constexpr int kImportEntry = static_cast<int>(0xB2D05F19u);
  static constexpr int kSeparatorEntry = static_cast<int>(0xB2DFA190u);
  static constexpr int kImportBrushEntry = static_cast<int>(0xB2DFA131u);
  static constexpr int kNoCategoryString = static_cast<int>(0xB2D05F15u);
  static constexpr int kNotAppliedString = static_cast<int>(0xB2D05EDEu);
  static constexpr int kFolderNotOpenedString = static_cast<int>(0xB2D05EE9u);
  static constexpr int kVanishedString = static_cast<int>(0xB2D05EF0u);
  static constexpr int kDeleteQuestionString = static_cast<int>(0xB2D06084u);
  static constexpr int kNameTakenTitle = static_cast<int>(0xB2D06085u);
  static constexpr int kNameTakenText = static_cast<int>(0xB2D06086u);
  // A name that cannot be one file name: a slash inside it, or only dots.
  static constexpr int kNameNotPlainText = static_cast<int>(0xB2D06087u);
  static constexpr int kOpenFolderQuestion = static_cast<int>(0xB2D0607Fu);
  static constexpr int kOpenFolderText = static_cast<int>(0xB2D06080u);
  static constexpr int kOpenFolderButton = static_cast<int>(0xB2D06081u);
  static constexpr int kDeleteButton = static_cast<int>(0xB2D05E23u);
  static constexpr int kCancelButton = static_cast<int>(0xB2D05E0Fu);
  static constexpr int kExtensionString = 206;
  // Custom data keys.
  static constexpr int32_t kItemKey = static_cast<int32_t>(0xB2DFA197u);
  static constexpr int32_t kRequestKey = static_cast<int32_t>(0xB2DFA19Cu);

  static constexpr uint32_t kCreateNewPreset = 0xB2DFA0FCu;
  static constexpr uint32_t kShowStringPrompt = 0xB2DFA160u;
  static constexpr uint32_t kShowYesNoDialog = 0xB2DFA164u;
  static constexpr int32_t kStickerSprayCommand = static_cast<int32_t>(0xB2DFA075u);

  static constexpr uint32_t kMessageToolChanged = 0xFF000032u;
  static constexpr uint32_t kMessageValueChosen = 0xFF001039u;
  static constexpr uint32_t kMessageValue = 0xFF00103Au;
  static constexpr uint32_t kMessagePromptReply = 0xFF00104Eu;
  static constexpr uint32_t kMessagePresetApplied = 0xFF0010F9u;
  static constexpr uint32_t kMessagePresetAdded = 0xFF0010FAu;
  static constexpr uint32_t kQueryShownCategory = 0xFF0010FCu;
  static constexpr uint32_t kMessageMenuChoice = 0xFF00110Du;
  static constexpr uint32_t kMessageAnswered = 0xFF001115u;
  static constexpr uint32_t kMessageCategoryChanged = 0xFF001128u;
  static constexpr uint32_t kMessagePresetsRescanned = 0xFF001145u;
  static constexpr uint32_t kQueryToolId = 0xFF000034u;
  static constexpr uint32_t kQueryCurrentTool = 0xFF0010E9u;

  // The name label's fitting: the room it leaves, the smallest size it
  // shrinks from and the most steps.
  static constexpr int kNameMargin = 45;
  static constexpr float kSmallestShrinkingSize = 10.0f;
  static constexpr int kMostShrinkSteps = 6;

  CTN3ToolPresetsPane();
  ~CTN3ToolPresetsPane() override;

  int BuildControls(int64_t, int64_t) override;
  // A torn-off presets pane opens at the pointer.
  int GetDefaultPlacement(PanePlacement& placement, int& kind) override;
  int Refresh(int, int, int64_t, int64_t) override;
  int OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int OnControlClicked(CTN2Control* control, int64_t payload) override;
  int OnControlRightClicked(CTN2Control* control, int64_t payload) override;
  int OnBodyResized() override;
  int OnTintChanged(uint32_t colour) override;
  int DestroyWidgets() override;
  CTN2Control* FindOtherControl(int id) override;

  int Update(int redraw, int32_t categoryId);
  int ShowCategory(int32_t toolCommand, int32_t categoryId, int redraw,
                   CTN3ResourceCollection* collection);
  int RebuildPresetGrid(int redraw, CTN3ResourceCollection* collection);
  void HighlightPreset(const CTN3ToolPreset* preset, int redraw);
  int ScrollPresetIntoView(int index, CWidget* cell, int redraw);
  int ApplyPreset(int index);
  int DeletePreset(int index, int confirmed);
  int RenamePreset(int index, const tCString& newName, int nameGiven);
  void SetCountLabel(int count);
  // The import menu's list as it is shown now, or null.
  CTextList* BuildImportMenu();
  void ShowImportMenu();
  int GetCurrentCategoryFolder(tCFolderRef& folder);
  void RememberCategoryName(int32_t toolCommand, const tCString& name);
  tCString GetRememberedCategoryName(int32_t toolCommand, CTN3ResourceCollection* collection);
  static int ValidatePresetName(CTN3Pane* prompt, tCString text, int32_t* messageId,
                                int32_t* titleId);

  int GetPresetCount() const { return static_cast<int>(m_presets.size()); }
  CTN3ToolPreset* GetPreset(int index) const { return m_presets[index].get(); }
  CTN2Button* GetPresetButton(int index) const { return m_presetButtons[index].get(); }
  int GetHighlightedIndex() const { return m_highlighted; }
  int32_t GetCurrentCategory() const { return m_currentCategory; }
  CWidget* GetViewport() const { return m_viewport; }
  CWidget* GetContent() const { return m_contentList; }
  CTextList* GetCategoryList() const { return m_categoryList; }

 private:
  int32_t CurrentToolCommand();
  CTN3ResourceCollection* ToolCollection(int32_t toolCommand = -1);
  int IsBuiltIn(int index);
  // Steps 1 to 3 of delete and rename: the preset of the index, or null
  // when it cannot be changed (a vanished file is told and reloaded).
  CTN3ToolPreset* ChangeablePreset(int index);
  void FillCell(CWidget* cell, CTN3ToolPreset& preset);
  void CentreNotice();
  void SetControlsEnabled(int enabled);
  // Renames the preset of the index to a cleaned, usable name.
  int RenameTo(int index, const tCString& name);
  // The yes/no question about the preset of the index.
  int AskAbout(int index, int captionId, tCString message, int yesLabelId);
  void AskToOpenFolder(int index);
  void DeleteCells();
  int HandleMenuChoice(int menu, int chosen);
  int HandleAnswer(CTN3Pane* question, int64_t answer);

  std::vector<std::unique_ptr<CTN3ToolPreset>> m_presets;
  std::vector<std::unique_ptr<CTN2Button>> m_presetButtons;
  int m_highlighted = -1;
  CWidget* m_viewport = nullptr;
  CWidget* m_contentList = nullptr;
  CWidget* m_badge = nullptr;
  CTN3ScrollBar* m_scrollBar = nullptr;
  CTextList* m_categoryList = nullptr;
  int32_t m_currentCategory = -1;
  // The name a rename waits to take until the question about it is answered.
  tCString m_pendingRename;
};
