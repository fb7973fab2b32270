#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/Array.h"
#include "ui/kit/ControlPane.h"

class CShortcutKeyData;
class CTN3Pane;
class CTN3ScrollBar;
class CTN3ShortcutManager;
class CWidget;
class tCFRef;

// The dialog in which the painter sees and edits the keyboard shortcuts:
// one scrolling list of a header row per command group and, under it, a
// row per command with its name, a button that adds a key and one cell per
// key (a click on a cell's left part changes that key, on its right part
// removes it). Every edit changes a working copy of all the shortcut
// manager's records; OK hands the copy to the manager and writes the
// user's shortcut file, any other close drops it. A menu expands or
// collapses every group, clears every key, reverts, loads the shipped
// defaults and loads or saves shortcut sets. Released after closing. UI
// thread only.
class CTN3KeyboardShortcutsPane : public CTN3ControlPane {
 public:
  static constexpr int kPaneId = 124700;
  static constexpr int kListViewId = 124710;
  static constexpr int kRowsId = 124711;
  static constexpr int kScrollBarId = 124720;
  static constexpr int kMenuButtonId = 124760;
  static constexpr int kMenuId = 124761;
  static constexpr int kMenuButtonLook = 130050;
  // The rows and cells, each a widget resource, and their children.
  static constexpr int kHeaderRowId = 124730;
  static constexpr int kHeaderTextId = 124731;
  static constexpr int kHeaderArrowId = 124732;
  static constexpr int kCommandRowId = 124770;
  static constexpr int kCommandTextId = 124774;
  static constexpr int kAddKeyId = 124776;
  static constexpr int kCellsId = 124772;
  static constexpr int kKeyCellId = 124773;
  static constexpr int kKeyTextId = 124775;
  static constexpr int kCellButtonId = 124778;
  static constexpr int kChangeZoneId = 124779;
  static constexpr int kRemoveZoneId = 124780;
  // The widgets' user values: a row's group and command, a header's
  // collapsed flag, a cell's index.
  static constexpr unsigned kGroupValue = 0;
  static constexpr unsigned kCommandValue = 1;
  static constexpr unsigned kCollapsedValue = 2;
  static constexpr unsigned kCellIndexValue = 0;
  // The row's or cell's button control, owned by the widget.
  static constexpr unsigned kButtonObject = 0;
  // A row is never lower than this, also without keys.
  static constexpr int kMinimumRowHeight = 30;
  // The pane is this much wider than the widest command or group text.
  static constexpr int kWidthBesideText = 261;
  static constexpr int kMinimumBodyHeight = 200;

  // The menu's items.
  static constexpr int kExpandAllItem = static_cast<int>(3000000402u);
  static constexpr int kCollapseAllItem = static_cast<int>(3000000403u);
  static constexpr int kClearItem = static_cast<int>(3000000404u);
  static constexpr int kRevertItem = static_cast<int>(3000000405u);
  static constexpr int kDefaultsItem = static_cast<int>(3000000406u);
  static constexpr int kSaveItem = static_cast<int>(3000000407u);
  static constexpr int kLoadItem = static_cast<int>(3000000408u);

  // The two questions, told apart by their caption ids.
  static constexpr int kConflictQuestion = static_cast<int>(3000000410u);
  static constexpr int kConflictText = static_cast<int>(3000000411u);
  static constexpr int kAssignQuestion = static_cast<int>(3000000412u);
  static constexpr int kAssignText = static_cast<int>(3000000413u);
  static constexpr int kMoveKeyLabel = static_cast<int>(3000000409u);
  static constexpr int kKeepKeyLabel = static_cast<int>(3000000015u);
  static constexpr int kCtrlText = static_cast<int>(3000000026u);
  static constexpr int kShiftText = static_cast<int>(3000000027u);
  static constexpr int kAltText = static_cast<int>(3000000028u);
  static constexpr uint32_t kYesNoCommand = 0xB2DFA164u;
  static constexpr uint32_t kAssignShortcutCommand = 0xB2DFA165u;
  static constexpr uint32_t kMessageQuestionAnswered = 0xFF001115u;

  // The failures' details.
  static constexpr int kLayoutMissingString = static_cast<int>(3000000215u);
  static constexpr int kFileFailedString = static_cast<int>(3000000239u);
  static constexpr int kNotListedString = static_cast<int>(3000000258u);
  static constexpr int kNotChangedString = static_cast<int>(3000000259u);
  static constexpr int kEmptySetString = static_cast<int>(3000001403u);

  // The entries of the two questions' custom data. The reply names the
  // records by command and key, never by address: a record the painter
  // removed meanwhile (or a copy rebuilt by revert or load) is not found
  // and the reply is dropped.
  static constexpr int32_t kCommandEntry = static_cast<int32_t>(0xB2DFA19Du);
  static constexpr int32_t kKeyCodeEntry = static_cast<int32_t>(0xB2DFA19Eu);
  static constexpr int32_t kCtrlEntry = static_cast<int32_t>(0xB2DFA19Fu);
  static constexpr int32_t kShiftEntry = static_cast<int32_t>(0xB2DFA1A0u);
  static constexpr int32_t kAltEntry = static_cast<int32_t>(0xB2DFA1A1u);
  // The command of the record that holds the key.
  static constexpr int32_t kHolderEntry = static_cast<int32_t>(0xB2DFA1A2u);
  // The key of the record being changed (PackKey), 0 for a new key.
  static constexpr int32_t kChangedEntry = static_cast<int32_t>(0xB2DFA1A3u);

  using KeyList = tCArray<CShortcutKeyData*>;

  CTN3KeyboardShortcutsPane();
  ~CTN3KeyboardShortcutsPane() override;

  int BuildControls(int64_t first, int64_t second) override;
  // Every opening starts again from the manager's keys, every group
  // expanded, the pane in the middle of the main window.
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  // OK commits the working keys and writes the user's file.
  int OnClosed(int64_t first, int64_t second) override;
  void OnHidden() override;
  int OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int OnControlClicked(CTN2Control* control, int64_t payload) override;
  int OnMenuItemChosen(int menu, int item) override;
  int OnBodyResized() override;
  int OnTintChanged(uint32_t colour) override;
  CTN2Control* FindOtherControl(int id) override;
  int Accept(int buttonId) override;
  int DestroyWidgets() override;

  // The list. 0 for a command the list leaves out, else 1.
  int IsCommandListed(uint32_t command) const;
  // Rebuilds the rows and the working copy from the manager: 0, 22
  // without the rows container.
  int BuildRows(int repaint);
  // The command row's cells match its working keys: 0; 22 without the row
  // or its cells container, 24 when the keys cannot be collected.
  int RebuildKeyCells(int32_t command, int layout, CWidget* row);
  // Stacks the visible rows from the start index down, one pixel apart.
  void LayoutRows(int start, int repaint);
  int RefreshAllKeyCells(int layout);
  CWidget* FindRow(int32_t command) const;
  int GetRowIndex(const CWidget* row) const;
  // Appends the command's working keys: 0, 6 for no list or a command that
  // takes no key.
  int GetWorkingKeys(int32_t command, KeyList* list) const;
  void ClearWorkingKeys(int refresh, int layout);
  // -1 for every group, which also scrolls the list to its top.
  void SetGroupExpanded(int32_t group, int expanded, int repaint);

  // Editing single keys.
  CShortcutKeyData* FindWorkingKey(const CShortcutKeyData* key) const;
  CShortcutKeyData* AddWorkingKey(int32_t command);
  // Deletes the working keys of the command (-1: of any) and, when given,
  // only that record: 0, 2 when the given record is not among them.
  int RemoveKeys(int32_t command, const CShortcutKeyData* record, int layout);
  // With a key: gives it to the command (into the record being changed,
  // else a new one) or asks first when another command holds it. Without:
  // asks the assign dialog for a key. 0.
  int AssignKey(int32_t command, const CShortcutKeyData* key, CShortcutKeyData* changed);
  int PromptKeyConflict(const CShortcutKeyData& key, const CShortcutKeyData* changed,
                        const CShortcutKeyData& holder);

  // The menu's actions on the working copy.
  void LoadDefaults();
  void SaveSet();
  void LoadSet();
  // Reads the set file into the working keys: 0; 16 (reported) when it
  // cannot be opened, 6 (reported) when it holds no key or is too large to
  // be a set, the working keys then staying as they were.
  int ReadSet(const tCFRef& reference);

  // A record's key as one non-zero value: code, modifiers and a mark bit.
  static int64_t PackKey(const CShortcutKeyData& key);
  // The working record of the command that holds the packed key; null
  // when none does.
  CShortcutKeyData* FindRecord(int32_t command, int64_t packedKey) const;

  const KeyList& GetWorkingList() const { return m_workingKeys; }
  int GetRowCount() const { return m_rows.GetCount(); }
  CWidget* GetRow(int index) const { return m_rows[index]; }
  CWidget* GetRowsContainer() const { return m_rowsContainer; }
  CWidget* GetListView() const { return m_listView; }
  CTN3ScrollBar* GetScrollBar() const { return m_scrollBar.get(); }

 private:
  CTN3ShortcutManager* GetShortcuts() const;
  void DeleteRows();
  void DeleteWorkingKeys();
  // Steps of BuildRows; 1 when the row is in the list.
  int AddHeaderRow(int32_t command, const tCString& text, int& widest);
  int AddCommandRow(int32_t command, int32_t group, const tCString& text, int& widest);
  // The row's parts placed for the pane's width.
  void ArrangeRow(CWidget* row) const;
  // The clicked cell of a key: change or remove by the zone under the
  // point (the point in the cell button's coordinates).
  void OnKeyCellClicked(CWidget* cellButton, tCPoint point);
  void OnAssignAnswered(const CTN3Pane& dialog);
  void OnConflictAnswered(const CTN3Pane& dialog);
  void ReportNotChanged() const;
  // The key of the reply's entries: 1 when every modifier entry is there.
  static int ReadReplyKey(const CTN3Pane& dialog, CShortcutKeyData& key);
  // Moves the records into the working keys in place of all before them.
  void ReplaceWorkingKeys(KeyList& records);

  CWidget* m_rowsContainer = nullptr;
  CWidget* m_listView = nullptr;
  tCArray<CWidget*> m_rows{-1};
  KeyList m_workingKeys{-1};
  std::unique_ptr<CTN3ScrollBar> m_scrollBar;
  // The width of the rows, from the widest text.
  int m_rowWidth = 0;
};
