/*
 * Shows what a package file holds as group headers with file rows, lets the user tick files, and
 * reports on the installation. BuildControls finds the list widgets, then Refresh reads the file,
 * stacks the preview and texts, and has BuildContentsList make the rows. A row's group, item, tick
 * and fold state live in its widget's user values, which clicks change and the counts read back.
 * m_state decides what clicks, the two buttons and the status text do, while messages from the
 * package arrive in OnControlEvent.
 */
#include "ui/packages/PackageInstaller.h"

#include <algorithm>
#include <new>

#include "content/packages/PackageFile.h"
#include "content/packages/PackageGroup.h"
#include "content/packages/PackageGroupKinds.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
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
constexpr int kRowGap = 1;
// The list keeps this much height however tall the texts above it are.
constexpr int kSmallestList = 60;

int Bottom(const CWidget* widget) { return widget->GetFrame().bottom; }

}  // namespace

CTN3PackageInstaller::CTN3PackageInstaller() {
  m_layoutId = kPaneId;
  m_titleStringId = kPaneId;
  m_modal = 1;
  m_resizable = 1;
  m_minBodyHeight = kMinimumBodyHeight;
  m_releaseAfterClose = 1;
}

// The row buttons go first, as in DestroyWidgets. The package then drops its pointer to this pane,
// so that it cannot send messages to a pane that is going away.
CTN3PackageInstaller::~CTN3PackageInstaller() {
  m_rows.clear();
  if (m_package) m_package->SetOwner(nullptr);
}

// Drops the row buttons while their widgets still exist, then clears the borrowed pointers before
// the base class destroys what they point to. Layout and status updates test these pointers and do
// nothing afterwards.
int CTN3PackageInstaller::DestroyWidgets() {
  m_rows.clear();
  m_listView = m_rowContainer = m_statusText = nullptr;
  m_scrollBar = nullptr;
  return CTN3ControlPane::DestroyWidgets();
}

CWidget* CTN3PackageInstaller::Find(int id) const {
  return m_body ? m_body->FindChildById(id) : nullptr;
}

CWidget* CTN3PackageInstaller::GetRow(int index) const {
  return index >= 0 && index < GetRowCount() ? m_rows[static_cast<size_t>(index)]->widget : nullptr;
}

CTN2Button* CTN3PackageInstaller::GetRowButton(int index) const {
  return index >= 0 && index < GetRowCount() ? m_rows[static_cast<size_t>(index)]->rowButton.get()
                                             : nullptr;
}

// Also null for a row whose tick button is missing, so a valid index alone does not promise a
// button.
CTN2Button* CTN3PackageInstaller::GetTickButton(int index) const {
  return index >= 0 && index < GetRowCount() ? m_rows[static_cast<size_t>(index)]->tickButton.get()
                                             : nullptr;
}

// The list view and its row container are required and the scroll bar is optional, but a scroll
// bar widget that is present must bind or the pane fails.
int CTN3PackageInstaller::BuildControls(int64_t, int64_t) {
  if (auto* ok = dynamic_cast<CTN3PushButton*>(FindControl(kOkId)))
    ok->SetLabelTextAndFit(PackageText(kInstallLabelString), 0);
  CWidget* area = Find(kListAreaId);
  m_listView = area ? area->FindChildById(kListViewId) : nullptr;
  m_rowContainer = m_listView ? m_listView->FindChildById(kRowContainerId) : nullptr;
  if (!m_rowContainer) {
    // Both are cleared together, so no half-found list remains.
    m_listView = m_rowContainer = nullptr;
    return kResultCreateFailed;
  }
  CTN3ControlList::LetEventsThrough(m_rowContainer);
  // The area cannot be null here, since the row container was found through it.
  if (CWidget* bar = area->FindChildById(kScrollBarId)) {
    CTN3ScrollBarConstruction construction;
    construction.view = m_listView;
    construction.content = m_rowContainer;
    m_scrollBar = m_controls.Bind<CTN3ScrollBar>(bar, this, PayloadOf(&construction), kScrollBarId);
    if (!m_scrollBar) return kResultCreateFailed;
  }
  return 0;
}

// Prepares the pane for the file whose tCFRef address arrives in the first payload. The old rows
// and package are dropped before reading, so a failed read leaves no package behind. It needs the
// row container that BuildControls found.
int CTN3PackageInstaller::Refresh(int, int, int64_t first, int64_t) {
  m_state = kStateChoosing;
  m_countTail = tCString();
  DeleteRows();
  m_package.reset();
  const auto* file = reinterpret_cast<const tCFRef*>(first);
  auto package = std::unique_ptr<CTN3PackageFile>(new (std::nothrow) CTN3PackageFile());
  if (!package) return kResultOutOfMemory;
  package->SetOwner(this);
  if (!file || package->Read(*file)) {
    if (CWidget* details = Find(kHiddenInLayoutId)) details->SetVisible(0, 0);
    ReportError(kResultCreateFailed, PackageText(kUnreadableString));
    // Nothing to show: the pane stays closed.
    return kResultHandled;
  }
  m_package = std::move(package);
  int y = 0;
  auto* preview = dynamic_cast<CImWidget*>(Find(kPreviewId));
  if (preview) {
    const CImage* picture = m_package->GetPreview();
    if (preview->IsImageCompressed()) preview->DecompressImage();
    // The widget keeps an image of its own size, which the preview is
    // scaled into.
    if (!preview->GetImage() && picture) {
      auto* image = new (std::nothrow) CImage(preview->GetWidth(), preview->GetHeight());
      // A nonzero result means the widget refused the image, which is then still ours to delete.
      if (image && preview->SetImage(image, 0, 0)) delete image;
    }
    CImage* shown = preview->GetImage();
    // Without a picture, or if scaling fails, the preview is hidden and y stays 0, so the texts
    // start at the top.
    if (picture && shown &&
        !ResampleImage(shown, const_cast<CImage*>(picture), 1)) {
      preview->SetVisible(1, 0);
      preview->RefreshEffects(0);
      y = Bottom(preview);
    } else {
      preview->SetVisible(0, 0);
    }
  }
  y = LayOutPackageInformation(m_body, m_package->GetName(), m_package->GetAuthor(),
                               m_package->GetDescription(), y);
  // Cleared first, so that a layout without a status box does not keep a stale pointer.
  m_statusText = nullptr;
  if (CWidget* box = Find(kStatusBoxId)) {
    m_statusText = box->FindChildById(kStatusId);
    if (m_statusText) {
      box->SetY(static_cast<float>(y), 0);
      y = Bottom(box);
    } else {
      box->SetVisible(0, 0);
    }
  }
  CWidget* area = Find(kListAreaId);
  if (!area) return kResultCreateFailed;
  // Remembered so that a resize can fit the list again without laying out the texts.
  m_listTop = y;
  FitListArea();
  m_rowContainer->SetY(0.0f, 0);
  // Must come before BuildContentsList, which ends by setting the OK button from the ticks. The
  // other way round, OK would be active for a package with no files to install.
  EnableButtons(1);
  BuildContentsList(0);
  m_controls.ResetHighlights();
  SendToBackdrop(kMessageSound, this, kOpeningSound);
  return 0;
}

void CTN3PackageInstaller::DeleteRows() {
  // The buttons go before the widgets they are bound to.
  m_rows.clear();
  if (m_rowContainer) m_rowContainer->DeleteAllChildren(0);
}

// Changes the picture only; the tick itself is kValueTicked, which the caller sets.
void CTN3PackageInstaller::SetTickMark(CWidget* row, int ticked) {
  if (auto* mark = dynamic_cast<CImWidget*>(row->FindChildById(kTickMarkId)))
    mark->SelectImage(ticked ? 1 : 0, 0, 0);
}

// Makes a header for each group that has entries, followed by its files, with everything ticked
// and unfolded. This order matters: ToggleTicks relies on the header coming before its files.
void CTN3PackageInstaller::BuildContentsList(int repaint) {
  if (!m_package || !m_listView || !m_rowContainer) return;
  DeleteRows();
  // Takes over the widget in every case: a null answer means it has been deleted. The returned
  // pointer stays good while m_rows grows, because the vector holds pointers to the rows and not
  // the rows themselves.
  const auto addRow = [this](CWidget* widget) -> SRow* {
    if (m_rowContainer->AddChild(widget, 0)) {
      delete widget;
      return nullptr;
    }
    auto row = std::unique_ptr<SRow>(new (std::nothrow) SRow());
    if (!row) {
      m_rowContainer->DeleteChild(widget, 0);
      return nullptr;
    }
    row->widget = widget;
    m_rows.push_back(std::move(row));
    return m_rows.back().get();
  };
  // Answers null for a missing widget, a failed allocation or a failed Create, so callers need
  // only one test.
  const auto bind = [this](CWidget* widget, int id) -> std::unique_ptr<CTN2Button> {
    auto button = std::unique_ptr<CTN2Button>(new (std::nothrow) CTN2Button());
    if (!widget || !button || button->Create(widget, this, 0, id)) return nullptr;
    return button;
  };
  for (int g = 0; g < m_package->GetGroupCount(); ++g) {
    CTN3PackageFileGroup* group = m_package->GetGroup(g);
    // Skipped groups still use up their index, so the stored number matches the package: if group
    // 1 is empty, the rows carry 0 and 2.
    if (!group || group->GetEntryCount() == 0) continue;
    CWidget* header = CCoWidget::CreateFromResource(kHeaderRowId, nullptr, nullptr);
    if (!header) continue;
    header->SetUserValue(kValueIsHeader, 1);
    header->SetUserValue(kValueGroup, g);
    // The value -1 is what ToggleTicks takes as the whole group, so a click on a header's tick
    // needs no special case.
    header->SetUserValue(kValueItem, -1);
    header->SetUserValue(kValueCollapsed, 0);
    header->SetUserValue(kValueTicked, 1);
    tCString title;
    SetPackageText(header->FindChildById(kHeaderTitleId),
                   BuildDisplayName(title, group->GetKind(), group->GetValue(), group->GetName()));
    SRow* headerRow = addRow(header);
    if (!headerRow) continue;
    headerRow->rowButton = bind(header, kHeaderRowId);
    // A header that takes no clicks keeps no files.
    if (!headerRow->rowButton) continue;
    headerRow->tickButton = bind(header->FindChildById(kHeaderTickId), kHeaderTickId);
    for (int i = 0; i < group->GetEntryCount(); ++i) {
      CTN3PackageFileGroupData* entry = group->GetEntry(i);
      if (!entry || !entry->GetFile().IsSet()) continue;
      CWidget* item = CCoWidget::CreateFromResource(kItemRowId, nullptr, nullptr);
      if (!item) continue;
      item->SetUserValue(kValueIsHeader, 0);
      item->SetUserValue(kValueGroup, g);
      item->SetUserValue(kValueItem, i);
      item->SetUserValue(kValueTicked, 1);
      std::unique_ptr<CTN2Button> tick;
      // A file without a tick box is still listed. One whose box cannot be bound is dropped, as it
      // starts ticked and could not be unticked on its own.
      if (CWidget* box = item->FindChildById(kItemTickId)) {
        tick = bind(box, kItemTickId);
        if (!tick) {
          delete item;
          continue;
        }
      }
      SetPackageText(item->FindChildById(kItemNameId), entry->GetFile().GetName());
      if (SRow* itemRow = addRow(item)) itemRow->tickButton = std::move(tick);
    }
  }
  for (const auto& row : m_rows) {
    SetTickMark(row->widget, 1);
    if (auto* arrow = dynamic_cast<CImWidget*>(row->widget->FindChildById(kArrowId)))
      arrow->SelectImage(1, 0, 0);
    // Now that the rows lie in the list, their clicks can reach them.
    for (CTN2Button* button : {row->rowButton.get(), row->tickButton.get()})
      if (button && button->GetWidget()) CTN3ControlList::LetEventsThrough(button->GetWidget());
  }
  UpdateStatusText(0);
  UpdateOkButton();
  LayoutRows(0, repaint);
}

// Places the visible rows from the given index down; those above keep their positions. Hidden rows
// take no space.
void CTN3PackageInstaller::LayoutRows(int first, int repaint) {
  if (!m_listView || !m_rowContainer) return;
  const int count = GetRowCount();
  if (count == 0) {
    m_rowContainer->SetHeight(0.0f, 0);
  } else {
    first = std::clamp(first, 0, count - 1);
    if (first == count - 1 && count >= 2) return;
    int y = 0;
    // Starts below the nearest visible row above, passing over folded ones. If its bottom is 20,
    // the next row goes to 21.
    for (int i = first - 1; i >= 0; --i) {
      if (!m_rows[static_cast<size_t>(i)]->widget->IsVisible()) continue;
      y = Bottom(m_rows[static_cast<size_t>(i)]->widget) + kRowGap;
      break;
    }
    for (int i = first; i < count; ++i) {
      CWidget* row = m_rows[static_cast<size_t>(i)]->widget;
      if (!row->IsVisible()) continue;
      row->SetY(static_cast<float>(y), 0);
      y = Bottom(row) + kRowGap;
    }
    // Includes the gap after the last row: a bottom of 62 gives a height of 63.
    m_rowContainer->SetHeight(static_cast<float>(y), 0);
  }
  if (m_scrollBar) {
    // A shorter list can leave the content scrolled too far, so its position is corrected before
    // the thumb is sized and placed to match.
    m_scrollBar->ClampContentPosition(0);
    m_scrollBar->UpdateThumbSize(0);
    m_scrollBar->SyncThumbToContent(0);
  }
  if (repaint) PresentNow();
}

// Folds or unfolds one group, or every group for -1, by hiding the file rows while the headers
// stay. Ticks are untouched, so folded files still count and install as ticked.
void CTN3PackageInstaller::SetGroupExpanded(int group, int expanded, int repaint) {
  int lastHeader = 0;
  for (int i = 0; i < GetRowCount(); ++i) {
    CWidget* row = m_rows[static_cast<size_t>(i)]->widget;
    if (group != -1 && row->GetUserValue(kValueGroup) != group) continue;
    if (row->GetUserValue(kValueIsHeader)) {
      row->SetUserValue(kValueCollapsed, expanded ? 0 : 1);
      if (auto* arrow = dynamic_cast<CImWidget*>(row->FindChildById(kArrowId)))
        arrow->SelectImage(expanded ? 1 : 0, 0, 0);
      lastHeader = i;
    } else {
      row->SetVisible(expanded, 0);
    }
  }
  // With all groups changed, the list returns to its top and is laid out from the first row; for
  // one group, the rows above its header have not moved.
  if (group == -1) {
    if (m_rowContainer) m_rowContainer->SetY(0.0f, 0);
    lastHeader = 0;
  }
  LayoutRows(lastHeader, repaint);
}

// Flips one file, or the whole group when item is -1. An unknown item changes nothing and still
// answers 0.
int CTN3PackageInstaller::ToggleTicks(int group, int item, int repaint) {
  if (!m_package || group < 0 || group >= m_package->GetGroupCount()) return kResultBadParameter;
  int state = -1;
  CWidget* header = nullptr;
  for (const auto& row : m_rows) {
    CWidget* widget = row->widget;
    if (widget->GetUserValue(kValueGroup) != group) continue;
    const bool isHeader = widget->GetUserValue(kValueIsHeader) != 0;
    if (isHeader) header = widget;
    // With a file given, the header is passed over here but has already been remembered for the
    // step below.
    if (item != -1 && (isHeader || widget->GetUserValue(kValueItem) != item)) continue;
    // The first matching row decides for the rest. For a whole group that is the header: if it is
    // ticked and its files are 1 and 0, all three become 0.
    if (state == -1) state = widget->GetUserValue(kValueTicked) ? 0 : 1;
    widget->SetUserValue(kValueTicked, state);
    SetTickMark(widget, state);
  }
  // Ticking a file ticks its header too. Unticking one leaves the header as it was.
  if (item != -1 && state == 1 && header) {
    header->SetUserValue(kValueTicked, 1);
    SetTickMark(header, 1);
  }
  UpdateStatusText(0);
  UpdateOkButton();
  if (repaint) PresentNow();
  return 0;
}

// Headers carry a tick of their own but are not files, so they are left out of the count.
int CTN3PackageInstaller::CountTickedItems() const {
  return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(), [](const auto& row) {
    return !row->widget->GetUserValue(kValueIsHeader) && row->widget->GetUserValue(kValueTicked);
  }));
}

void CTN3PackageInstaller::UpdateOkButton() {
  // Enter still reaches Accept, which tells the user why nothing installs.
  if (CTN2Control* ok = FindControl(kOkId)) ok->SetActive(CountTickedItems() > 0 ? 1 : 0, 1, 0);
}

// Finds the row by comparing button addresses, so a control that belongs to no row gives -1.
int CTN3PackageInstaller::RowOf(const CTN2Control* control) const {
  for (int i = 0; i < GetRowCount(); ++i) {
    const SRow& row = *m_rows[static_cast<size_t>(i)];
    if (row.rowButton.get() == control || row.tickButton.get() == control) return i;
  }
  return -1;
}

// Row clicks count only while the user is choosing, which keeps folds and ticks fixed once
// installing starts. The control ids are the ones BuildContentsList gave the buttons.
int CTN3PackageInstaller::OnControlClicked(CTN2Control* control, int64_t) {
  if (!control || m_state != kStateChoosing) return 0;
  const int index = RowOf(control);
  if (index < 0) return 0;
  CWidget* row = GetRow(index);
  switch (control->GetControlId()) {
    case kHeaderRowId:
      // The collapsed flag is passed as the wanted expanded state, which makes the click a toggle:
      // a folded group has 1 and is expanded.
      SetGroupExpanded(row->GetUserValue(kValueGroup), row->GetUserValue(kValueCollapsed), 1);
      return kResultHandled;
    case kHeaderTickId:
    case kItemTickId:
      ToggleTicks(row->GetUserValue(kValueGroup), row->GetUserValue(kValueItem), 1);
      return kResultHandled;
    default: return 0;
  }
}

void CTN3PackageInstaller::UpdateStatusText(int repaint) {
  if (!m_statusText) return;
  tCString text;
  if (m_state == kStateChoosing) {
    const int ticked = CountTickedItems();
    const int items = static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(), [](const auto& row) {
      return !row->widget->GetUserValue(kValueIsHeader);
    }));
    // The count string has four parts. Two ticked of five reads part 0, 2, part 1, 5, part 3; part
    // 2 is the ending for exactly one file, so zero files also take part 3.
    text = PackageText(kCountString, 0) + tCString(ticked) + PackageText(kCountString, 1) +
           tCString(items) + PackageText(kCountString, items == 1 ? 2 : 3);
  } else if (m_state == kStateInstalling) {
    text = PackageText(kInstallingString) + tCString(m_installedCount) + m_countTail;
  } else if (m_state == kStateInstalled) {
    text = PackageText(kFinishedString);
  }
  if (auto* label = dynamic_cast<CTxWidget*>(m_statusText)) label->SetText(text, 1, repaint);
}

tCString CTN3PackageInstaller::GetStatusText() const {
  auto* label = dynamic_cast<CTxWidget*>(m_statusText);
  return label ? label->GetText() : tCString();
}

// Gives the list what is left of the body below m_listTop. With a body of 300, a top of 100 leaves
// 200, while a top of 280 would leave 20 and is raised to 60, running past the body's end.
void CTN3PackageInstaller::FitListArea() {
  CWidget* area = Find(kListAreaId);
  if (!area || !m_body) return;
  area->SetY(static_cast<float>(m_listTop), 0);
  area->SetHeight(static_cast<float>(std::max(kSmallestList, m_body->GetHeight() - m_listTop)), 0);
  area->UpdateLayout(0);
}

// The rows keep their places; only the visible height changes, so the scroll bar is brought up to
// date.
int CTN3PackageInstaller::OnBodyResized() {
  FitListArea();
  if (m_scrollBar) {
    m_scrollBar->ClampContentPosition(0);
    m_scrollBar->UpdateThumbSize(0);
    m_scrollBar->SyncThumbToContent(1);
  }
  return 0;
}

// The row buttons are held in m_rows and not in m_controls, so the tint is passed to them here.
// File rows have no row button, hence the tests.
int CTN3PackageInstaller::OnTintChanged(uint32_t colour) {
  for (const auto& row : m_rows) {
    if (row->rowButton) row->rowButton->SetTint(colour, 0);
    if (row->tickButton) row->tickButton->SetTint(colour, 0);
  }
  return 0;
}

// Turns the package's progress into report rows. An entry's payload is its result, while a
// starting group is reported with 0.
int CTN3PackageInstaller::OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  switch (code) {
    case CTN3PackageFile::kMessageGroupInstalling:
    case CTN3PackageFile::kMessageEntryInstalled:
      AddReportRow(code == CTN3PackageFile::kMessageGroupInstalling ? 0
                                                                    : static_cast<int>(payload),
                   sender, 1);
      return 0;
    case CTN3PackageFile::kMessageOutcome:
      FinishInstall(static_cast<int>(payload));
      return 0;
    case kMessageQuestionAnswered: {
      // The package's own question: it goes on or stops with the answer.
      const auto* dialog = dynamic_cast<const CTN3Pane*>(sender);
      // The question id is compared so that answers to other dialogs do not reach the package.
      if (m_package && dialog && dialog->GetQuestionId() == CTN3PackageFile::kInstallQuestion)
        m_package->OnMessage(code, sender, payload, set);
      return 0;
    }
    default: return 0;
  }
}

// The two buttons change meaning with the state. While choosing, OK installs and the other closes;
// once installed, OK closes and the other saves the report. In any other state both do nothing.
int CTN3PackageInstaller::Accept(int buttonId) {
  const bool ok = buttonId == kOkId;
  switch (m_state) {
    case kStateChoosing: return ok ? StartInstall() : Close(0, 1, 0, 0);
    case kStateInstalled: return ok ? Close(0, 1, 0, 0) : SaveReport();
    default: return 0;
  }
}

// Sets OK without looking at the ticks, so a caller in the choosing state must let UpdateOkButton
// run afterwards.
void CTN3PackageInstaller::EnableButtons(int enabled) {
  for (const int id : {kOkId, kCancelId})
    if (CTN2Control* button = FindControl(id)) button->SetActive(enabled, 1, 0);
}

// Does nothing until the pane is shown, so callers may ask for a repaint at any time.
void CTN3PackageInstaller::PresentNow() {
  if (!IsShown()) return;
  if (CWidget* main = GetMainWidget()) main->Present();
}
