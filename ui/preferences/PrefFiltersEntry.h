#pragma once
#include <memory>
#include <vector>

#include "framework/base/FolderRef.h"
#include "ui/preferences/PreferenceEntry.h"

class CTN3ScrollBar;
class tCString;

// The page of the extra folders the filter plug-in host scans besides the
// content library's filter folders. The page edits a copy of the host's
// list, taken on every load, and hands it back on OK only when it differs;
// the host scans its folders at start, so a change asks for a restart.
// Paths compare exactly: the file system tells letter cases apart, so two
// spellings are two folders.
class CTN3PrefFiltersEntry : public CTN3PreferenceEntry {
 public:
  static constexpr int kPageId = 126030;
  static constexpr int kTextId = 126031;
  static constexpr int kAddButton = 126032;
  static constexpr int kMenuButton = 126033;
  static constexpr int kBesideButtonsId = 126034;
  static constexpr int kListView = 126035;
  static constexpr int kListContent = 126036;
  static constexpr int kListScrollBar = 126037;
  static constexpr int kRowId = 126040;
  static constexpr int kRowPathId = 126041;
  static constexpr int kRowRemoveButton = 126042;
  static constexpr int kMenuId = 100037;
  // The push buttons' looks.
  static constexpr int kAddButtonLook = 130057;
  static constexpr int kMenuButtonLook = 130050;
  // Failure details: the folder chooser failed; the folder is listed
  // already; what was chosen is no folder.
  static constexpr int kChooserFailedString = static_cast<int>(3000000633u);
  static constexpr int kDuplicateString = static_cast<int>(3000000635u);
  static constexpr int kNotAFolderString = static_cast<int>(3000001450u);

  CTN3PrefFiltersEntry();
  ~CTN3PrefFiltersEntry() override;

  int BuildControls() override;
  int LoadSettings() override;
  int StoreSettings() override;
  int OnButtonClick(CTN2Control* control, int64_t payload) override;
  int SetInterfaceColour(uint32_t colour) override;

  // The position of the first folder whose path is the text; -1 when none.
  int FindFolder(const tCString& path) const;
  int RebuildFolderRows(int update);
  int LayoutFolderRows(int update);
  // Appends a folder the user chose: 18 when it is listed already, 9 when
  // it is no existing folder (both reported); 0.
  int AddFolder(const tCFolderRef& folder);

  const std::vector<tCFolderRef>& GetFolders() const { return m_folders; }
  CWidget* GetListContent() const { return m_listContent; }

 private:
  int ChooseAndAddFolder();
  int RemoveFolderOfRow(CTN2Control* removeButton);
  int ShowMenu();
  bool DiffersFromHost();

  std::unique_ptr<CTN3ScrollBar> m_scrollBar;
  CWidget* m_listView = nullptr;
  CWidget* m_listContent = nullptr;
  std::vector<tCFolderRef> m_folders;
};
