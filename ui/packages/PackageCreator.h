#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/FileRef.h"
#include "framework/base/WideString.h"
#include "ui/kit/Button.h"
#include "ui/kit/ControlPane.h"

class CImage;
class CTN3ResourceCollection;
class CImageBase;
class CTN3DropManagerEvent;
class CTN3ScrollBar;
class CTextList;
class CWidget;
struct SPackageProject;

// The dialog in which the painter assembles a resource package from their
// own files: a preview, the name, author and description, and groups of
// files of one content kind each. OK writes the package file; the options
// menu keeps the unfinished work as a project file and opens one again.
// Rows are group rows, each followed directly by its file rows. UI thread
// only.
class CTN3PackageCreator : public CTN3ControlPane {
 public:
  static constexpr int kPaneId = 129100;
  static constexpr int kTextBlockId = 129015;
  static constexpr int kNameLineId = 129016;
  static constexpr int kAuthorLineId = 129017;
  static constexpr int kDescriptionId = 129021;
  static constexpr int kContentId = 129030;
  static constexpr int kListViewId = 129031;
  static constexpr int kListId = 129032;
  static constexpr int kScrollBarId = 129033;
  static constexpr int kGroupLabelId = 129041;
  static constexpr int kExpandIndicatorId = 129042;
  static constexpr int kFileNameId = 129051;
  static constexpr int kPreviewId = 129105;
  static constexpr int kPreviewPlaceholderId = 129106;
  static constexpr int kDescriptionBlockId = 129110;
  static constexpr int kDescriptionPlaceholderId = 129111;
  static constexpr int kButtonStripId = 129130;
  static constexpr int kAddGroupButtonId = 129131;
  static constexpr int kOptionsButtonId = 129132;
  static constexpr int kAddGroupMenuId = 129150;
  static constexpr int kOptionsMenuId = 129153;
  static constexpr int kGroupRowId = 129180;
  static constexpr int kFileRowId = 129181;
  static constexpr int kRemoveButtonId = 129190;
  static constexpr int kGroupMenuButtonId = 129191;
  static constexpr int kRenameButtonId = 129192;
  static constexpr int kGroupMenuId = 129152;
  static constexpr int kToolMenuId = 129151;
  static constexpr int kMinimumContentHeight = 300;
  static constexpr int kDescriptionLimit = 250;

  // Row user values.
  enum { kValueGroup = 0, kValueKind = 1, kValueToolCommand = 2, kValueCollapsed = 3 };
  // Custom data of prompts and menus.
  static constexpr uint32_t kAskerKey = 0xB2DFA19Cu;
  static constexpr uint32_t kGroupKey = 0xB2DFA1A5u;
  static constexpr uint32_t kToolKey = 0xB2DFA1A4u;
  // Options menu items.
  static constexpr int kExpandAllItem = static_cast<int>(0xB2D05F92u);
  static constexpr int kCollapseAllItem = static_cast<int>(0xB2D05F93u);
  static constexpr int kClearItem = static_cast<int>(0xB2D06048u);
  static constexpr int kSaveItem = static_cast<int>(0xB2D0604Fu);
  static constexpr int kSaveAsItem = static_cast<int>(0xB2D06050u);
  static constexpr int kOpenItem = static_cast<int>(0xB2D06051u);
  static constexpr int kAddFileItem = static_cast<int>(0xB2D06046u);
  // Questions.
  static constexpr int kDiscardQuestion = static_cast<int>(0xB2D0604Fu);
  static constexpr int kMissingFilesQuestion = static_cast<int>(0xB2D06053u);
  static constexpr uint32_t kPackageKind = 0xFF004115u;
  static constexpr uint32_t kReportKind = 0xFF004116u;
  static constexpr uint32_t kImageKind = 0xFF004117u;
  static constexpr uint32_t kProjectKind = 0xFF004118u;

  CTN3PackageCreator();
  ~CTN3PackageCreator() override;

  int BuildControls(int64_t first, int64_t second) override;
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  int OnClosing(int transition, int redraw, int64_t first, int64_t second) override;
  int OnBodyResized() override;
  int OnTintChanged(uint32_t colour) override;
  int DestroyWidgets() override;
  int OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int OnControlClicked(CTN2Control* control, int64_t payload) override;
  int OnMenuItemChosen(int menu, int item) override;
  int Accept(int buttonId) override;

  // The content column and the rows.
  int LayoutContent(int refit);
  int LayoutRows(int from, int refit);
  int ContainsFile(int group, const tCString& text) const;
  CWidget* FindGroupRow(int group) const;
  CWidget* FindGroupRowByName(int kind, const tCString& name, int32_t toolCommand) const;
  int RemoveFileRow(CWidget* row, int refit);
  int RemoveGroup(int group, int refit);
  int SetGroupCollapsed(int group, int expanded, int refit);
  int ScrollToRow(CWidget* row, int refit);
  int ConfirmDiscard();
  int ClearPackage(int refit);

  // Texts, preview and groups: apply 0 asks with a prompt, else applies.
  int SetPackageName(const tCString& text, int apply, int refit);
  int SetAuthor(const tCString& text, int apply, int refit);
  int SetDescription(const tCString& text, int apply, int refit);
  // Without an image the painter chooses an image file.
  int SetPreviewImage(int refit, CImageBase* image);
  // The group row; null when a prompt was opened for the name or the row
  // could not be made.
  CWidget* AddGroup(int kind, const tCString& name, int refit, int32_t toolCommand);
  int RenameGroup(CWidget* row, const tCString& name, int apply, int refit);
  tCString ChooseFileOfKind(int kind);

  // Files entering groups.
  int AddFile(CWidget* groupRow, const tCString& path, int report);
  int CheckFileForGroup(int group, const tCString& path, int32_t* toolCommand) const;
  int AddFileToToolGroup(CWidget* groupRow, const tCString& path, int32_t toolCommand, int report);
  int OnFilesDropped(CTN3DropManagerEvent* event);
  // An item of a category of the group's content library, as its menu
  // numbers them.
  int AddCollectionItem(int group, int32_t category, int32_t item, int report);
  // The content library whose categories the group's menu offers; null for
  // kinds without one.
  CTN3ResourceCollection* FindCollectionOfGroup(const CWidget* row);

  // Writing the package, and the project file.
  int BuildPackage();
  // 2 when the painter cancelled the file dialog.
  int SaveProject(int saveAs);
  int OpenProject();
  // Fills the pane from a project read; missing files are listed.
  void ApplyProject(const SPackageProject& project);
  int SaveMissingFilesList();

  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  CWidget* GetRow(int index) const;
  // A group row's name, a file row's full path.
  tCString GetRowName(int index) const;
  int IsGroupRow(int index) const;
  CTN2Button* FindRowButton(const CWidget* row, int id) const;
  const tCString& GetPackageName() const { return m_packageName; }
  const tCString& GetAuthor() const { return m_author; }
  const tCString& GetDescription() const { return m_description; }
  int IsModified() const { return m_modified; }
  int HasPreview() const;
  CImage* GetPreviewImage() const;
  const std::vector<tCString>& GetMissingFiles() const { return m_missingFiles; }
  const tCFRef* GetProjectFile() const { return m_projectFile.get(); }
  CWidget* GetList() const { return m_list; }
  CWidget* GetListView() const { return m_listView; }
  CTN3ScrollBar* GetScrollBar() const { return m_scrollBar; }

 private:
  // A row and the buttons bound into it, which go before its widget.
  struct SRow {
    CWidget* widget = nullptr;
    tCString name;
    std::unique_ptr<CTN2Button> rowButton;
    std::vector<std::unique_ptr<CTN2Button>> buttons;
  };
  CWidget* Find(int id) const;
  int IndexOf(const CWidget* row) const;
  int IndexOfControl(const CTN2Control* control) const;
  void DeleteRow(int index);
  void DeleteAllRows();
  std::unique_ptr<CTN2Button> BindButton(CWidget* widget, int id);
  int OpenPrompt(uint32_t command, int titleId, const tCString& initial, int limit, int asker,
                 int64_t group, int64_t tool);
  void Ask(int captionId, const tCString& message, int yes, int no, int third, int single);
  int ShowMenu(int menuId, CWidget* anchor, tCArray<int>* disabled, int64_t group);
  int IsPackageEmpty() const;
  void FitGroupLabel(CWidget* row, int limit);
  void ResetPreview();
  void Present(int refit);
  int OnPromptReply(tCCmdTarget* prompt, const tCString& text);
  int OnQuestionAnswered(int question, int answer);
  int OnOptionChosen(int item);
  void AddDroppedFiles(CWidget* groupRow, CTN3DropManagerEvent* event);
  void AddCategoryEntries(CTextList& items, CWidget* row);
  // The name of the add-group menu's list of tools; empty when it cannot
  // be made.
  tCString ToolMenuName();
  int WriteProjectFile(const tCFRef& file);
  void RefuseBuild(int code, int stringId);

  CWidget* m_listView = nullptr;
  CWidget* m_list = nullptr;
  CTN3ScrollBar* m_scrollBar = nullptr;
  std::vector<std::unique_ptr<SRow>> m_rows;
  tCString m_packageName;
  tCString m_author;
  tCString m_description;
  int m_groupCounter = 0;
  std::unique_ptr<tCFRef> m_projectFile;
  int m_modified = 0;
  std::vector<tCString> m_missingFiles;
  // The popup menu last shown.
  std::unique_ptr<CTextList> m_menu;
};
