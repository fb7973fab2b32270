#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Array.h"
#include "framework/base/FileRef.h"
#include "plugins/brushes/AbrBrushes.h"
#include "ui/kit/ControlPane.h"

class CTN2Button;
class CTN3ResourceCollection;
class CTN3ScrollBar;
class CWidget;

// Lists the brush tips of a brush file, one row each with its picture and
// name, lets the user select rows and a category of the sticker spray's
// presets, and on OK writes one sticker spray preset per selected tip into
// that category. Opened with the tCFRef of the file. UI thread only.
class CTN3PSBrushImportPane : public CTN3ControlPane {
 public:
  static constexpr int kPaneId = 128800;
  static constexpr int kScrollBarId = 128810;
  static constexpr int kViewId = 128811;
  static constexpr int kContainerId = 128812;
  static constexpr int kRowId = 128820;
  static constexpr int kRowImageId = 128821;
  static constexpr int kRowNameId = 128822;
  static constexpr int kCategoryId = 128830;
  static constexpr int kCategoryTextId = 128831;
  static constexpr uint32_t kPanelStateTag = 0xFF003E9Bu;
  static constexpr int kMinimumBodyHeight = 160;
  static constexpr int32_t kStickerSprayCommand = static_cast<int32_t>(0xB2DFA075u);
  static constexpr int kPresetsPaneId = 112160;
  static constexpr uint32_t kMessagePresetsChanged = 0xFF000032u;
  static constexpr uint32_t kGreyRow = 0xFFD0D0D0u;
  static constexpr uint32_t kSelectedRow = 0xFF9CC3E6u;
  static constexpr int kNotReadString = 128840;
  static constexpr int kNotWrittenString = 128841;
  static constexpr int kCategoryString = 128842;
  static constexpr int kTipsCategoryString = 128843;
  static constexpr int kNewCategoryString = 128844;
  // Preset names from a tip tried with a counter up to this.
  static constexpr int kMostNameCounter = 499;

  CTN3PSBrushImportPane();
  ~CTN3PSBrushImportPane() override;

  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  int BuildControls(int64_t first, int64_t second) override;
  int OnControlClicked(CTN2Control* control, int64_t payload) override;
  int OnDialogKey(CWidget* widget, CWidget** handled, int key) override;
  int OnBodyResized() override;
  int OnTintChanged(uint32_t colour) override;
  int DestroyWidgets() override;
  // OK writes the presets of the selected rows; every button closes.
  int Accept(int buttonId) override;

  // Reads the file (the list keeps the tips read before an error, which is
  // shown) and rebuilds the rows.
  int ReadFile(const tCFRef& file);
  int RebuildList();
  // Selection as a click with the modifiers gives it: plain selects only
  // the row, Ctrl toggles it, Shift extends from the nearest selected row.
  void ClickRow(int row, bool control, bool shift);
  void SelectAll(bool selected);
  // The presets of the selected rows, written into the chosen category:
  // the count of tips that failed.
  int ImportSelected();
  // Steps through the categories and, last, the brush file's own.
  void ChooseNextCategory();

  int GetRowCount() const { return static_cast<int>(m_selected.size()); }
  bool IsRowSelected(int row) const { return m_selected.at(static_cast<size_t>(row)); }
  const tCArray<SAbrBrushTip>& GetTips() const { return m_tips; }
  // The user folder of the chosen category, made with its category when
  // the choice is the brush file's own; empty path for none.
  tCFolderRef TargetFolder();
  // The name of the category the presets go to.
  tCString ChosenCategoryName();

 private:
  CWidget* Find(int id) const;
  CTN3ResourceCollection* Collection() const;
  void ShowSelection();
  void ShowCategory();
  void PresentNow();
  // The collection's categories, and the brush file's own category after
  // them when no category has its name yet.
  int CategoryChoiceCount();

  CWidget* m_view = nullptr;
  CWidget* m_container = nullptr;
  CTN3ScrollBar* m_scrollBar = nullptr;
  std::vector<std::unique_ptr<CTN2Button>> m_rows;
  std::vector<bool> m_selected;
  std::vector<CWidget*> m_rowWidgets;
  tCArray<SAbrBrushTip> m_tips;
  uint32_t m_rowColour = kGreyRow;
  int m_category = 0;
  // The category named after the brush file. Presets outside every
  // category are listed nowhere, and the sticker spray has no built-in
  // categories, so without it a first import would have none to go to.
  tCString m_fileCategory;
};

// The file name of a tip's preset without extension: the name without
// the characters a file name cannot hold, the leading and trailing ones of
// "/?.%|<>:\"" and control characters, cut to 255 bytes as UTF-8; empty
// when nothing safe is left.
tCString BrushPresetName(const tCString& tipName);
