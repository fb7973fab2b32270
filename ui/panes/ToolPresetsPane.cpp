/*
 * Shows one category of the current tool's presets as a scrolling column of cells, and keeps the
 * popup, count badge, scroll bar and highlight in step with it. Update asks the backbone for the
 * tool, refills the category list and hands over to ShowCategory, which settles the category and
 * has RebuildPresetGrid load its presets and build the cells. ApplyPreset then works on the loaded
 * presets by index. The category's name and the current item are kept in the tool's resource
 * collection, so they survive a rebuild of the cells. BuildControls has to find the viewport and
 * the content list first, as Update does nothing without them.
 */
#include "ui/panes/ToolPresetsPane.h"

#include <cmath>
#include <new>
#include <string>

#include "content/library/ContentNames.h"
#include "content/library/ResourceCollection.h"
#include "content/presets/PresetManager.h"
#include "content/presets/ToolPreset.h"
#include "framework/app/App.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "framework/imaging/ColourSpace.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/imaging/Resampling.h"
#include "framework/text/TextList.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "tools/base/ToolBase.h"
#include "ui/kit/Button.h"
#include "ui/kit/PopupListControl.h"
#include "ui/kit/OwnImage.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/ScrollBar.h"
#include "ui/manager/UIManager.h"

namespace {

// Cells of a tint too dark for their dark text are light grey.
uint32_t CellColour(uint32_t tint) {
  const auto channel = [tint](int shift) {
    return static_cast<float>((tint >> shift) & 0xFF) / 255.0f;
  };
  float hue = 0.0f, lightness = 0.0f, saturation = 0.0f;
  RgbToHsl(channel(16), channel(8), channel(0), &hue, &lightness, &saturation);
  // For a grey the lightness is simply the channel value: 0xFF202020 gives 32 / 255, about 0.13,
  // and is replaced, while 0xFF404040 gives about 0.25 and stays.
  return lightness < 0.2f ? 0xFFD0D0D0u : tint;
}

tCString AppText(int id) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id);
  return text;
}

CTN3PresetManager* Presets() {
  CTN3UIManager* ui = GetUIManager();
  return ui ? ui->GetPresetManager() : nullptr;
}

// The payload is the address of the parameter, so it is valid only until this call returns.
void SetPopupValue(CTN2Control* popup, float value) {
  if (popup) popup->OnMessage(CTN3ToolPresetsPane::kMessageValue, nullptr, PayloadOf(&value), 1);
}

}  // namespace

CTN3ToolPresetsPane::CTN3ToolPresetsPane() {
  m_layoutId = kPaneId;
  m_stateTag = kStateTag;
  m_resizable = 1;
  m_minBodyHeight = kMinimumBodyHeight;
}

CTN3ToolPresetsPane::~CTN3ToolPresetsPane() {
  m_presetButtons.clear();
  m_presets.clear();
}

// Drops the buttons and the widget pointers before the base class tears the widgets down.
// Afterwards Update, CentreNotice and SetCountLabel find null and stop early.
int CTN3ToolPresetsPane::DestroyWidgets() {
  m_presetButtons.clear();
  m_presets.clear();
  m_viewport = nullptr;
  m_contentList = nullptr;
  m_badge = nullptr;
  m_scrollBar = nullptr;
  return CTN3ControlPane::DestroyWidgets();
}

CTN2Control* CTN3ToolPresetsPane::FindOtherControl(int id) {
  for (const auto& button : m_presetButtons)
    if (button->GetControlId() == id) return button.get();
  return nullptr;
}

// The header button, badge, create button and category popup are optional. A missing body, import
// button, viewport or content list is an error. A layout without a scroll bar is accepted, but a
// bar that is there and cannot be bound is not.
int CTN3ToolPresetsPane::BuildControls(int64_t, int64_t) {
  if (!m_body) return kResultResourceNotFound;
  if (CWidget* menu = CImWidget::CreateFromResource(kMenuButtonId, nullptr, nullptr)) {
    auto* button = new (std::nothrow) CTN2Button();
    // Both calls return non-zero on failure, and the chain stops at the first step that fails.
    // Only then are the button and its widget deleted here.
    if (!button || button->Create(menu, this, 0, -1) || AddHeaderControl(button)) {
      delete button;
      delete menu;
    }
  }
  if (CWidget* badge = CWidget::CreateFromResource(kBadgeId, nullptr, nullptr)) {
    auto* control = new (std::nothrow) CTN2Control();
    if (!control || control->Create(badge, this, 0, -1) || AddHeaderControl(control)) {
      delete control;
      delete badge;
    } else {
      m_badge = badge;
    }
  }
  if (CWidget* create = m_body->FindChildById(kCreateButtonId))
    m_controls.Bind<CTN3PushButton>(create, this, 0, -1);
  // The popup is bound with the same list id below; the pointer is kept so that Update can refill
  // the list whenever the tool or its categories change.
  m_categoryList = CTextList::FindOrLoad(kCategoryListId, nullptr, nullptr, nullptr);
  if (CWidget* popup = m_body->FindChildById(kCategoryPopupId))
    m_controls.Bind<CTN3PopupListControl>(popup, this, kCategoryListId, -1);
  CWidget* import = m_body->FindChildById(kImportButtonId);
  if (!import || !m_controls.Bind<CTN3PushButton>(import, this, kMenuArrowString, -1))
    return kResultCreateFailed;
  m_viewport = m_body->FindChildById(kViewportId);
  m_contentList = m_body->FindChildById(kContentId);
  if (!m_viewport || !m_contentList) return kResultCreateFailed;
  CTN3ControlList::LetEventsThrough(m_contentList);
  CWidget* bar = m_body->FindChildById(kScrollBarId);
  if (!bar) return 0;
  CTN3ScrollBarConstruction construction;
  construction.view = m_viewport;
  construction.content = m_contentList;
  m_scrollBar = m_controls.Bind<CTN3ScrollBar>(bar, this, PayloadOf(&construction), kScrollBarId);
  return m_scrollBar ? 0 : kResultCreateFailed;
}

int CTN3ToolPresetsPane::GetDefaultPlacement(PanePlacement& placement, int& kind) {
  return PlaceAtPointer(placement, kind);
}

// The -1 asks for the remembered category instead of a particular one.
int CTN3ToolPresetsPane::Refresh(int, int, int64_t, int64_t) {
  Update(0, -1);
  return 0;
}

int32_t CTN3ToolPresetsPane::CurrentToolCommand() {
  int32_t toolId = 0;
  if (QueryBackbone(kQueryToolId, this, PayloadOf(&toolId))) return -1;
  return CTN3UIManager::CommandFromToolId(toolId);
}

// A command of -1 stands for the current tool. The result is null when there is no preset manager,
// so callers have to test it.
CTN3ResourceCollection* CTN3ToolPresetsPane::ToolCollection(int32_t toolCommand) {
  CTN3PresetManager* presets = Presets();
  if (toolCommand == -1) toolCommand = CurrentToolCommand();
  return presets ? presets->GetToolPresetCollection(toolCommand, 1) : nullptr;
}

void CTN3ToolPresetsPane::SetControlsEnabled(int enabled) {
  for (int id : {kCategoryPopupId, kImportButtonId, kCreateButtonId})
    if (CTN2Control* control = FindControl(id)) control->SetActive(enabled, 1, 0);
}

void CTN3ToolPresetsPane::CentreNotice() {
  CWidget* notice = m_body ? m_body->FindChildById(kNoticeId) : nullptr;
  if (!notice || !m_viewport) return;
  const tCRect view = m_viewport->GetFrame();
  // Both values are in the same parent's coordinates: a viewport from 40 to 240 and a notice 60
  // high give 140 - 30 = 110.
  notice->SetY(static_cast<float>((view.top + view.bottom) / 2 - notice->GetHeight() / 2), 0);
}

// Rebuilds the pane for the current tool. A categoryId of -1 picks the remembered category; any
// other value must be the id of one in the tool's collection. Before the widgets exist it returns
// 0 without doing anything.
int CTN3ToolPresetsPane::Update(int redraw, int32_t categoryId) {
  if (!m_viewport || !m_contentList) return 0;
  DeleteCells();
  // Starts as null, so a query that leaves it unset is treated like a tool without presets and
  // brings up the notice.
  CToolBase* tool = nullptr;
  QueryBackbone(kQueryCurrentTool, this, PayloadOf(&tool));
  CWidget* notice = m_body->FindChildById(kNoticeId);
  CWidget* bar = m_scrollBar ? m_scrollBar->GetWidget() : nullptr;
  int result = 0;
  if (tool && tool->SupportsPresets()) {
    SetControlsEnabled(1);
    if (notice) notice->SetVisible(0, 0);
    m_viewport->SetVisible(1, 0);
    if (bar) bar->SetVisible(1, 0);
    CTN3ResourceCollection* collection = ToolCollection();
    if (!collection) return kResultBadParameter;
    // The list has to be complete before ShowCategory runs, because that selects the popup's entry
    // by index.
    if (m_categoryList) {
      m_categoryList->Clear();
      for (int i = 0; i < collection->GetCategoryCount(); ++i)
        if (CTN3ResourceCategory* category = collection->GetCategory(i))
          m_categoryList->Add(category->GetName(), category->GetSerial());
    }
    CTN2Control* popup = FindControl(kCategoryPopupId);
    // With no categories, a single placeholder entry is shown in an inactive popup. The -1 passed
    // to SetCountLabel makes it count the presets, which DeleteCells has just emptied, so the
    // badge reads 0; the -2 used further down leaves it blank.
    if (m_categoryList && m_categoryList->GetCount() == 0) {
      m_categoryList->Add(AppText(kNoCategoryString), 0);
      SetPopupValue(popup, 0.0f);
      if (popup) popup->SetActive(0, 1, 0);
      m_currentCategory = -1;
      SetCountLabel(-1);
    } else {
      if (popup) popup->SetActive(1, 1, 0);
      result = ShowCategory(-1, categoryId, 0, collection);
    }
  } else {
    SetControlsEnabled(0);
    if (notice) {
      CentreNotice();
      notice->SetVisible(1, 0);
    }
    m_viewport->SetVisible(0, 0);
    if (bar) bar->SetVisible(0, 0);
    SetCountLabel(-2);
  }
  if (redraw && m_content) m_content->Present();
  return result;
}

tCString CTN3ToolPresetsPane::GetRememberedCategoryName(int32_t toolCommand,
                                                        CTN3ResourceCollection* collection) {
  if (!collection) collection = ToolCollection(toolCommand);
  return collection ? collection->GetCurrentCategoryName() : tCString();
}

void CTN3ToolPresetsPane::RememberCategoryName(int32_t toolCommand, const tCString& name) {
  if (CTN3ResourceCollection* collection = ToolCollection(toolCommand))
    collection->SetCurrentCategoryName(name);
}

// Settles which category is shown and rebuilds the cells for it. m_currentCategory is reset first,
// so every early return leaves the pane with no category instead of the previous one.
int CTN3ToolPresetsPane::ShowCategory(int32_t toolCommand, int32_t categoryId, int redraw,
                                      CTN3ResourceCollection* collection) {
  CTN2Control* popup = FindControl(kCategoryPopupId);
  m_currentCategory = -1;
  if (toolCommand == -1) toolCommand = CurrentToolCommand();
  if (!collection) collection = ToolCollection(toolCommand);
  if (!collection) return kResultBadParameter;
  if (collection->GetCategoryCount() == 0) {
    SetPopupValue(popup, 0.0f);
    if (redraw && m_content) m_content->Present();
    return 0;
  }
  CTN3ResourceCategory* category = nullptr;
  // A remembered name may no longer match a category, in which case the first one is used. An
  // explicit id has no such fallback: an unknown one is an error.
  if (categoryId == -1) {
    const tCString remembered = GetRememberedCategoryName(toolCommand, collection);
    if (!remembered.IsEmpty()) category = collection->FindCategoryByName(remembered);
    if (!category) category = collection->GetCategory(0);
  } else {
    category = collection->FindCategoryById(categoryId);
  }
  if (!category) return kResultBadParameter;
  // The popup works with the index while the pane keeps the serial. The third category with serial
  // 57 sends 2.0 to the popup and stores 57, which RebuildPresetGrid reads, so it must be set
  // before that call.
  SetPopupValue(popup, static_cast<float>(collection->IndexOfCategoryById(category->GetSerial())));
  collection->SetCurrentCategoryName(category->GetName());
  m_currentCategory = category->GetSerial();
  return RebuildPresetGrid(redraw, collection);
}

// The buttons go before the child widgets they were created on; the other way round they would be
// left referring to deleted cells.
void CTN3ToolPresetsPane::DeleteCells() {
  m_presetButtons.clear();
  m_presets.clear();
  m_highlighted = -1;
  if (m_contentList) m_contentList->DeleteAllChildren(0);
}

int CTN3ToolPresetsPane::IsBuiltIn(int index) {
  CTN3ResourceCollection* collection = ToolCollection();
  if (!collection || index < 0 || index >= GetPresetCount()) return 0;
  const tCFRef file(m_presets[index]->GetPath());
  return collection->IsBuiltInFile(&file);
}

void CTN3ToolPresetsPane::FillCell(CWidget* cell, CTN3ToolPreset& preset) {
  const tCFRef file(preset.GetPath());
  preset.Read(&file, 1);
  if (auto* label = dynamic_cast<CTxWidget*>(cell->FindChildById(kNameLabelId))) {
    label->SetText(preset.GetName(), 1, 0);
    // Too wide a name is set smaller, a point at a time, within limits.
    for (int step = 0;
         step < kMostShrinkSteps && label->GetWidth() > cell->GetWidth() - kNameMargin &&
         label->GetPointSize() >= kSmallestShrinkingSize;
         ++step)
      label->SetPointSize(label->GetPointSize() - 1.0f, 1, 0);
    // The loop ends after six steps or once the size drops below 10, so a name at 18 points stops
    // at 12 at the latest and one at 14 stops at 9. Smaller text is placed lower in the cell to
    // make up for its height; sizes not listed keep the y they had.
    const int size = static_cast<int>(std::lround(label->GetPointSize()));
    if (size == 9 || size == 10) label->SetY(9.0f, 0);
    if (size == 11 || size == 12) label->SetY(7.0f, 0);
    if (size == 13) label->SetY(6.0f, 0);
  }
  auto* thumbnail = dynamic_cast<CImWidget*>(cell->FindChildById(kThumbnailId));
  CImage* shown = EnsureOwnImage(thumbnail);
  if (!shown) return;
  CImage* picture = preset.GetThumbnail();
  // A preset without a picture of its own shows the icon of its tool. If there is no icon either,
  // or resampling fails, the thumbnail's effects are not refreshed.
  if (!picture) {
    const CTN3UIManager* ui = GetUIManager();
    const int icon = ui ? ui->GetCommandIconId(preset.GetToolCommand()) : 0;
    picture = icon > 0 ? GetImageResource(icon, nullptr, nullptr) : nullptr;
  }
  if (picture && ResampleImage(shown, picture, 1) == 0) thumbnail->RefreshEffects(0);
}

// Replaces all cells with those of m_currentCategory. When that is -1 the list is just left empty,
// which is not an error.
int CTN3ToolPresetsPane::RebuildPresetGrid(int redraw, CTN3ResourceCollection* collection) {
  const CTN3UIManager* ui = GetUIManager();
  const uint32_t tint = CellColour(ui ? ui->GetInterfaceTint() : 0xFFD0D0D0u);
  DeleteCells();
  if (m_currentCategory == -1) return 0;
  const int32_t command = CurrentToolCommand();
  if (!collection) collection = ToolCollection(command);
  CTN3PresetManager* presets = Presets();
  if (!collection || !presets || !m_contentList) return kResultBadParameter;
  presets->LoadCategoryPresets(command, m_currentCategory, m_presets);
  int y = 0;
  for (int i = 0; i < GetPresetCount(); ++i) {
    CCoWidget* cell = CCoWidget::CreateFromResource(kCellId, nullptr, nullptr);
    if (!cell) continue;
    // A cell that could not be added still belongs to this loop and is deleted here. Once added it
    // is a child of the content list, and DeleteCells removes it with the others.
    if (m_contentList->AddChild(cell, 0)) {
      delete cell;
      continue;
    }
    cell->SetUserValue(0, i);
    cell->SetColour(tint, 0);
    if (CWidget* mark = cell->FindChildById(kBuiltInMarkId)) mark->SetVisible(IsBuiltIn(i), 0);
    std::unique_ptr<CTN2Button> button(new (std::nothrow) CTN2Button());
    if (!button || button->Create(cell, this, 0, kCellId)) continue;
    CTN3ControlList::LetEventsThrough(cell);
    m_presetButtons.push_back(std::move(button));
    cell->SetY(static_cast<float>(y), 0);
    // Each cell starts where the one before it ends: cells 40 high land at 0, 40 and 80.
    y = cell->GetFrame().bottom;
    FillCell(cell, *m_presets[i]);
  }
  // Child 0 is taken to be the cell added last, so its bottom edge is the height of the whole
  // column. An empty list gets height 0.
  CWidget* last = m_contentList->GetChildCount() ? m_contentList->GetChildAt(0) : nullptr;
  m_contentList->SetHeight(static_cast<float>(last ? last->GetFrame().bottom : 0), 0);
  m_contentList->SetY(0.0f, 0);
  if (m_scrollBar) {
    // The thumb is updated only after the content has its new height and is back at the top, since
    // both calls depend on the content's geometry.
    m_scrollBar->UpdateThumbSize(0);
    m_scrollBar->SyncThumbToContent(0);
  }
  // Brings back the highlight of the collection's current item, if this category contains it. This
  // comes after the height and position are set because scrolling the cell into view moves the
  // content from there.
  const tCString current = collection->GetCurrentItemPath();
  if (!current.IsEmpty()) {
    for (int i = 0; i < GetPresetCount(); ++i) {
      if (!SameContentName(m_presets[i]->GetPath(), current)) continue;
      HighlightPreset(m_presets[i].get(), 0);
      ScrollPresetIntoView(i, nullptr, 0);
      break;
    }
  }
  SetCountLabel(-1);
  if (redraw && m_content) m_content->Present();
  return 0;
}

// Highlights the preset with the same path and switches the other buttons off. Passing null
// removes the highlight and also clears the collection's current item, but does neither when
// nothing is highlighted.
void CTN3ToolPresetsPane::HighlightPreset(const CTN3ToolPreset* preset, int redraw) {
  if (!preset && m_highlighted == -1) return;
  if (!preset) {
    if (CTN3ResourceCollection* collection = ToolCollection()) collection->ClearCurrentItem(1);
  }
  m_highlighted = -1;
  const tCString path = preset ? preset->GetPath() : tCString();
  for (int i = 0; i < static_cast<int>(m_presetButtons.size()); ++i) {
    const bool match = preset && i < GetPresetCount() && m_presets[i]->GetPath() == path;
    if (match) m_highlighted = i;
    m_presetButtons[i]->SetHighlight(match ? 1 : 0, 1, 0);
  }
  if (redraw && m_content) m_content->Present();
}

// Moves the content just far enough to show a cell. A given cell takes precedence, and the index
// is then ignored.
int CTN3ToolPresetsPane::ScrollPresetIntoView(int index, CWidget* cell, int redraw) {
  if (!cell) {
    if (index < 0 || index >= static_cast<int>(m_presetButtons.size())) return kResultBadParameter;
    cell = m_presetButtons[index]->GetWidget();
  }
  if (!cell || !m_viewport || !m_contentList) return kResultBadParameter;
  tCRect frame = cell->GetFrame();
  // From here the frame is relative to the viewport. With a viewport 200 high and the content at
  // -40, a cell from 260 to 300 becomes 220 to 260; it overshoots by 60, so the content moves to
  // -100 and the cell ends exactly at 200.
  m_contentList->RectToParent(frame);
  const int height = m_viewport->GetHeight();
  if (frame.top > 0 && frame.bottom < height) return 0;
  const float y = static_cast<float>(m_contentList->GetTopLeft().y);
  if (frame.top < 0) {
    m_contentList->SetY(y - static_cast<float>(frame.top), 0);
  } else if (frame.bottom > height) {
    m_contentList->SetY(y - static_cast<float>(frame.bottom - height), 0);
  }
  if (m_scrollBar) m_scrollBar->SyncThumbToContent(0);
  if (redraw && m_content) m_content->Present();
  return 0;
}

// Only a bad index gives an error result. A failure to apply is reported to the user here; the
// preset is still highlighted and the method returns 0.
int CTN3ToolPresetsPane::ApplyPreset(int index) {
  if (index < 0 || index >= GetPresetCount()) return kResultBadParameter;
  if (CTN3ResourceCollection* collection = ToolCollection())
    collection->SetCurrentItem(m_currentCategory, index);
  if (const int result = m_presets[index]->Apply()) ReportError(result, AppText(kNotAppliedString));
  HighlightPreset(m_presets[index].get(), 1);
  return 0;
}

// A count of -1 means the number of loaded presets, or a blank badge if the tool has none to
// offer. Any other negative count, such as -2, blanks the badge too.
void CTN3ToolPresetsPane::SetCountLabel(int count) {
  if (!m_badge) return;
  if (count == -1) {
    CToolBase* tool = nullptr;
    QueryBackbone(kQueryCurrentTool, this, PayloadOf(&tool));
    count = tool && tool->SupportsPresets() ? GetPresetCount() : -2;
  }
  auto* label = dynamic_cast<CTxWidget*>(m_badge->FindChildById(kCountLabelId));
  if (!label) return;
  tCString text;
  if (count >= 0) text.AssignNarrow(std::to_string(count).c_str());
  label->SetText(text, 1, 0);
  // The badge takes its width from the label, so the text has to be set first.
  m_badge->SetWidth(static_cast<float>(label->GetWidth()), 0);
}

// The cells get the tint adjusted for dark colours, while the scroll bar takes it unchanged.
int CTN3ToolPresetsPane::OnTintChanged(uint32_t colour) {
  const uint32_t cell = CellColour(colour);
  for (const auto& button : m_presetButtons)
    if (auto* widget = dynamic_cast<CCoWidget*>(button->GetWidget())) widget->SetColour(cell, 0);
  if (m_scrollBar) m_scrollBar->SetTint(colour, 0);
  return 0;
}

int CTN3ToolPresetsPane::OnBodyResized() {
  if (m_scrollBar) {
    // Clamping comes first, because a taller viewport can leave the content scrolled past its end;
    // the thumb is then sized and placed from the corrected position.
    m_scrollBar->ClampContentPosition(0);
    m_scrollBar->UpdateThumbSize(0);
    m_scrollBar->SyncThumbToContent(0);
  }
  CentreNotice();
  return 0;
}

// Returns 0 even when there is no category or no user folder. The folder then keeps whatever the
// caller put in it, so the result alone does not tell whether one was found.
int CTN3ToolPresetsPane::GetCurrentCategoryFolder(tCFolderRef& folder) {
  CTN3ResourceCollection* collection = ToolCollection();
  CTN3ResourceCategory* category = collection && m_currentCategory != -1
                                       ? collection->FindCategoryById(m_currentCategory)
                                       : nullptr;
  tCFolderRef* user = category ? category->GetUserFolder(1) : nullptr;
  if (user) folder = *user;
  return 0;
}
