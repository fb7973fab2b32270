/*
 * Lists the install records in the user's content folder, shows the details of the selected one
 * and starts its removal. RebuildList makes an item widget per readable record and stores the
 * record's path as the widget's name; ShowDetails opens that path again and fills the details
 * area. The selection has no member of its own: it is user value 0 of the item widgets, written by
 * ShowDetails and read by GetSelectedItem and OnTintChanged. Removal takes two steps, a question
 * first and then the answer arriving in OnControlEvent.
 */
#include "ui/packages/InstalledPackages.h"

#include <algorithm>
#include <new>

#include "content/library/ContentFolders.h"
#include "content/packages/InstallRecord.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderListing.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "framework/imaging/ColourSpace.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/Resampling.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "ui/kit/Button.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/ScrollBar.h"
#include "ui/manager/UIManager.h"
#include "ui/packages/PackageInformation.h"
#include "ui/packages/PackageText.h"

namespace {

constexpr int kOpeningSound = 2;
constexpr int kTextMargin = 7;
constexpr int kFileIndent = 10;
// The details' row list keeps this much height below the texts.
constexpr int kSmallestRowList = 40;

int Bottom(const CWidget* widget) { return widget->GetFrame().bottom; }

}  // namespace

CTN3InstalledPackages::CTN3InstalledPackages() {
  m_layoutId = kPaneId;
  m_titleStringId = kPaneId;
  m_showHeader = 1;
  m_modal = 1;
  m_resizable = 1;
  m_minBodyHeight = kMinimumBodyHeight;
}

CTN3InstalledPackages::~CTN3InstalledPackages() { m_itemButtons.clear(); }

// The item buttons were created on widgets in the list, so they go before the base class takes
// those down. The scroll bars and the remove button belong to m_controls; here their pointers are
// just forgotten.
int CTN3InstalledPackages::DestroyWidgets() {
  m_itemButtons.clear();
  m_listView = m_listContent = m_detailsView = m_detailsContent = nullptr;
  m_listScrollBar = m_detailsScrollBar = nullptr;
  m_remove = nullptr;
  return CTN3ControlPane::DestroyWidgets();
}

CWidget* CTN3InstalledPackages::Find(int id) const {
  return m_body ? m_body->FindChildById(id) : nullptr;
}

// Both areas use the same child ids, so the search starts from the area and not from the body. A
// missing view or content is an error, while a missing bar leaves *bar as it was, and the callers
// of the bars test for null.
int CTN3InstalledPackages::BindArea(int areaId, CWidget** view, CWidget** content,
                                    CTN3ScrollBar** bar) {
  CWidget* area = Find(areaId);
  *view = area ? area->FindChildById(kViewId) : nullptr;
  *content = *view ? (*view)->FindChildById(kContentId) : nullptr;
  if (!*content) return kResultCreateFailed;
  CTN3ControlList::LetEventsThrough(*content);
  CWidget* barWidget = area->FindChildById(kScrollBarId);
  if (!barWidget) return 0;
  CTN3ScrollBarConstruction construction;
  construction.view = *view;
  construction.content = *content;
  *bar = m_controls.Bind<CTN3ScrollBar>(barWidget, this, PayloadOf(&construction), kScrollBarId);
  return *bar ? 0 : kResultCreateFailed;
}

int CTN3InstalledPackages::BuildControls(int64_t, int64_t) {
  if (CTN2Control* cancel = FindControl(kCancelId))
    if (CWidget* widget = cancel->GetWidget()) widget->SetVisible(0, 0);
  if (BindArea(kListAreaId, &m_listView, &m_listContent, &m_listScrollBar) ||
      BindArea(kDetailsAreaId, &m_detailsView, &m_detailsContent, &m_detailsScrollBar))
    return kResultCreateFailed;
  if (CWidget* remove = Find(kRemoveId)) {
    m_remove = m_controls.Bind<CTN3PushButton>(remove, this, kRemoveId, kRemoveId);
    // Inactive until RebuildList has found a package to remove.
    if (m_remove) m_remove->SetActive(0, 1, 0);
  }
  return 0;
}

int CTN3InstalledPackages::Refresh(int, int, int64_t, int64_t) {
  RebuildList(0);
  const int count = m_listContent ? m_listContent->GetChildCount() : 0;
  // The list must be rebuilt first, as the details are taken from its last item. An empty list
  // passes null, which hides the details area.
  ShowDetails(count ? m_listContent->GetChildAt(count - 1) : nullptr, 0);
  ResetControls();
  SendToBackdrop(kMessageSound, this, kOpeningSound);
  return 0;
}

int CTN3InstalledPackages::ResetControls() {
  m_controls.ResetHighlights();
  return 0;
}

int CTN3InstalledPackages::RebuildList(int present) {
  if (!m_listView || !m_listContent) return 0;
  // The buttons refer to the items, so they are dropped before the items are deleted.
  m_itemButtons.clear();
  m_listContent->DeleteAllChildren(0);
  m_listContent->SetY(0.0f, 0);
  CTN3UIManager* manager = GetUIManager();
  if (!manager) return 0;
  tCFolderRef folder;
  if (const int found = GetUserContentFolder(kInstalledPackagesKind, &folder, 1)) return found;
  tCArray<tCFRef*> files;
  if (const int listed = ListFolder(folder, &files, nullptr)) return listed;
  int y = 0;
  for (int i = 0; i < files.GetCount(); ++i) {
    // The listing hands over allocated references. Copying one and deleting it at once means that
    // none of the skips below has to free it.
    const tCFRef record = *files[i];
    delete files[i];
    tCFile stream;
    // A file that cannot be opened or read as a record is passed over, and the rest are still
    // listed.
    if (stream.OpenExisting(&record, kFileRead)) continue;
    tCString name;
    if (ReadInstallRecord(&stream, &name, nullptr, nullptr, nullptr, nullptr)) continue;
    // Trimming is for the test alone: a name of spaces is skipped, but a name with leading spaces
    // is shown as it was read.
    tCString trimmed = name;
    trimmed.TrimLeft(u" ");
    if (trimmed.IsEmpty()) continue;
    CWidget* item = CCoWidget::CreateFromResource(kItemId, nullptr, nullptr);
    if (!item) continue;
    // ShowDetails finds the record again through this path.
    item->SetName(record.GetPath());
    item->SetUserValue(0, 0);
    if (CWidget* text = item->FindChildById(kItemTextId))
      item->SetHeight(static_cast<float>(FitPackageText(text, name) + kTextMargin), 0);
    auto button = std::unique_ptr<CTN2Button>(new (std::nothrow) CTN2Button());
    // On failure the button goes before the item it was being created on.
    if (!button || button->Create(item, this, 0, kItemId)) {
      button.reset();
      delete item;
      continue;
    }
    // The content owns the item only once it has been added, so a failure deletes it here.
    if (m_listContent->AddChild(item, 0)) {
      button.reset();
      delete item;
      continue;
    }
    CTN3ControlList::LetEventsThrough(item);
    m_itemButtons.push_back(std::move(button));
    item->SetY(static_cast<float>(y), 0);
    // Leaves a gap of one below each item, the last included: a single item ending at 27 gives a
    // content height of 28.
    y = Bottom(item) + 1;
  }
  m_listContent->SetHeight(static_cast<float>(y), 0);
  if (m_listScrollBar) {
    // The content's height may have shrunk, so its position is clamped before the thumb is sized
    // and placed from it.
    m_listScrollBar->ClampContentPosition(0);
    m_listScrollBar->UpdateThumbSize(0);
    m_listScrollBar->SyncThumbToContent(0);
  }
  if (m_remove) m_remove->SetActive(m_listContent->GetChildCount() > 0 ? 1 : 0, 1, 0);
  if (present) PresentNow();
  return 0;
}

int CTN3InstalledPackages::ShowDetails(CWidget* item, int present) {
  CWidget* area = Find(kDetailsAreaId);
  if (!item) {
    if (area) area->SetVisible(0, 0);
    if (present) PresentNow();
    return 0;
  }
  if (area) area->SetVisible(1, 0);
  const tCFRef record(item->GetName());
  tCFile stream;
  // Opened before the old rows are cleared, so a record that cannot be opened leaves the previous
  // rows in place.
  if (const int opened = stream.OpenExisting(&record, kFileRead)) return opened;
  if (!m_detailsContent || !m_detailsView) return kResultCreateFailed;
  m_detailsContent->DeleteAllChildren(0);
  m_detailsContent->SetY(0.0f, 0);
  m_detailsContent->SetHeight(0.0f, 0);
  tCString name, author, description;
  CImage preview;
  tCArray<tCString> lines;
  if (const int read = ReadInstallRecord(&stream, &name, &author, &description, &preview, &lines))
    return read;
  int y = 0;
  if (auto* picture = dynamic_cast<CImWidget*>(Find(kPreviewId))) {
    // The preview is shown only at exactly the widget's size. Otherwise the picture is hidden and
    // y stays 0, so the texts start at the top.
    const bool sameSize = preview.GetWidth() > 0 && picture->GetWidth() == preview.GetWidth() &&
                          picture->GetHeight() == preview.GetHeight();
    if (sameSize) {
      // The preview is copied into the widget's own image, which must therefore exist and be
      // uncompressed.
      if (picture->IsImageCompressed()) picture->DecompressImage();
      if (!picture->GetImage()) {
        auto* image = new (std::nothrow) CImage(picture->GetWidth(), picture->GetHeight());
        // If SetImage fails, the new image still belongs to this method.
        if (image && picture->SetImage(image, 0, 0)) delete image;
      }
    }
    // The preview is a local that ends with this call, so its pixels are copied into the widget's
    // image; a result of 0 means success.
    if (sameSize && picture->GetImage() && !ResampleImage(picture->GetImage(), &preview, 1)) {
      picture->SetVisible(1, 0);
      picture->RefreshEffects(0);
      y = Bottom(picture);
    } else {
      picture->SetVisible(0, 0);
    }
  }
  y = LayOutPackageInformation(m_body, name, author, description, y);
  // The row list takes what the texts above leave of the area.
  CWidget* parent = m_detailsView->GetParent();
  if (!parent) return kResultCreateFailed;
  m_detailsView->SetY(static_cast<float>(y), 0);
  // With a parent 300 high, texts ending at 180 leave 120 for the rows; texts ending at 280 give
  // 40 rather than 20.
  m_detailsView->SetHeight(static_cast<float>(std::max(kSmallestRowList, parent->GetHeight() - y)), 0);
  if (m_detailsScrollBar) {
    if (CWidget* bar = m_detailsScrollBar->GetWidget()) {
      bar->SetY(static_cast<float>(y), 0);
      bar->SetHeight(static_cast<float>(m_detailsView->GetHeight()), 0);
    }
  }
  for (int i = 0; i < lines.GetCount(); ++i) {
    const tCString& line = lines[i];
    if (line.IsEmpty()) continue;
    CWidget* row = CWidget::CreateFromResource(kRowId, nullptr, nullptr);
    if (!row) return kResultCreateFailed;
    CWidget* text = row->FindChildById(kRowTextId);
    if (!text) {
      delete row;
      return kResultResourceNotFound;
    }
    tCString shown;
    // A line that begins with the group mark is a heading, shown without the mark. In other lines
    // the part after the first bar is a file reference, of which the file name is shown: "a|b.txt"
    // gives the label followed by b.txt.
    if (line.GetText()[0] == kRecordGroupMark) {
      shown = PackageText(kGroupLineString) + line.Tail(1);
    } else {
      const size_t bar = line.View().find(u'|');
      shown = PackageText(kFileLineString);
      if (bar != std::u16string_view::npos)
        shown = shown + tCFRef(line.Tail(static_cast<int>(bar) + 1)).GetFileName();
      // Narrowing by the same amount as the shift keeps the right edge in place: 200 wide at 5
      // becomes 190 wide at 15.
      text->SetWidth(static_cast<float>(text->GetWidth() - kFileIndent), 0);
      text->SetX(static_cast<float>(text->GetFrame().left + kFileIndent), 0);
    }
    if (shown.IsEmpty()) {
      delete row;
      continue;
    }
    row->SetHeight(static_cast<float>(FitPackageText(text, shown) + kTextMargin), 0);
    if (m_detailsContent->AddChild(row, 0)) {
      delete row;
      continue;
    }
    // The count already includes this row, so the first one starts at 0 and later ones at the
    // content's height, which is the bottom of the row before.
    const int top = m_detailsContent->GetChildCount() > 1 ? m_detailsContent->GetHeight() : 0;
    row->SetY(static_cast<float>(top), 0);
    m_detailsContent->SetHeight(static_cast<float>(Bottom(row)), 0);
  }
  UpdateScrollBars();
  // Without a manager the tint is 0, which HighlightColour turns into the grey.
  const uint32_t highlight =
      HighlightColour(GetUIManager() ? GetUIManager()->GetInterfaceTint() : 0);
  // The marks change only here at the end, so a return on an error above leaves the earlier
  // selection standing. Writing 0 to the other items keeps a single one selected.
  for (int i = 0; m_listContent && i < m_listContent->GetChildCount(); ++i) {
    CWidget* child = m_listContent->GetChildAt(i);
    const bool selected = child == item;
    if (auto* coloured = dynamic_cast<CCoWidget*>(child))
      coloured->SetColour(selected ? highlight : kUnselected, 0);
    child->SetUserValue(0, selected ? 1 : 0);
  }
  if (present) PresentNow();
  return 0;
}

void CTN3InstalledPackages::UpdateScrollBars() {
  for (CTN3ScrollBar* bar : {m_listScrollBar, m_detailsScrollBar}) {
    if (!bar) continue;
    // The bar takes in its new size first, as ShowDetails may have just changed its height.
    bar->OnResize(0);
    bar->ClampContentPosition(0);
    bar->UpdateThumbSize(0);
    bar->SyncThumbToContent(0);
  }
}

int CTN3InstalledPackages::OnBodyResized() {
  // The height left for the rows depends on the area's size, so the details are laid out again,
  // which also reads the record again.
  ShowDetails(GetSelectedItem(), 0);
  // Repeated because ShowDetails can return before it reaches its own update.
  UpdateScrollBars();
  PresentNow();
  return 0;
}

uint32_t CTN3InstalledPackages::HighlightColour(uint32_t tint) {
  float hue = 0.0f, lightness = 0.0f, saturation = 0.0f;
  RgbToHsl(static_cast<float>((tint >> 16) & 0xFF) / 255.0f,
           static_cast<float>((tint >> 8) & 0xFF) / 255.0f, static_cast<float>(tint & 0xFF) / 255.0f,
           &hue, &lightness, &saturation);
  if (saturation < 0.2f || lightness < 0.5f || lightness > 0.95f) return kGreyHighlight;
  return tint;
}

// Recolours from the stored selection marks, without reading the records again.
int CTN3InstalledPackages::OnTintChanged(uint32_t colour) {
  const uint32_t highlight = HighlightColour(colour);
  for (int i = 0; m_listContent && i < m_listContent->GetChildCount(); ++i) {
    CWidget* child = m_listContent->GetChildAt(i);
    if (auto* coloured = dynamic_cast<CCoWidget*>(child))
      coloured->SetColour(child->GetUserValue(0) == 1 ? highlight : kUnselected, 0);
  }
  return 0;
}

// Null when no item is marked, which ShowDetails accepts.
CWidget* CTN3InstalledPackages::GetSelectedItem() const {
  for (int i = 0; m_listContent && i < m_listContent->GetChildCount(); ++i)
    if (m_listContent->GetChildAt(i)->GetUserValue(0) == 1) return m_listContent->GetChildAt(i);
  return nullptr;
}

int CTN3InstalledPackages::OnControlClicked(CTN2Control* control, int64_t) {
  if (!control) return 0;
  switch (control->GetControlId()) {
    case kRemoveId: RemovePackage(kAsk); return kResultHandled;
    case kItemId: ShowDetails(control->GetWidget(), 1); return kResultHandled;
    default: return 0;
  }
}

int CTN3InstalledPackages::OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int) {
  if (code != kMessageQuestionAnswered) return 0;
  const auto* dialog = dynamic_cast<const CTN3Pane*>(sender);
  // Answers to other questions are left alone, as the id must be the one for removal.
  if (!dialog || dialog->GetQuestionId() != kRemoveId) return 0;
  // The payload holds two 32-bit halves: the low one must be 1 and the high one 0. A payload of 1
  // removes the package; 0x100000001 does not, yet still counts as handled.
  if (static_cast<int32_t>(payload) == 1 && static_cast<int32_t>(payload >> 32) == 0)
    RemovePackage(kRemove);
  return kResultHandled;
}

void CTN3InstalledPackages::PresentNow() {
  // Draws nothing while the pane is not shown, so the layout methods can ask for it at any time.
  if (!IsShown()) return;
  if (CWidget* main = GetMainWidget()) main->Present();
}
