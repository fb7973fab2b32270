/*
 * Shows the brush tips of a file as a scrolling list in which the user selects rows and picks the
 * category for the new presets. Refresh receives the file, sets the row colour and the category,
 * and has the tips read; the list is then built from m_tips. The row buttons, row widgets and
 * selection flags are parallel vectors with one index per row, and clicks and keys change the
 * flags before ShowSelection repaints. The category is kept as an index, where one past the
 * existing categories stands for a new category named after the file.
 */
#include "ui/dialogs/PSBrushImportPane.h"

#include <algorithm>
#include <new>

#include "content/library/ResourceCategory.h"
#include "content/library/ResourceCollection.h"
#include "content/presets/PresetManager.h"
#include "framework/app/AppBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "framework/imaging/ColourSpace.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "ui/kit/Button.h"
#include "ui/kit/ScrollBar.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"

namespace {

// The row colour of a tint: the tint itself, or light grey for a tint too
// grey to tell rows from the background.
uint32_t RowColour(uint32_t tint) {
  float hue = 0, lightness = 0, saturation = 0;
  RgbToHsl(((tint >> 16) & 0xFF) / 255.0f, ((tint >> 8) & 0xFF) / 255.0f, (tint & 0xFF) / 255.0f,
           &hue, &lightness, &saturation);
  // The tint 0x3366CC has a saturation of 0.6 and is used as it is; 0x808080 has 0 and gives the
  // grey.
  return saturation < 0.2f ? CTN3PSBrushImportPane::kGreyRow : tint;
}

// The tip fitted into the picture, dark where it covers on white.
void DrawTip(CImage* picture, CImage8* tip) {
  uint8_t* to = nullptr;
  if (picture->LockAllPixels(&to)) return;
  const int w = picture->GetWidth(), h = picture->GetHeight();
  // White goes in first, so the margins are white and a missing or unlockable tip leaves a blank
  // picture.
  for (int y = 0; y < h; ++y)
    std::fill_n(reinterpret_cast<uint32_t*>(to + static_cast<int64_t>(y) * picture->GetRowBytes()), w,
                0xFFFFFFFFu);
  uint8_t* from = nullptr;
  if (tip && tip->HasPixels() && !tip->LockAllPixels(&from)) {
    const int tw = tip->GetWidth(), th = tip->GetHeight();
    // The smaller ratio makes the whole tip fit. A 160 by 80 tip in a 40 by 40 picture gets scale
    // 0.25 and is drawn 40 by 20, starting at row 10. The minimum of 1 below keeps a very thin tip
    // from vanishing.
    const float scale = std::min(static_cast<float>(w) / tw, static_cast<float>(h) / th);
    const int dw = std::max(1, static_cast<int>(tw * scale)), dh = std::max(1, static_cast<int>(th * scale));
    const int ox = (w - dw) / 2, oy = (h - dh) / 2;
    for (int y = 0; y < dh; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(to + static_cast<int64_t>(y + oy) * picture->GetRowBytes());
      // Takes the nearest source row: at scale 0.25, row 5 reads tip row 20. The limit of th - 1
      // keeps rounding in the division from reading past the last row.
      const uint8_t* source = from + static_cast<int64_t>(std::min(th - 1, static_cast<int>(y / scale))) *
                                         tip->GetRowBytes();
      for (int x = 0; x < dw; ++x) {
        const uint32_t grey = 255u - source[std::min(tw - 1, static_cast<int>(x / scale))];
        row[x + ox] = 0xFF000000u | grey << 16 | grey << 8 | grey;
      }
    }
    tip->UnlockAllPixels();
  }
  picture->UnlockAllPixels();
}

}  // namespace

CTN3PSBrushImportPane::CTN3PSBrushImportPane() {
  m_layoutId = kPaneId;
  m_titleStringId = kPaneId;
  m_stateTag = static_cast<int>(kPanelStateTag);
  m_showHeader = 1;
  m_modal = 1;
  m_resizable = 1;
  m_minBodyHeight = kMinimumBodyHeight;
  m_releaseAfterClose = 1;
}

CTN3PSBrushImportPane::~CTN3PSBrushImportPane() { m_rows.clear(); }

int CTN3PSBrushImportPane::DestroyWidgets() {
  // The row buttons are bound to row widgets, so they go while those widgets still exist; the
  // plain pointers are then cleared before the base class destroys what they refer to.
  m_rows.clear();
  m_rowWidgets.clear();
  m_view = m_container = nullptr;
  m_scrollBar = nullptr;
  return CTN3ControlPane::DestroyWidgets();
}

CWidget* CTN3PSBrushImportPane::Find(int id) const {
  return m_body ? m_body->FindChildById(id) : nullptr;
}

int CTN3PSBrushImportPane::BuildControls(int64_t, int64_t) {
  m_view = Find(kViewId);
  m_container = m_view ? m_view->FindChildById(kContainerId) : nullptr;
  // View and container are required. The scroll bar and the category button may be missing from
  // the layout, but if present they must bind, or the build fails.
  if (!m_view || !m_container) return kResultCreateFailed;
  CTN3ControlList::LetEventsThrough(m_container);
  if (CWidget* bar = Find(kScrollBarId)) {
    CTN3ScrollBarConstruction construction;
    construction.view = m_view;
    construction.content = m_container;
    m_scrollBar = m_controls.Bind<CTN3ScrollBar>(bar, this, PayloadOf(&construction), kScrollBarId);
    if (!m_scrollBar) return kResultCreateFailed;
  }
  if (CWidget* category = Find(kCategoryId))
    if (!m_controls.Bind<CTN2Button>(category, this, 0, kCategoryId)) return kResultCreateFailed;
  return 0;
}

// The first argument is the address of the file reference, and null is refused. The row colour is
// set before ReadFile runs, because RebuildList paints the rows with it.
int CTN3PSBrushImportPane::Refresh(int, int, int64_t first, int64_t) {
  m_tips.RemoveAll();
  const auto* file = reinterpret_cast<const tCFRef*>(first);
  if (!file) return kResultBadParameter;
  if (CTN3UIManager* manager = GetUIManager()) m_rowColour = RowColour(manager->GetInterfaceTint());
  m_fileCategory = BrushPresetName(file->GetName());
  // A file name with no usable characters would leave the new category nameless, so a fixed name
  // steps in.
  if (m_fileCategory.IsEmpty()) m_fileCategory = AppString(kTipsCategoryString);
  // The category the presets pane shows is the first choice.
  CTN3ResourceCollection* collection = Collection();
  const tCString shown = collection ? collection->GetCurrentCategoryName() : tCString();
  // A name that is not found gives a negative index, which becomes 0, the first choice.
  m_category = shown.IsEmpty() || !collection ? 0 : std::max(0, collection->IndexOfCategoryByName(shown));
  ShowCategory();
  return ReadFile(*file);
}

int CTN3PSBrushImportPane::ReadFile(const tCFRef& file) {
  m_tips.RemoveAll();
  if (!FileExists(file)) return 0;
  tCFile stream;
  if (const int opened = stream.OpenExisting(&file, kFileRead)) {
    ReportError(opened, AppString(kNotReadString));
    RebuildList();
    return 0;
  }
  // An error is reported but does not end the read: tips already in m_tips are named and listed
  // all the same.
  if (const int read = ReadAbrBrushes(&stream, &m_tips)) ReportError(read, AppString(kNotReadString));
  if (m_tips.GetCount() > 0) NameAbrBrushes(&m_tips, file.GetName());
  return RebuildList();
}

// Builds the list anew from m_tips, with nothing selected. A tip whose row cannot be made is left
// out of all three vectors, which keeps their indexes equal.
int CTN3PSBrushImportPane::RebuildList() {
  // The old buttons go before DeleteAllChildren below removes the widgets they are bound to.
  m_rows.clear();
  m_rowWidgets.clear();
  m_selected.clear();
  if (!m_view || !m_container) return 0;
  m_container->DeleteAllChildren(0);
  int y = 0;
  for (int i = 0; i < m_tips.GetCount(); ++i) {
    CWidget* row = CCoWidget::CreateFromResource(kRowId, nullptr, nullptr);
    if (!row) continue;
    if (auto* colour = dynamic_cast<CCoWidget*>(row)) colour->SetColour(m_rowColour, 0);
    if (auto* name = dynamic_cast<CTxWidget*>(row->FindChildById(kRowNameId)))
      name->SetText(m_tips[i].name, 0, 0);
    if (auto* picture = dynamic_cast<CImWidget*>(row->FindChildById(kRowImageId))) {
      auto* image = new (std::nothrow) CImage(static_cast<int>(picture->GetWidth()),
                                              static_cast<int>(picture->GetHeight()));
      if (image && image->HasPixels()) DrawTip(image, m_tips[i].image);
      // The widget owns the image once SetImage returns 0; on failure it is still ours to delete.
      if (image && picture->SetImage(image, 0, 0)) delete image;
    }
    // Stored because a skipped tip makes the row number differ from the tip number; ImportSelected
    // reads it back.
    row->SetUserValue(0, i);
    auto button = std::unique_ptr<CTN2Button>(new (std::nothrow) CTN2Button());
    // The row joins the container last, so on any of these failures it is still ours to delete,
    // after the button that is bound to it.
    if (!button || button->Create(row, this, 0, kRowId) || m_container->AddChild(row, 0)) {
      button.reset();
      delete row;
      continue;
    }
    button->SetHoverHighlight(0);
    CTN3ControlList::LetEventsThrough(row);
    row->SetY(static_cast<float>(y), 0);
    // Leaves a gap of one between rows: a row whose frame ends at 40 puts the next one at 41.
    // After the loop y is the height of the whole list.
    y = static_cast<int>(row->GetFrame().bottom) + 1;
    m_rows.push_back(std::move(button));
    m_rowWidgets.push_back(row);
    m_selected.push_back(false);
  }
  m_container->SetY(0.0f, 0);
  m_container->SetHeight(static_cast<float>(y), 0);
  if (m_scrollBar) {
    // The container has its new height by now; the position is clamped to it before the thumb
    // takes its size and place from the content.
    m_scrollBar->ClampContentPosition(0);
    m_scrollBar->UpdateThumbSize(0);
    m_scrollBar->SyncThumbToContent(0);
  }
  PresentNow();
  return 0;
}

// Plain click selects only this row, Control toggles it, and Shift selects a range from an anchor.
// The modifiers come in as arguments, and Control wins when both are down.
void CTN3PSBrushImportPane::ClickRow(int row, bool control, bool shift) {
  const int count = GetRowCount();
  if (row < 0 || row >= count) return;
  if (control) {
    m_selected[row] = !m_selected[row];
  } else if (shift) {
    // The anchor is the closest selected row above, and only if there is none the closest below.
    // With rows 2 and 5 selected, a Shift click on 7 selects 5 to 7, and one on 4 selects 2 to 4,
    // although 5 is nearer. With no other row selected the clicked one stands alone.
    int anchor = -1;
    for (int n = row - 1; n >= 0 && anchor == -1; --n)
      if (m_selected[n]) anchor = n;
    for (int n = row + 1; n < count && anchor == -1; ++n)
      if (m_selected[n]) anchor = n;
    if (anchor == -1) anchor = row;
    for (int n = 0; n < count; ++n) m_selected[n] = n >= std::min(anchor, row) && n <= std::max(anchor, row);
  } else {
    for (int n = 0; n < count; ++n) m_selected[n] = n == row;
  }
  ShowSelection();
}

void CTN3PSBrushImportPane::SelectAll(bool selected) {
  std::fill(m_selected.begin(), m_selected.end(), selected);
  ShowSelection();
}

// Carries the flags over to the screen. One index serves all three vectors, so it relies on them
// having equal lengths.
void CTN3PSBrushImportPane::ShowSelection() {
  for (size_t n = 0; n < m_rowWidgets.size(); ++n) {
    if (auto* colour = dynamic_cast<CCoWidget*>(m_rowWidgets[n]))
      colour->SetColour(m_selected[n] ? kSelectedRow : m_rowColour, 0);
    m_rows[n]->SetHighlight(m_selected[n] ? 1 : 0, 1, 0);
  }
  PresentNow();
}

int CTN3PSBrushImportPane::OnControlClicked(CTN2Control* control, int64_t) {
  if (!control) return 0;
  if (control->GetControlId() == kCategoryId) {
    ChooseNextCategory();
    return kResultHandled;
  }
  if (control->GetControlId() != kRowId) return 0;
  // All row buttons share the id kRowId, so the clicked one is found by its address, and its place
  // in m_rows is the row number.
  const auto at = std::find_if(m_rows.begin(), m_rows.end(),
                               [control](const auto& row) { return row.get() == control; });
  if (at == m_rows.end()) return 0;
  CAppBase* app = GetApp();
  // Without an app object the modifiers count as up, and the click is a plain one.
  ClickRow(static_cast<int>(at - m_rows.begin()), app && app->IsControlDown(), app && app->IsShiftDown());
  return kResultHandled;
}

int CTN3PSBrushImportPane::OnDialogKey(CWidget*, CWidget**, int key) {
  CAppBase* app = GetApp();
  if (!app || !app->IsControlDown()) return 0;
  // With Control held, a key may arrive as a control code instead of a letter: 1 is Control-A, and
  // 4 below is Control-D.
  if (key == 1 || key == 'A' || key == 'a') {
    SelectAll(true);
    return kResultHandled;
  }
  if (key == 4 || key == 'D' || key == 'd') {
    SelectAll(false);
    return kResultHandled;
  }
  return 0;
}

int CTN3PSBrushImportPane::OnBodyResized() {
  if (m_scrollBar) {
    // A taller view can leave the content scrolled beyond its end, so the position is corrected
    // before the thumb is sized and placed.
    m_scrollBar->ClampContentPosition(0);
    m_scrollBar->UpdateThumbSize(0);
    m_scrollBar->SyncThumbToContent(1);
  }
  return 0;
}

int CTN3PSBrushImportPane::OnTintChanged(uint32_t colour) {
  m_rowColour = RowColour(colour);
  // Repaints the unselected rows in the new colour; selected ones keep kSelectedRow.
  ShowSelection();
  return 0;
}

// Asked for anew at each use and null when the manager or its presets are absent, so each caller
// tests it.
CTN3ResourceCollection* CTN3PSBrushImportPane::Collection() const {
  CTN3UIManager* manager = GetUIManager();
  CTN3PresetManager* presets = manager ? manager->GetPresetManager() : nullptr;
  return presets ? presets->GetToolPresetCollection(kStickerSprayCommand, 1) : nullptr;
}

int CTN3PSBrushImportPane::CategoryChoiceCount() {
  CTN3ResourceCollection* collection = Collection();
  if (!collection) return 0;
  // The file's own category adds a choice only while no category has that name. With three
  // existing ones there are four choices: 0 to 2 are existing and 3 is the new one.
  return collection->GetCategoryCount() + (collection->FindCategoryByName(m_fileCategory) ? 0 : 1);
}

void CTN3PSBrushImportPane::ChooseNextCategory() {
  const int count = CategoryChoiceCount();
  // Wraps round: with four choices, 3 is followed by 0. The test for zero avoids a division by
  // zero when there is no collection.
  m_category = count ? (m_category + 1) % count : 0;
  ShowCategory();
}

tCString CTN3PSBrushImportPane::ChosenCategoryName() {
  CTN3ResourceCollection* collection = Collection();
  if (!collection) return tCString();
  CTN3ResourceCategory* category = collection->GetCategory(m_category);
  // An index without a category is the extra choice that CategoryChoiceCount adds, so it takes the
  // file's name.
  return category ? category->GetName() : m_fileCategory;
}

void CTN3PSBrushImportPane::ShowCategory() {
  auto* text = dynamic_cast<CTxWidget*>(Find(kCategoryTextId));
  CTN3ResourceCollection* collection = Collection();
  if (!text || !collection) return;
  tCString label = AppString(kCategoryString);
  label.Append(u" ");
  label.Append(ChosenCategoryName());
  // Marks the label when the choice is a category that the import would still have to create.
  if (!collection->GetCategory(m_category)) {
    label.Append(u" ");
    label.Append(AppString(kNewCategoryString));
  }
  text->SetText(label, 0, 0);
  PresentNow();
}

// Returns the folder of the chosen category and creates the category if needed, so it is called
// only when presets are about to be written. Any failure gives an empty reference, which
// ImportSelected recognises by its empty path.
tCFolderRef CTN3PSBrushImportPane::TargetFolder() {
  CTN3ResourceCollection* collection = Collection();
  if (!collection) return tCFolderRef();
  const tCString name = ChosenCategoryName();
  CTN3ResourceCategory* category = collection->FindCategoryByName(name);
  if (!category) {
    // A folder of the name made since the last scan is taken as it is.
    if (collection->CreateCategory(name, 0)) return tCFolderRef();
    category = collection->FindCategoryByName(name);
    // If the category is still unknown after its creation, one rescan is tried before giving up.
    if (!category && !collection->Rescan()) category = collection->FindCategoryByName(name);
  }
  tCFolderRef* folder = category ? category->GetUserFolder(1) : nullptr;
  return folder && FolderExists(*folder) ? *folder : tCFolderRef();
}

void CTN3PSBrushImportPane::PresentNow() {
  // Refresh and RebuildList also end up here, and a pane that isn't shown has nothing to present.
  if (!IsShown()) return;
  if (CWidget* main = GetMainWidget()) main->Present();
}
