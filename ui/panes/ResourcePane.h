#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "framework/base/FileRef.h"
#include "framework/base/WideString.h"
#include "ui/kit/ControlPane.h"

class CommandParameter;
class CTN2Button;
class CTN3Pane;
class CTN3ResourceCollection;
class CTN3ScrollBar;
class CTxWidget;

// The base of every pane that browses one content library: the library's
// categories as a scrolling column of rows with special rows (the recent
// items and what a kind adds) under it, the chosen category's items as a
// scrolling grid of cells, an add button, and the item menu with its
// delete and rename flows. A modal pane is a picker: closed with OK it
// hands the chosen item's file to the pane that opened it. The kind
// supplies the library and the cells; the base only keeps the file of
// each cell.
class CTN3ResourcePane : public CTN3ControlPane {
 public:
  // Category ids: the default, the last chosen, the recent items; 4 to 999
  // a kind's own special categories; from 1000 the library's serials.
  static constexpr int kDefaultCategory = 1;
  static constexpr int kLastCategory = 2;
  static constexpr int kRecentCategory = 3;
  static constexpr int kFirstLibraryCategory = 1000;

  static constexpr int kCategoryViewId = 123110;
  static constexpr int kCategoryContentId = 123111;
  static constexpr int kSpecialRowsId = 123112;
  static constexpr int kItemViewId = 123120;
  static constexpr int kItemContentId = 123121;
  static constexpr int kEmptyLabelId = 123122;
  static constexpr int kCategoryScrollBarId = 123130;
  static constexpr int kItemScrollBarId = 123131;
  static constexpr int kRowResource = 123150;
  static constexpr int kRowButtonId = 123152;
  static constexpr int kRowLabelId = 123153;
  static constexpr int kAddButtonId = 123160;
  static constexpr int kFillerResource = 124010;
  // The empty-list message, two parts on two lines.
  static constexpr int kEmptyString = 123122;
  static constexpr int kSelectFailedString = static_cast<int>(0xB2D05EEDu);
  // The category column keeps this much under the special rows.
  static constexpr int kSpecialRowsMargin = 46;
  static constexpr int kMinimumBodyHeight = 200;
  // Rows brighten this far under the pointer, and show chosen at the other.
  static constexpr float kRowHoverOpacity = 200.0f;
  static constexpr float kRowChosenOpacity = 255.0f;
  // A row label wider than its row less this shrinks.
  static constexpr int kRowLabelRoom = 6;

  // To the opener of a picker closed with OK (payload: the chosen file).
  static constexpr uint32_t kMessageItemPicked = 0xFF00112Au;
  static constexpr uint32_t kMessageCategoryCreated = 0xFF001128u;
  static constexpr uint32_t kMessageContentInstalled = 0xFF001146u;
  static constexpr uint32_t kMessagePromptReply = 0xFF00104Eu;
  static constexpr uint32_t kMessageQuestionAnswered = 0xFF001115u;

  // The item menu and its flows.
  static constexpr int kItemMenu = 123101;
  static constexpr int kDeleteEntry = static_cast<int>(0xB2D06082u);
  static constexpr int kRenameEntry = static_cast<int>(0xB2D06083u);
  static constexpr int kDeleteQuestionString = static_cast<int>(0xB2D06084u);
  static constexpr int kDeleteButton = static_cast<int>(0xB2D05E23u);
  static constexpr int kCancelButton = static_cast<int>(0xB2D05E0Fu);
  static constexpr int kFailureQuestion = static_cast<int>(0xB2D0607Fu);
  static constexpr int kFailureString = static_cast<int>(0xB2D06080u);
  static constexpr int kOpenFolderButton = static_cast<int>(0xB2D06081u);
  static constexpr int kNameTakenTitle = static_cast<int>(0xB2D06085u);
  static constexpr int kNameTakenString = static_cast<int>(0xB2D06086u);
  // The reason given for a name that cannot be the item's file name, the
  // one the tool presets pane gives.
  static constexpr int kNameNotPlainString = static_cast<int>(0xB2D06087u);
  static constexpr int kVanishedString = static_cast<int>(0xB2D05EF0u);
  static constexpr int kFolderNotOpenedString = static_cast<int>(0xB2D05EE9u);
  // Custom-data keys: the item a menu or prompt is about, the index or
  // request a question is about, and the fingerprint of the item's path
  // that every reply must still match.
  static constexpr int32_t kItemKey = static_cast<int32_t>(0xB2DFA197u);
  static constexpr int32_t kRequestKey = static_cast<int32_t>(0xB2DFA19Cu);
  static constexpr int32_t kPathKey = static_cast<int32_t>(0xB2DFA1A5u);
  static constexpr uint32_t kShowStringPrompt = 0xB2DFA160u;
  static constexpr uint32_t kShowYesNoDialog = 0xB2DFA164u;

  CTN3ResourcePane();
  ~CTN3ResourcePane() override;

  // The pane's frame and lists.
  int Refresh(int, int, int64_t value, int64_t) override;
  int OnClosing(int, int, int64_t value, int64_t) override;
  int OnClosed(int64_t value, int64_t) override;
  int OpenDefault(int transition, int redraw, int64_t, int64_t, tCCmdTarget* opener) override;
  int CloseDefault(int transition, int redraw, int64_t, int64_t) override;
  int BuildControls(int64_t, int64_t) override;
  int OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  // A kind's own clicks answer 2; the rest come here: the rows and the
  // add button.
  int OnControlClicked(CTN2Control* control, int64_t payload) override;
  int OnBodyResized() override;
  int OnTintChanged(uint32_t colour) override;
  // A picker closes with the button's id, which OnClosing reads.
  int Accept(int buttonId) override;
  int DestroyWidgets() override;

  // What a kind makes of the pane; the defaults answer 0 (or as noted).
  virtual int OnRefreshed(int64_t) { return 0; }
  virtual int OnPaneControlEvent(uint32_t, tCCmdTarget*, int64_t, int) { return 0; }
  virtual CTN3ResourceCollection* GetCollection() = 0;
  virtual int OnCategoryButtonsReset() { return 0; }
  virtual int AddSpecialCategories() { return 0; }
  virtual int BuildExtraControls() { return 0; }
  virtual int LoadSpecialCategory(int) { return 0; }
  virtual int OnCategoryItemsLoaded(int) { return 0; }
  virtual int OnAddButton() { return 0; }
  virtual int OnCategorySelected(int) { return 0; }
  // -1: one cell per item.
  virtual int GetItemCount(int) { return -1; }
  virtual int OnItemGridCleared() { return 0; }
  // The cell of the index, made in (or for) the content; null: none.
  virtual CWidget* CreateItemWidget(int, int, CWidget*) { return nullptr; }
  virtual int OnItemControlCreated(int, int, CTN2Button*) { return 0; }
  virtual tCFRef* GetSelectedItem() { return m_selectedItem.get(); }
  virtual int ApplyTintColour(uint32_t) { return 0; }
  virtual int CanEditCategory(int) { return 1; }
  virtual int OnItemDeleted(int, const tCFRef*) { return 0; }
  virtual int OnItemRenamed(int, const tCFRef*, tCString) { return 0; }

  int SelectCategory(int id, int redraw);
  int BuildItemGrid(int id, int redraw);
  int RebuildCategoryList();
  // 24 when the row cannot be made; nothing of it stays.
  int AddSpecialCategory(int specialId, int labelStringId);
  int ReloadAll(int redraw);
  int ResetCategoryButtons();
  int ScrollCategoryIntoView(int id);

  // The item flows.
  int ShowItemMenu(int index);
  int DeleteItem(int index, int confirmed);
  int RenameItem(int index, tCString newName, int reply);
  static int ValidateNewName(CTN3Pane* prompt, tCString text, int32_t* messageId, int32_t* titleId);
  int OnItemMenuChoice(int menu, int chosen);

  // The colour a row takes from the panel tint.
  static uint32_t CategoryRowColour(uint32_t tint);
  static uint32_t SpecialRowColour(uint32_t tint);
  // Shrinks a label wider than its row at most six points, never below
  // nine, then moves it by its size.
  static void FitRowLabel(CTxWidget* label, int rowWidth);
  // A name as rename takes it: without surrounding blanks, then without
  // surrounding characters no file name holds.
  static tCString TrimmedName(const tCString& name);
  // 1 for a name that can be an item's file name in its own folder.
  static int IsUsableItemName(const tCString& name);
  // What a reply carries to find its item again.
  static int64_t PathFingerprint(const tCFRef& file);

  int GetCurrentCategory() const { return m_currentCategory; }
  int GetLastCategory() const { return m_lastCategory; }
  int GetItemReferenceCount() const { return static_cast<int>(m_items.size()); }
  tCFRef* GetItemReference(int index) const;
  const std::vector<std::unique_ptr<CTN2Button>>& GetCategoryButtons() const {
    return m_categoryButtons;
  }
  const std::vector<std::unique_ptr<CTN2Button>>& GetSpecialButtons() const {
    return m_specialButtons;
  }
  const std::vector<std::unique_ptr<CTN2Button>>& GetItemButtons() const { return m_itemButtons; }
  CWidget* GetCategoryView() const { return m_categoryView; }
  CWidget* GetCategoryContent() const { return m_categoryContent; }
  CWidget* GetItemView() const { return m_itemView; }
  CWidget* GetItemContent() const { return m_itemContent; }
  CTN3ScrollBar* GetCategoryScrollBar() const { return m_categoryScrollBar; }
  CTN3ScrollBar* GetItemScrollBar() const { return m_itemScrollBar; }

 protected:
  // The item of a reply: the index carried when the item there still has
  // the path the request was made for; else -1.
  int ItemOfReply(const PromptCustomData* index, const PromptCustomData* fingerprint) const;
  void DropItems() { m_items.clear(); }
  // Push buttons of the content, each labelled with its own id's string;
  // a button that cannot be made leaves its widget hidden.
  void BindPushButtons(std::initializer_list<int> ids);
  // A menu of commands, the shown category as its custom data under the
  // group key for the commands that act on a category.
  int ShowCommandMenu(int menu);
  int RunPaneCommand(uint32_t command, const CommandParameter& parameter);
  void InsertItem(int index, std::unique_ptr<tCFRef> item);
  uint32_t PanelTint() const;
  CWidget* Content() const;

 private:
  int ShowFailure(int index);
  int OnQuestionAnswered(CTN3Pane* question, int64_t answer);
  int OnRenameReply(CTN3Pane* prompt, const tCString& text);
  void FillItems(int id);
  void HighlightRows(int id);

  CTN3ScrollBar* m_categoryScrollBar = nullptr;
  CTN3ScrollBar* m_itemScrollBar = nullptr;
  std::vector<std::unique_ptr<tCFRef>> m_items;
  int m_lastCategory = kDefaultCategory;
  std::vector<std::unique_ptr<CTN2Button>> m_categoryButtons;
  std::vector<std::unique_ptr<CTN2Button>> m_specialButtons;
  CWidget* m_categoryContent = nullptr;
  CWidget* m_categoryView = nullptr;
  int m_currentCategory = -1;
  std::vector<std::unique_ptr<CTN2Button>> m_itemButtons;
  CWidget* m_itemContent = nullptr;
  CWidget* m_itemView = nullptr;
  std::unique_ptr<tCFRef> m_selectedItem;
};
