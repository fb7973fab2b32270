/*
 * Builds and runs a two-column library browser: a column of category rows beside a grid of the
 * chosen category's items. Choosing goes through SelectCategory, which turns the symbolic ids into
 * a real one, marks the row, refills the list of item files and then has BuildItemGrid make new
 * cells for it. Rows carry their category id and cells their item index as widget user values,
 * which is how a click or a highlight finds its target. The virtual hooks run at fixed points in
 * between, so their order matters to a derived pane. BuildControls must have found the views
 * before lists are filled, and button objects are dropped before the widgets they are bound to.
 */
#include "ui/panes/ResourcePane.h"

#include <cmath>
#include <new>

#include "content/library/ResourceCollection.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/TxWidget.h"
#include "ui/kit/Button.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/ScrollBar.h"
#include "ui/kit/TintRule.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/PaneText.h"

namespace {

constexpr uint32_t kNeutralRow = kNeutralGlowColour;
// Category rows tint only in a clear, middling colour; special rows take
// darker colours as well.
constexpr STintLimits kCategoryRowLimits{0.5f, true, 0.95f, 0.2f};
constexpr STintLimits kSpecialRowLimits{0.0f, true, 0.95f, 0.3f};
constexpr int kMostShrinkSteps = 6;
// Compared before each step, so a label at 10 may still drop to 9, while one at 9.9 stays as it
// is.
constexpr float kSmallestBeforeShrink = 10.0f;

// The row's button in its chosen or ordinary look.
void ShowRowChosen(CTN2Button& button, bool chosen) {
  if (chosen) {
    button.SetHoverOpacity(CTN3ResourcePane::kRowChosenOpacity);
    button.SetHighlight(1, 1, 0);
  } else if (button.GetHighlightState() == 1) {
    // Only a row that is highlighted now is put back; other rows keep their state untouched.
    button.SetHoverOpacity(CTN3ResourcePane::kRowHoverOpacity);
    button.ResetHighlight();
  }
}

// The caller owns the button and the widget tree keeps the widget. The control id is -1 for each
// row, so OnControlClicked tells rows by the widget's id instead. Null means no button could be
// made or bound, and the widget is left as it was found or partly set.
std::unique_ptr<CTN2Button> BindRowButton(CWidget* widget, tCCmdTarget* owner) {
  std::unique_ptr<CTN2Button> button(new (std::nothrow) CTN2Button());
  if (!button) return nullptr;
  button->SetHoverOpacity(CTN3ResourcePane::kRowHoverOpacity);
  // Create answers nonzero on failure; the half-made button is then freed on return.
  if (button->Create(widget, owner, 0, -1)) return nullptr;
  // The name keeps its full strength while the button fades.
  widget->SetPropagateOpacity(0, 0);
  CTN3ControlList::LetEventsThrough(widget);
  return button;
}

// Binds a scroll bar to its widget over the view and content; null
// without its widget. Answers 24 when the bar cannot be bound.
int BindScrollBar(CWidget* root, int id, CWidget* view, CWidget* content, tCCmdTarget* owner,
                  CTN3ControlList& controls, CTN3ScrollBar** out) {
  CWidget* widget = root->FindChildById(id);
  // A layout without the bar is allowed: the answer is 0 and the caller's pointer stays untouched,
  // which is why later uses of the bars test for null.
  if (!widget) return 0;
  CTN3ScrollBarConstruction construction;
  construction.view = view;
  construction.content = content;
  *out = controls.Bind<CTN3ScrollBar>(widget, owner, PayloadOf(&construction), id);
  return *out ? 0 : kResultCreateFailed;
}

// Call after the content's height or position was changed from code: the thumb takes its new size
// first, then its place.
void SyncScrollBar(CTN3ScrollBar* bar) {
  if (!bar) return;
  bar->UpdateThumbSize(0);
  bar->SyncThumbToContent(0);
}

}  // namespace

// The allocation may fail and leave null, so Refresh and ReloadAll test the pointer before
// clearing it.
CTN3ResourcePane::CTN3ResourcePane() : m_selectedItem(new (std::nothrow) tCFRef()) {
  m_resizable = 1;
  m_minBodyHeight = kMinimumBodyHeight;
}

// The cell and row buttons go before the widgets they point into.
CTN3ResourcePane::~CTN3ResourcePane() { CTN3ResourcePane::DestroyWidgets(); }

// Also run by the destructor, so it must bear running twice. The scroll bars were bound through
// m_controls and are only forgotten here, as are the views. The item files in m_items are not
// widgets and stay.
int CTN3ResourcePane::DestroyWidgets() {
  m_itemButtons.clear();
  m_categoryButtons.clear();
  m_specialButtons.clear();
  m_categoryScrollBar = nullptr;
  m_itemScrollBar = nullptr;
  m_categoryView = m_categoryContent = m_itemView = m_itemContent = nullptr;
  return CTN3ControlPane::DestroyWidgets();
}

CWidget* CTN3ResourcePane::Content() const { return m_body; }

// Falls back to the neutral row colour while there is no UI manager.
uint32_t CTN3ResourcePane::PanelTint() const {
  const CTN3UIManager* ui = GetUIManager();
  return ui ? ui->GetInterfaceTint() : kNeutralRow;
}

uint32_t CTN3ResourcePane::CategoryRowColour(uint32_t tint) {
  return TintsInOwnHue(tint, kCategoryRowLimits) ? tint : kNeutralRow;
}

uint32_t CTN3ResourcePane::SpecialRowColour(uint32_t tint) {
  return TintsInOwnHue(tint, kSpecialRowLimits) ? tint : kNeutralRow;
}

// Shrinks one point at a time and measures again after each step. A 16 point label that never fits
// stops at 10 after six steps; a 14 point one stops at 9 after five, because 9 is under the limit
// for another step. A label that fits from the start returns early and keeps its place as well as
// its size.
void CTN3ResourcePane::FitRowLabel(CTxWidget* label, int rowWidth) {
  if (!label) return;
  const int room = rowWidth - kRowLabelRoom;
  if (label->GetWidth() <= room) return;
  for (int step = 0; step < kMostShrinkSteps && label->GetWidth() > room &&
                     label->GetPointSize() >= kSmallestBeforeShrink;
       ++step)
    label->SetPointSize(label->GetPointSize() - 1.0f, 1, 0);
  // Smaller text sits lower in the row. The size is rounded first, so 12.5 counts as 13 and gets
  // 6; sizes outside 9 to 13 keep the resource's position.
  switch (static_cast<int>(std::lround(label->GetPointSize()))) {
    case 9:
    case 10:
      label->SetY(8.0f, 0);
      break;
    case 11:
    case 12:
      label->SetY(7.0f, 0);
      break;
    case 13:
      label->SetY(6.0f, 0);
      break;
    default:
      break;
  }
}

// The pane keeps ownership. The pointer is good only until the items are cleared, which each
// category choice does.
tCFRef* CTN3ResourcePane::GetItemReference(int index) const {
  return index >= 0 && index < GetItemReferenceCount() ? m_items[index].get() : nullptr;
}

// An index out of range appends, which is what FillItems uses -1 for. A null item is ignored, so a
// failed allocation in the caller merely leaves that file out.
void CTN3ResourcePane::InsertItem(int index, std::unique_ptr<tCFRef> item) {
  if (!item) return;
  if (index < 0 || index > GetItemReferenceCount()) index = GetItemReferenceCount();
  m_items.insert(m_items.begin() + index, std::move(item));
}

// Finds the views and binds the fixed controls; the category rows and cells come later, from
// Refresh. Both views with their contents are required and end the build when missing, while the
// scroll bars, the empty label and the add button may be absent from the layout.
int CTN3ResourcePane::BuildControls(int64_t, int64_t) {
  CWidget* root = Content();
  if (!root) return kResultResourceNotFound;
  m_categoryView = root->FindChildById(kCategoryViewId);
  m_categoryContent = m_categoryView ? m_categoryView->FindChildById(kCategoryContentId) : nullptr;
  if (!m_categoryContent) return kResultResourceNotFound;
  if (BindScrollBar(root, kCategoryScrollBarId, m_categoryView, m_categoryContent, this,
                    m_controls, &m_categoryScrollBar))
    return kResultCreateFailed;
  m_itemView = root->FindChildById(kItemViewId);
  m_itemContent = m_itemView ? m_itemView->FindChildById(kItemContentId) : nullptr;
  if (!m_itemContent) return kResultResourceNotFound;
  if (BindScrollBar(root, kItemScrollBarId, m_itemView, m_itemContent, this, m_controls,
                    &m_itemScrollBar))
    return kResultCreateFailed;
  // The message is one string resource read in two parts, 0 and 1, joined by a line break.
  if (auto* empty = dynamic_cast<CTxWidget*>(m_itemView->FindChildById(kEmptyLabelId))) {
    tCString text;
    tCString second;
    if (CAppBase* app = GetApp()) {
      app->GetString(text, kEmptyString, 0);
      app->GetString(second, kEmptyString, 1);
    }
    text += u"\n";
    text += second;
    empty->SetJustification(2, 0, 0);
    empty->SetText(text, 1, 0);
  }
  if (CWidget* add = root->FindChildById(kAddButtonId))
    if (!m_controls.Bind<CTN3PushButton>(add, this, 0, kAddButtonId)) add->SetVisible(0, 0);
  // Must follow the category view and its scroll bar, since AddSpecialCategory resizes both. The
  // tint comes last so that it also reaches what the two hooks have made.
  if (const int result = AddSpecialCategories()) return result;
  if (const int result = BuildExtraControls()) return result;
  ApplyTintColour(PanelTint());
  return 0;
}

// Remakes the library rows from the collection and scrolls back to the top. The special rows are
// left alone, and no new row is highlighted, so callers follow up with SelectCategory.
int CTN3ResourcePane::RebuildCategoryList() {
  CTN3ResourceCollection* collection = GetCollection();
  if (!collection || !m_categoryContent) return 0;
  const uint32_t colour = CategoryRowColour(PanelTint());
  // The buttons are bound to the widgets deleted on the next line, so they have to go first.
  m_categoryButtons.clear();
  m_categoryContent->DeleteAllChildren(0);
  int y = 0;
  const int count = collection->GetCategoryCount();
  for (int i = 0; i < count; ++i) {
    CTN3ResourceCategory* category = collection->GetCategory(i);
    if (!category) continue;
    CWidget* row = CWidget::CreateFromResource(kRowResource, nullptr, nullptr);
    if (!row) continue;
    // AddChild answers nonzero on failure, and the row is then still ours to delete.
    if (m_categoryContent->AddChild(row, 0)) {
      delete row;
      continue;
    }
    CWidget* widget = row->FindChildById(kRowButtonId);
    if (!widget) continue;
    row->SetY(static_cast<float>(y), 0);
    // Each row starts one past the bottom of the last: a row with its bottom at 30 puts the next
    // at 31. After the loop y is the height of the whole content.
    y = row->GetFrame().bottom + 1;
    widget->SetUserValue(0, i);
    // The serial is the row's identity for clicks, highlighting and scrolling; the index in value
    // 0 changes whenever the collection's order does.
    widget->SetUserValue(1, category->GetSerial());
    if (auto* coloured = dynamic_cast<CCoWidget*>(widget)) coloured->SetColour(colour, 0);
    std::unique_ptr<CTN2Button> button = BindRowButton(widget, this);
    if (!button) continue;
    m_categoryButtons.push_back(std::move(button));
    if (auto* label = dynamic_cast<CTxWidget*>(row->FindChildById(kRowLabelId))) {
      label->SetText(category->GetName(), 1, 0);
      FitRowLabel(label, widget->GetWidth());
    }
  }
  m_categoryContent->SetY(0.0f, 0);
  m_categoryContent->SetHeight(static_cast<float>(y), 0);
  SyncScrollBar(m_categoryScrollBar);
  return 0;
}

// Appends one row to the container of special rows, making the container on first need. The
// container grows with each row, and the category view and its scroll bar are then resized to
// match.
int CTN3ResourcePane::AddSpecialCategory(int specialId, int labelStringId) {
  CWidget* root = Content();
  if (!root) return kResultCreateFailed;
  CWidget* container = root->FindChildById(kSpecialRowsId);
  if (!container) {
    container = CWidget::CreateFromResource(kSpecialRowsId, nullptr, nullptr);
    if (!container) return kResultCreateFailed;
    if (root->AddChild(container, 0)) {
      delete container;
      return kResultCreateFailed;
    }
  }
  const uint32_t colour = SpecialRowColour(PanelTint());
  // The row is owned here until the container takes it. The button is declared after it, so on a
  // failed return the button is destroyed before the widget it is bound to.
  std::unique_ptr<CWidget> row(CWidget::CreateFromResource(kRowResource, nullptr, nullptr));
  CWidget* widget = row ? row->FindChildById(kRowButtonId) : nullptr;
  if (!widget) return kResultCreateFailed;
  widget->SetUserValue(0, specialId);
  // Special rows keep their id where library rows keep their serial, so HighlightRows and
  // OnControlClicked treat both kinds alike.
  widget->SetUserValue(1, specialId);
  if (auto* coloured = dynamic_cast<CCoWidget*>(widget)) coloured->SetColour(colour, 0);
  std::unique_ptr<CTN2Button> button = BindRowButton(widget, this);
  if (!button || container->AddChild(row.get(), 0)) return kResultCreateFailed;
  CWidget* placed = row.release();
  // The row's events reach it through the container now that it lies in it.
  CTN3ControlList::LetEventsThrough(widget);
  m_specialButtons.push_back(std::move(button));
  if (auto* label = dynamic_cast<CTxWidget*>(placed->FindChildById(kRowLabelId))) {
    label->SetText(PaneText(labelStringId), 1, 0);
    FitRowLabel(label, widget->GetWidth());
  }
  // The container's present height is the free place under its rows. With a height of 31 the new
  // row starts at 31, and the height then moves to one past that row's bottom.
  placed->SetY(static_cast<float>(container->GetHeight()), 0);
  container->SetHeight(static_cast<float>(placed->GetFrame().bottom + 1), 0);
  if (m_categoryView) {
    SWidgetAxis axis = m_categoryView->GetAxis(kAxisY);
    // A container 62 high gives an axis size of 108.
    axis.size = static_cast<float>(container->GetHeight() + kSpecialRowsMargin);
    m_categoryView->SetAxis(kAxisY, axis);
    m_categoryView->UpdateLayout(0);
    // The column's scroll bar stays as tall as the column.
    if (CWidget* bar = m_categoryScrollBar ? m_categoryScrollBar->GetWidget() : nullptr) {
      SWidgetAxis barAxis = bar->GetAxis(kAxisY);
      barAxis.size = axis.size;
      bar->SetAxis(kAxisY, barAxis);
      bar->UpdateLayout(0);
      // The bar was resized from code, so its control is told to work out its parts again.
      m_categoryScrollBar->OnResize(0);
    }
  }
  return 0;
}

// Matches both lists in one pass, so choosing a special row also clears the mark on a library row
// and the other way round. An id no row carries clears them all.
void CTN3ResourcePane::HighlightRows(int id) {
  for (auto* list : {&m_categoryButtons, &m_specialButtons})
    for (const auto& button : *list)
      ShowRowChosen(*button, button->GetWidget()->GetUserValue(1) == id);
}

// Appends to m_items, which SelectCategory has emptied, and relies on its check that there is a
// collection. Files that no longer exist are skipped, so an index in m_items need not be the index
// in the category or the recent list. Each entry is a new reference made from the path, owned by
// the pane.
void CTN3ResourcePane::FillItems(int id) {
  CTN3ResourceCollection* collection = GetCollection();
  if (id == kRecentCategory) {
    for (int i = 0; i < collection->recentItems.GetItemCount(); ++i) {
      tCFRef* recent = collection->recentItems.GetItem(i);
      if (!recent || !recent->Exists()) continue;
      InsertItem(-1, std::unique_ptr<tCFRef>(new (std::nothrow) tCFRef(recent->GetPath())));
    }
  } else if (id >= kFirstLibraryCategory) {
    CTN3ResourceCategory* category = collection->FindCategoryById(id);
    if (!category) return;
    // Reads the folder before its items are counted.
    category->ScanFiles(0);
    for (int i = 0; i < category->GetItemCount(); ++i) {
      tCFRef* file = category->GetItem(i);
      if (!file || !file->Exists()) continue;
      InsertItem(-1, std::unique_ptr<tCFRef>(new (std::nothrow) tCFRef(file->GetPath())));
    }
  } else {
    LoadSpecialCategory(id);
  }
}

// Shows a category by serial, special id or one of the symbolic ids 1 and 2. With 1005 chosen
// last, id 2 becomes 1005; with nothing chosen yet it becomes the default, which is the recent
// items if there are any and else the first library category. With neither, it returns early and
// the current and last category stay as they were.
int CTN3ResourcePane::SelectCategory(int id, int redraw) {
  CTN3ResourceCollection* collection = GetCollection();
  if (!collection) return 0;
  ScrollCategoryIntoView(id);
  if (id < kFirstLibraryCategory) {
    if (id == kLastCategory && m_lastCategory == kDefaultCategory) id = kDefaultCategory;
    if (id == kDefaultCategory) {
      if (collection->recentItems.GetItemCount() > 0) {
        id = kRecentCategory;
      } else {
        CTN3ResourceCategory* first = nullptr;
        for (int i = 0; !first && i < collection->GetCategoryCount(); ++i)
          first = collection->GetCategory(i);
        if (!first) return 0;
        id = first->GetSerial();
      }
    }
    if (id == kLastCategory) id = m_lastCategory;
  }
  HighlightRows(id);
  m_items.clear();
  FillItems(id);
  // Runs with the new items in place but before GetCurrentCategory changes and while the old cells
  // still stand. OnCategorySelected below runs once all of these are new.
  OnCategoryItemsLoaded(id);
  m_currentCategory = id;
  m_lastCategory = id;
  BuildItemGrid(id, 0);
  SyncScrollBar(m_itemScrollBar);
  OnCategorySelected(id);
  if (redraw && GetWidget()) GetWidget()->Present();
  return 0;
}

// Replaces all cells. GetItemCount may ask for a number of cells of its own; -1 means one for each
// entry of m_items.
int CTN3ResourcePane::BuildItemGrid(int id, int redraw) {
  if (!GetCollection() || !m_itemContent) return 0;
  m_itemButtons.clear();
  // Called while the old cell widgets still exist, so a derived pane can let go of its pointers
  // into them before they are deleted.
  OnItemGridCleared();
  m_itemContent->DeleteAllChildren(0);
  m_itemContent->SetHeight(0.0f, 0);
  m_itemContent->SetY(0.0f, 0);
  int count = GetItemCount(id);
  if (count == -1) count = GetItemReferenceCount();
  const int contentWidth = m_itemContent->GetWidth();
  tCPoint position(0, 0);
  for (int i = 0; i < count; ++i) {
    CWidget* cell = CreateItemWidget(id, i, m_itemContent);
    if (!cell) continue;
    // CreateItemWidget may have put the cell in the content already; only a cell without a parent
    // is added here, and deleted if that fails.
    if (!cell->GetParent() && m_itemContent->AddChild(cell, 1)) {
      delete cell;
      continue;
    }
    // The cell's index, counted as CreateItemWidget was asked for it, even when earlier cells
    // could not be made.
    cell->SetUserValue(0, i);
    std::unique_ptr<CTN2Button> button(new (std::nothrow) CTN2Button());
    if (!button) continue;
    if (button->Create(cell, this, 0, -1)) continue;
    CTN3ControlList::LetEventsThrough(cell);
    CTN2Button* bound = button.get();
    m_itemButtons.push_back(std::move(button));
    cell->SetPositionPoint(position, 0);
    position.x = cell->GetFrame().right + 1;
    // Takes the next cell to be as wide as this one. In a content 200 wide with cells of 99, the
    // first ends at 99 and the next starts at 100 and fits, as 199 is within 200; after it x is
    // 200, and 299 wraps to a new line.
    if (cell->GetWidth() + position.x > contentWidth) {
      position.x = 0;
      position.y = cell->GetFrame().bottom + 1;
    }
    if (i == count - 1) m_itemContent->SetHeight(static_cast<float>(cell->GetFrame().bottom + 1), 0);
    OnItemControlCreated(id, i, bound);
  }
  // An odd count leaves the last line of a two-column grid half empty, and the filler takes that
  // place at the right. The content's height is one more than the last cell's bottom, so taking 1
  // off lines the two bottoms up.
  if (count > 0 && count % 2 == 1) {
    if (CWidget* filler = CCoWidget::CreateFromResource(kFillerResource, nullptr, nullptr)) {
      filler->DeleteAllChildren(0);
      if (m_itemContent->AddChild(filler, 0)) {
        delete filler;
      } else {
        filler->SetPositionPoint(tCPoint(contentWidth - filler->GetWidth(),
                                         m_itemContent->GetHeight() - 1 - filler->GetHeight()),
                                 0);
        filler->SetVisible(1, 0);
      }
    }
  }
  if (CWidget* empty = m_itemView->FindChildById(kEmptyLabelId)) empty->SetVisible(count == 0, 0);
  SyncScrollBar(m_itemScrollBar);
  if (redraw && GetWidget()) GetWidget()->Present();
  return 0;
}

// Moves the content just far enough to show the row. In a view 100 high with the content at -50, a
// row from 20 to 50 moves it to -20; with the content at 0, a row from 120 to 150 moves it to -50.
// The lower edge is tested last, so a row taller than the view ends up aligned at its bottom. Only
// library rows are searched.
int CTN3ResourcePane::ScrollCategoryIntoView(int id) {
  if (!m_categoryView || !m_categoryContent) return 0;
  for (const auto& button : m_categoryButtons) {
    CWidget* widget = button->GetWidget();
    if (widget->GetUserValue(1) != id) continue;
    CWidget* row = widget->GetParent();
    if (!row) return 0;
    const int top = m_categoryContent->GetFrame().top;
    int newTop = top;
    const int rowTop = top + row->GetFrame().top;
    if (rowTop < 0) newTop = top - rowTop;
    const int rowBottom = newTop + row->GetFrame().bottom;
    if (rowBottom > m_categoryView->GetHeight())
      newTop = newTop + m_categoryView->GetHeight() - rowBottom;
    if (newTop != top) {
      m_categoryContent->SetY(static_cast<float>(newTop), 0);
      if (m_categoryScrollBar) m_categoryScrollBar->SyncThumbToContent(0);
    }
    return 0;
  }
  return 0;
}

int CTN3ResourcePane::ResetCategoryButtons() {
  for (const auto& button : m_categoryButtons) {
    button->SetHoverOpacity(kRowHoverOpacity);
    button->ResetHighlight();
  }
  return OnCategoryButtonsReset();
}

int CTN3ResourcePane::OnTintChanged(uint32_t colour) {
  const uint32_t rows = CategoryRowColour(colour);
  for (auto* list : {&m_categoryButtons, &m_specialButtons})
    for (const auto& button : *list)
      if (auto* coloured = dynamic_cast<CCoWidget*>(button->GetWidget()))
        coloured->SetColour(rows, 0);
  // The cells are not coloured here; a derived pane does that in ApplyTintColour.
  m_controls.SetTint(colour);
  return ApplyTintColour(colour);
}

int CTN3ResourcePane::Refresh(int, int, int64_t value, int64_t) {
  if (!GetCollection()) return 0;
  if (m_selectedItem) m_selectedItem->Clear();
  // With 1 only the selection is cleared; the rows, items and cells stay as they are.
  if (value == 1) return 0;
  ResetCategoryButtons();
  m_items.clear();
  RebuildCategoryList();
  if (const int result = SelectCategory(m_lastCategory == kDefaultCategory ? kDefaultCategory
                                                                           : m_lastCategory,
                                        0)) {
    ReportError(result, PaneText(kSelectFailedString));
    return 0;
  }
  OnTintChanged(PanelTint());
  return OnRefreshed(value);
}

// Unlike Refresh, this forgets the last category and starts from the default again.
int CTN3ResourcePane::ReloadAll(int redraw) {
  if (!GetCollection()) return 0;
  if (m_selectedItem) m_selectedItem->Clear();
  ResetCategoryButtons();
  m_items.clear();
  RebuildCategoryList();
  m_lastCategory = kDefaultCategory;
  if (const int result = SelectCategory(kDefaultCategory, 0))
    ReportError(result, PaneText(kSelectFailedString));
  else if (redraw && GetWidget())
    GetWidget()->Present();
  return 0;
}

// A picker hands its choice to the pane that opened it, only on OK.
int CTN3ResourcePane::OnClosing(int, int, int64_t value, int64_t) {
  tCCmdTarget* opener = GetRequester();
  if (IsModal() && opener && value == kOkId)
    opener->OnMessage(kMessageItemPicked, this, PayloadOf(GetSelectedItem()), 1);
  return 0;
}

// The selected file is kept when the items go, since OnClosing has handed its pointer to the
// opener; Refresh or ReloadAll clears it. A value of 1 leaves both the items and the focus alone.
int CTN3ResourcePane::OnClosed(int64_t value, int64_t) {
  if (value == 1) return 0;
  // The keys go back to the painting.
  if (CBackdrop* main = GetMainBackdrop()) main->TakeFocus(0);
  m_items.clear();
  return 0;
}

int CTN3ResourcePane::OpenDefault(int transition, int redraw, int64_t, int64_t,
                                  tCCmdTarget* opener) {
  return Open(transition, redraw, 1, 0, opener);
}

int CTN3ResourcePane::CloseDefault(int transition, int redraw, int64_t, int64_t) {
  return Close(transition, redraw, 1, 0);
}

// The button's id travels as the close value, which OnClosing compares with the OK id.
int CTN3ResourcePane::Accept(int buttonId) { return Close(0, 1, buttonId, 0); }

int CTN3ResourcePane::OnBodyResized() {
  for (CTN3ScrollBar* bar : {m_categoryScrollBar, m_itemScrollBar}) {
    if (!bar) continue;
    // The content is brought back into range first, so that the thumb is placed from a valid
    // position.
    bar->ClampContentPosition(0);
    bar->UpdateThumbSize(0);
    bar->SyncThumbToContent(1);
  }
  return 0;
}

int CTN3ResourcePane::OnControlClicked(CTN2Control* control, int64_t) {
  CWidget* widget = control ? control->GetWidget() : nullptr;
  if (!widget) return 0;
  if (widget->GetId() == kRowButtonId) {
    // SelectCategory itself remakes only the cells, not the rows, so the clicked row's button
    // lives on through its own click.
    SelectCategory(widget->GetUserValue(1), 1);
    return kResultHandled;
  }
  if (control->GetControlId() == kAddButtonId) {
    OnAddButton();
    return kResultHandled;
  }
  return 0;
}

int CTN3ResourcePane::OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload,
                                     int set) {
  // A derived pane sees each event first, and a nonzero answer from it ends the handling here.
  if (const int first = OnPaneControlEvent(code, sender, payload, set)) return first;
  switch (code) {
    case kMessageMenuChoice:
      return OnItemMenuChoice(CTN3MenuManager::MenuIdOfSender(sender), static_cast<int>(payload));
    case kMessagePromptReply: {
      const auto* text = PointerOf<const tCString>(payload);
      // A reply without text is passed on as an empty name.
      return OnRenameReply(dynamic_cast<CTN3Pane*>(sender), text ? *text : tCString());
    }
    case kMessageQuestionAnswered:
      OnQuestionAnswered(dynamic_cast<CTN3Pane*>(sender), payload);
      return kResultHandled;
    case kMessageCategoryCreated: {
      CTN3ResourceCollection* collection = GetCollection();
      const auto id = static_cast<int32_t>(payload);
      // A hidden pane skips the notice, since Refresh rebuilds the rows anyway. The lookup makes
      // sure the new category belongs to this pane's library and not to that of another kind.
      if (IsShown() && collection && collection->FindCategoryById(id)) {
        RebuildCategoryList();
        SelectCategory(id, 1);
      }
      return 0;
    }
    case kMessageContentInstalled:
      ReloadAll(1);
      return 0;
    default:
      return 0;
  }
}
