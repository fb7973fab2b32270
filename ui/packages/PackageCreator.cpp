// The package creator's frame, content column and rows: group rows each
// followed directly by their file rows, laid out top to bottom one pixel
// apart, in a list that scrolls inside its view.
#include "ui/packages/PackageCreator.h"

#include <algorithm>
#include <new>

#include "content/drop/DropManager.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "framework/text/TextList.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetEvents.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/ScrollBar.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/UIManager.h"
#include "ui/packages/PackageCreatorStrings.h"
#include "ui/packages/PackageText.h"

namespace {

// Builds the pane's controls and keeps the rows in step with the widgets in the scrolling list.
// BuildControls must find the view and list first, since the row layout does nothing without them.
// LayoutContent stacks the visible blocks and gives the remaining height to the list area, while
// LayoutRows places the rows inside the list and switches the OK button. Methods that remove or
// hide rows change m_rows or visibility first and then lay out again. The refit argument travels
// down to Present, so several changes can be made with 0 and shown by one last call.
constexpr int kOpeningSound = 2;
constexpr uint32_t kMessageSound = 0xFF00001Fu;
constexpr int kRowGap = 1;
constexpr int kLabelOpacity = 160;
constexpr int kEmptyDescriptionHeight = 30;
constexpr int kDescriptionMargin = 7;
constexpr uint32_t kEmptyPreview = 0xFFDCDCDCu;

int Bottom(const CWidget* widget) { return widget->GetFrame().bottom; }

// Ignores case for A to Z only; accented and other letters must match exactly.
bool SameText(const tCString& a, const tCString& b) {
  // Equal lengths are required before std::equal, which reads as many characters from the second
  // text as the first one has.
  if (a.GetLength() != b.GetLength()) return false;
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  return std::equal(a.View().begin(), a.View().end(), b.View().begin(),
                    [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

}  // namespace

CTN3PackageCreator::CTN3PackageCreator() {
  m_layoutId = kPaneId;
  m_titleStringId = kPaneId;
  m_modal = 1;
  m_resizable = 1;
  m_minBodyHeight = kMinimumContentHeight;
  m_releaseAfterClose = 1;
}

// The drop manager is told here as well as in OnClosing, so that it keeps no pointer to a pane
// destroyed without closing.
CTN3PackageCreator::~CTN3PackageCreator() {
  m_rows.clear();
  if (CTN3UIManager* ui = GetUIManager())
    if (CTN3DropManager* drops = ui->GetDropManager()) drops->RemoveTarget(this);
}

// The row buttons are released while their widgets still exist. The list pointers are cleared
// because the layout methods test them to learn whether there is anything to lay out.
int CTN3PackageCreator::DestroyWidgets() {
  m_rows.clear();
  m_listView = m_list = nullptr;
  m_scrollBar = nullptr;
  return CTN3ControlPane::DestroyWidgets();
}

// Gives null while the pane has no body, so callers have to test the result even for ids that the
// layout contains.
CWidget* CTN3PackageCreator::Find(int id) const {
  return m_body ? m_body->FindChildById(id) : nullptr;
}

CWidget* CTN3PackageCreator::GetRow(int index) const {
  return index >= 0 && index < GetRowCount() ? m_rows[static_cast<size_t>(index)]->widget : nullptr;
}

tCString CTN3PackageCreator::GetRowName(int index) const {
  return index >= 0 && index < GetRowCount() ? m_rows[static_cast<size_t>(index)]->name : tCString();
}

int CTN3PackageCreator::IsGroupRow(int index) const {
  const CWidget* row = GetRow(index);
  return row && row->GetId() == kGroupRowId ? 1 : 0;
}

// Compares pointers only and never reads through the argument; -1 means the widget is not a row of
// this pane.
int CTN3PackageCreator::IndexOf(const CWidget* row) const {
  for (int i = 0; i < GetRowCount(); ++i)
    if (m_rows[static_cast<size_t>(i)]->widget == row) return i;
  return -1;
}

// Finds the row that owns a control, whichever of its buttons it is. The control must not be null,
// as a row without a row button would then match.
int CTN3PackageCreator::IndexOfControl(const CTN2Control* control) const {
  for (int i = 0; i < GetRowCount(); ++i) {
    const SRow& row = *m_rows[static_cast<size_t>(i)];
    if (row.rowButton.get() == control) return i;
    for (const auto& button : row.buttons)
      if (button.get() == control) return i;
  }
  return -1;
}

// The row button is tried before the others, so it wins if two buttons share an id.
CTN2Button* CTN3PackageCreator::FindRowButton(const CWidget* row, int id) const {
  const int index = IndexOf(row);
  if (index < 0) return nullptr;
  const SRow& found = *m_rows[static_cast<size_t>(index)];
  if (found.rowButton && found.rowButton->GetControlId() == id) return found.rowButton.get();
  for (const auto& button : found.buttons)
    if (button->GetControlId() == id) return button.get();
  return nullptr;
}

// Null covers a missing widget, no memory and a failed Create, which returns nonzero. The caller
// owns the button; it is not entered in m_controls.
std::unique_ptr<CTN2Button> CTN3PackageCreator::BindButton(CWidget* widget, int id) {
  auto button = std::unique_ptr<CTN2Button>(new (std::nothrow) CTN2Button());
  if (!widget || !button || button->Create(widget, this, 0, id)) return nullptr;
  return button;
}

// The index is not checked, and the rows below are not moved up: callers follow with LayoutRows,
// after the last deletion if there are several.
void CTN3PackageCreator::DeleteRow(int index) {
  // The buttons go before the widget they are bound to.
  CWidget* widget = m_rows[static_cast<size_t>(index)]->widget;
  m_rows.erase(m_rows.begin() + index);
  if (m_list) m_list->DeleteChild(widget, 0);
}

void CTN3PackageCreator::DeleteAllRows() {
  m_rows.clear();
  if (m_list) m_list->DeleteAllChildren(0);
}

// Only a missing list or a scroll bar that cannot be bound fails the build. Other widgets may be
// absent from the layout, and their part is then skipped.
int CTN3PackageCreator::BuildControls(int64_t, int64_t) {
  if (auto* ok = dynamic_cast<CTN3PushButton*>(FindControl(kOkId)))
    ok->SetLabelTextAndFit(PackageText(kCreatorOkString), 0);
  CWidget* content = Find(kContentId);
  m_listView = content ? content->FindChildById(kListViewId) : nullptr;
  m_list = m_listView ? m_listView->FindChildById(kListId) : nullptr;
  if (!m_list) {
    // Both are cleared, so that a view found without its list does not pass for a usable pair.
    m_listView = m_list = nullptr;
    return kResultCreateFailed;
  }
  CTN3ControlList::LetEventsThrough(m_list);
  // A layout without a bar is accepted; m_scrollBar then stays null and every use of it is
  // guarded.
  if (CWidget* bar = content->FindChildById(kScrollBarId)) {
    CTN3ScrollBarConstruction construction;
    construction.view = m_listView;
    construction.content = m_list;
    m_scrollBar = m_controls.Bind<CTN3ScrollBar>(bar, this, PayloadOf(&construction), kScrollBarId);
    if (!m_scrollBar) return kResultCreateFailed;
  }
  if (auto* preview = dynamic_cast<CImWidget*>(Find(kPreviewId))) {
    // The preview keeps an image of its own size, which pictures are
    // scaled into.
    if (!preview->GetImage()) {
      auto* image = new (std::nothrow) CImage(preview->GetWidth(), preview->GetHeight());
      // A nonzero result means the widget did not take the image, which is then still ours to
      // delete.
      if (image && preview->SetImage(image, 0, 0)) delete image;
    }
    m_controls.Bind<CTN2Button>(preview, this, 0, kPreviewId);
    ResetPreview();
  }
  if (CWidget* block = Find(kTextBlockId)) {
    // The lines take clicks, and the block lets them through.
    block->SetHitTestable(1);
    for (const auto& [id, text] : {std::pair{kNameLineId, kNoNameString},
                                   std::pair{kAuthorLineId, kNoAuthorString}}) {
      CWidget* line = block->FindChildById(id);
      if (!line) continue;
      SetPackageText(line, PackageText(text));
      line->SetOpacity(kLabelOpacity, 0);
      line->SetActive(1);
      line->SetHitTestable(1);
      line->EnableEvents(kEventLeftButton, 1);
      m_controls.Bind<CTN2Button>(line, this, 0, id);
    }
  }
  if (CWidget* block = Find(kDescriptionBlockId)) {
    m_controls.Bind<CTN2Button>(block, this, 0, kDescriptionBlockId);
    // The placeholder shows in place of the description text, which starts hidden because there is
    // no description yet.
    SetPackageText(block->FindChildById(kDescriptionPlaceholderId),
                   PackageText(kNoDescriptionString));
    if (CWidget* text = block->FindChildById(kDescriptionId)) text->SetVisible(0, 0);
  }
  if (CWidget* strip = Find(kButtonStripId); strip && strip->IsVisible()) {
    m_controls.Bind<CTN3PushButton>(strip->FindChildById(kAddGroupButtonId), this,
                                    kAddGroupLabelString, kAddGroupButtonId);
    m_controls.Bind<CTN3PushButton>(strip->FindChildById(kOptionsButtonId), this,
                                    kOptionsLabelString, kOptionsButtonId);
  }
  // There are no rows yet, so the list starts with no height to scroll.
  m_list->SetHeight(0.0f, 0);
  LayoutContent(0);
  // The tint comes after the binding, so that the controls made above exist when it is applied.
  if (CTN3UIManager* ui = GetUIManager()) ApplyTint(ui->GetInterfaceTint(), 0);
  return 0;
}

// Registers the pane for dropped files; OnClosing takes it off again. OK is usable only once there
// is a row.
int CTN3PackageCreator::Refresh(int, int, int64_t, int64_t) {
  if (CTN3UIManager* ui = GetUIManager())
    if (CTN3DropManager* drops = ui->GetDropManager()) drops->AddTarget(this);
  m_controls.ResetHighlights();
  SendToBackdrop(kMessageSound, this, kOpeningSound);
  if (CTN2Control* ok = FindControl(kOkId)) ok->SetActive(GetRowCount() > 0 ? 1 : 0, 1, 0);
  return 0;
}

int CTN3PackageCreator::OnClosing(int, int, int64_t, int64_t) {
  if (CTN3UIManager* ui = GetUIManager())
    if (CTN3DropManager* drops = ui->GetDropManager()) drops->RemoveTarget(this);
  return 0;
}

int CTN3PackageCreator::OnBodyResized() {
  LayoutContent(0);
  return 0;
}

// The row buttons belong to the rows and not to m_controls, so they are given the new tint here.
int CTN3PackageCreator::OnTintChanged(uint32_t colour) {
  for (const auto& row : m_rows) {
    if (row->rowButton) row->rowButton->SetTint(colour, 0);
    for (const auto& button : row->buttons) button->SetTint(colour, 0);
  }
  return 0;
}

// Does nothing without refit or while the pane is hidden, which lets callers lay out freely before
// it is shown.
void CTN3PackageCreator::Present(int refit) {
  if (!refit || !IsShown()) return;
  if (CWidget* main = GetMainWidget()) main->Present();
}

// Walks down the column with y as the bottom of the last visible block. A hidden block is skipped
// and takes no space, so those below move up. The order of the steps is the order on screen, and
// each block must have its final height before y is read from it.
int CTN3PackageCreator::LayoutContent(int refit) {
  CWidget* content = Find(kContentId);
  if (!content || !m_body) return kResultCreateFailed;
  int y = 0;
  // The preview is not moved; the column starts from wherever the layout placed its lower edge.
  if (CWidget* preview = Find(kPreviewId); preview && preview->IsVisible()) y = Bottom(preview);
  if (CWidget* block = Find(kTextBlockId); block && block->IsVisible()) {
    block->SetY(static_cast<float>(y), 0);
    block->UpdateLayout(0);
    y = Bottom(block);
  }
  if (CWidget* block = Find(kDescriptionBlockId); block && block->IsVisible()) {
    block->SetY(static_cast<float>(y), 0);
    CWidget* text = block->FindChildById(kDescriptionId);
    if (m_description.IsEmpty() || !text) {
      block->SetHeight(static_cast<float>(kEmptyDescriptionHeight), 0);
    } else {
      // The text is fitted before its bottom is read, as the block's height comes from it: a text
      // ending at 48 gives a block of 55.
      FitPackageText(text, m_description);
      block->SetHeight(static_cast<float>(Bottom(text) + kDescriptionMargin), 0);
    }
    block->UpdateLayout(0);
    y = Bottom(block);
  }
  if (CWidget* strip = Find(kButtonStripId); strip && strip->IsVisible()) {
    strip->SetY(static_cast<float>(y), 0);
    strip->UpdateLayout(0);
    y = Bottom(strip);
  }
  // The list takes what the column leaves of the body.
  content->SetY(static_cast<float>(y), 0);
  // The area never gets less than 60. A body of 300 with y at 180 leaves 120; with y at 270 it
  // gets 60 and reaches 30 past the body's end.
  content->SetHeight(static_cast<float>(std::max(60, m_body->GetHeight() - y)), 0);
  content->UpdateLayout(0);
  if (m_scrollBar) {
    // The position is clamped first, because a changed height can leave the list scrolled too far,
    // and the thumb is then synced to the corrected position.
    m_scrollBar->ClampContentPosition(0);
    m_scrollBar->UpdateThumbSize(0);
    m_scrollBar->SyncThumbToContent(0);
  }
  Present(refit);
  return 0;
}

// Places the rows from the given index on and leaves those above untouched, so the index must not
// lie below the first row that changed. Out of range values are clamped, and an empty list gives
// 0.
int CTN3PackageCreator::LayoutRows(int from, int refit) {
  if (!m_listView || !m_list) return 0;
  const int count = GetRowCount();
  from = std::clamp(from, 0, std::max(0, count - 1));
  int y = 0;
  // The start comes from the nearest visible row above, since the rows of a collapsed group keep
  // stale positions.
  for (int i = from - 1; i >= 0; --i) {
    if (!GetRow(i)->IsVisible()) continue;
    y = Bottom(GetRow(i)) + kRowGap;
    break;
  }
  for (int i = from; i < count; ++i) {
    CWidget* row = GetRow(i);
    if (!row->IsVisible()) continue;
    row->SetY(static_cast<float>(y), 0);
    // A first row with its bottom at 20 puts the next at 21. The gap is added after the last row
    // too, so the list ends one pixel below it.
    y = Bottom(row) + kRowGap;
  }
  m_list->SetHeight(static_cast<float>(y), 0);
  // Hidden rows count as well: collapsing every group leaves OK usable.
  if (CTN2Control* ok = FindControl(kOkId)) ok->SetActive(count > 0 ? 1 : 0, 1, refit);
  if (m_scrollBar) {
    m_scrollBar->ClampContentPosition(0);
    m_scrollBar->UpdateThumbSize(0);
    m_scrollBar->SyncThumbToContent(0);
  }
  Present(refit);
  return 0;
}

// A group of -1 searches all groups. Group rows are passed over, so a group named like the text is
// no match.
int CTN3PackageCreator::ContainsFile(int group, const tCString& text) const {
  for (int i = 0; i < GetRowCount(); ++i) {
    if (group != -1 && GetRow(i)->GetUserValue(kValueGroup) != group) continue;
    if (!IsGroupRow(i) && SameText(GetRowName(i), text)) return 1;
  }
  return 0;
}

CWidget* CTN3PackageCreator::FindGroupRow(int group) const {
  for (int i = 0; i < GetRowCount(); ++i)
    if (IsGroupRow(i) && GetRow(i)->GetUserValue(kValueGroup) == group) return GetRow(i);
  return nullptr;
}

// Kind, tool command and name must all agree, so groups of different kinds or tools may share a
// name.
CWidget* CTN3PackageCreator::FindGroupRowByName(int kind, const tCString& name,
                                                int32_t toolCommand) const {
  for (int i = 0; i < GetRowCount(); ++i) {
    const CWidget* row = GetRow(i);
    if (IsGroupRow(i) && row->GetUserValue(kValueKind) == kind &&
        row->GetUserValue(kValueToolCommand) == toolCommand && SameText(GetRowName(i), name))
      return GetRow(i);
  }
  return nullptr;
}

// A group row or an unknown widget is left alone, though the layout still runs. After a removal
// the row pointer is no longer valid.
int CTN3PackageCreator::RemoveFileRow(CWidget* row, int refit) {
  const int index = IndexOf(row);
  if (index >= 0 && !IsGroupRow(index)) {
    DeleteRow(index);
    m_modified = 1;
  }
  return LayoutRows(0, refit);
}

// Removes the group row together with its files, as they carry the same group value.
int CTN3PackageCreator::RemoveGroup(int group, int refit) {
  // Runs backwards because a deletion moves the later rows down: after deleting row 2, the former
  // row 3 sits at 2 and has already been looked at.
  for (int i = GetRowCount() - 1; i >= 0; --i) {
    if (GetRow(i)->GetUserValue(kValueGroup) != group) continue;
    DeleteRow(i);
    m_modified = 1;
  }
  return LayoutRows(0, refit);
}

// The second argument is nonzero to open the group and 0 to collapse it, the reverse of the value
// stored on the group row. A group of -1 applies it to all groups. File rows are only hidden, so
// they stay in m_rows and in the package.
int CTN3PackageCreator::SetGroupCollapsed(int group, int expanded, int refit) {
  int last = 0;
  for (int i = 0; i < GetRowCount(); ++i) {
    CWidget* row = GetRow(i);
    if (group != -1 && row->GetUserValue(kValueGroup) != group) continue;
    if (IsGroupRow(i)) {
      row->SetUserValue(kValueCollapsed, expanded ? 0 : 1);
      if (auto* indicator = dynamic_cast<CImWidget*>(row->FindChildById(kExpandIndicatorId)))
        indicator->SelectImage(expanded ? 1 : 0, 0, 0);
      // Nothing above the group row changes, so the layout can start there.
      last = i;
    } else {
      row->SetVisible(expanded ? 1 : 0, 0);
    }
  }
  if (group == -1) {
    // When all groups change at once, the old scroll position means little, so the list returns to
    // its top and every row is placed again.
    if (m_list) m_list->SetY(0.0f, 0);
    last = 0;
  }
  return LayoutRows(last, refit);
}

// Moves the list only as far as needed to bring the row to the nearer edge; a row already in view
// stays where it is.
int CTN3PackageCreator::ScrollToRow(CWidget* row, int refit) {
  if (!row || !m_list || !m_listView) return 0;
  // A row's frame is relative to the list, whose top is negative when scrolled. With the list at
  // -50, a row at 30 is at -20 in the view, so the list moves to -30 and the row to 0.
  const int top = row->GetFrame().top + m_list->GetFrame().top;
  const int bottom = row->GetFrame().bottom + m_list->GetFrame().top;
  const int height = m_listView->GetHeight();
  if (top < 0) {
    m_list->SetY(static_cast<float>(m_list->GetFrame().top - top), 0);
  } else if (bottom >= height) {
    // With a view of 200 and the list at 0, a row ending at 230 moves the list to -30, which puts
    // its end at 200.
    m_list->SetY(static_cast<float>(m_list->GetFrame().top - (bottom - height)), 0);
  }
  if (m_scrollBar) m_scrollBar->SyncThumbToContent(0);
  Present(refit);
  return 0;
}

// Without a UI manager no question appears and the caller is not told.
void CTN3PackageCreator::Ask(int captionId, const tCString& message, int yes, int no, int third,
                             int single) {
  CTN3UIManager* ui = GetUIManager();
  if (!ui) return;
  CTN3YesNoDialogSetup question;
  question.captionId = captionId;
  question.message = message;
  question.yesLabelId = yes;
  question.noLabelId = no;
  question.thirdLabelId = third;
  question.singleButton = single;
  question.requester = this;
  ui->ExecuteCommand(kYesNoCommand, CommandParameter::Record(&question), this);
}

// Closes at once when nothing was changed. Otherwise it only asks, with save as yes, discard as no
// and stay as the third button, and 0 is returned with the pane still open.
int CTN3PackageCreator::ConfirmDiscard() {
  if (!m_modified) return Close(0, 1, 0, 0);
  tCString message = PackageText(kDiscardMessageString);
  message.Replace(u"@", u"\n");
  Ask(kDiscardQuestion, message, kSaveLabelString, kDiscardLabelString, kStayLabelString, 0);
  return 0;
}

// The widget holds an image even when no picture was chosen, so user value 0 of the preview tells
// them apart: 1 for a picture, 0 after ResetPreview.
int CTN3PackageCreator::HasPreview() const {
  const CWidget* preview = Find(kPreviewId);
  return preview && preview->GetUserValue(0) == 1 ? 1 : 0;
}

// Null also when the image holds nothing but the grey fill, so callers never take that for a
// picture.
CImage* CTN3PackageCreator::GetPreviewImage() const {
  auto* preview = dynamic_cast<CImWidget*>(Find(kPreviewId));
  return preview && HasPreview() ? preview->GetImage() : nullptr;
}

// Paints over the image instead of dropping it, so that its size stays available for the next
// picture. The user value is cleared so that HasPreview answers 0.
void CTN3PackageCreator::ResetPreview() {
  auto* preview = dynamic_cast<CImWidget*>(Find(kPreviewId));
  if (!preview) return;
  if (CImage* image = preview->GetImage(); image && image->HasPixels())
    CImNav(image).Fill(kEmptyPreview);
  preview->Invalidate(0);
  preview->SetUserValue(0, 0);
  if (CWidget* placeholder = preview->FindChildById(kPreviewPlaceholderId))
    placeholder->SetVisible(1, 0);
}

// Forgets the project file along with the contents. The texts are applied directly, without
// prompts, and with refit 0, so that only the final LayoutRows presents.
int CTN3PackageCreator::ClearPackage(int refit) {
  m_projectFile.reset();
  ResetPreview();
  SetPackageName(tCString(), 1, 0);
  SetAuthor(tCString(), 1, 0);
  SetDescription(tCString(), 1, 0);
  DeleteAllRows();
  return LayoutRows(0, refit);
}

int CTN3PackageCreator::IsPackageEmpty() const {
  // Without a preview widget the pane does not count as empty, whatever the texts and rows hold.
  if (!Find(kPreviewId)) return 0;
  return !HasPreview() && m_packageName.IsEmpty() && m_author.IsEmpty() &&
                 m_description.IsEmpty() && m_rows.empty()
             ? 1
             : 0;
}
