// The sticker importer's window, made in code: the title, the preview
// with its grid overlay, the eight plane rows with their buttons, the two
// grid fields and the three large buttons.
#include <memory>
#include <new>
#include <string>

#include "content/library/ContentFolders.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "framework/base/SpecialFolders.h"
#include "framework/imaging/Image.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/RoRectWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetEvents.h"
#include "ui/dialogs/StickerImportDlg.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"

namespace {

// The overlay in MakeWidgets is derived from these two: shifted back by kGridMargin it starts at
// 22 - 22 = 0 and 40 - 22 = 18.
constexpr int kPreviewLeft = 22;
constexpr int kPreviewTop = 40;
// The overlay reaches this far past the preview on every side.
constexpr int kGridMargin = 22;
constexpr int kRowLeft = 342;
constexpr int kRowWidth = 216;
constexpr int kRowHeight = 20;
constexpr int kRowButtonLeft = 562;
constexpr int kFieldLine = 350;
constexpr int kLargeButtonTop = 308;
constexpr WidgetEventMask kAllEvents = 0x3FF;

// Rows come in two groups of four, 22 pixels apart: rows 0 to 3 start at 62, 84, 106 and 128, rows
// 4 to 7 at 188, 210, 232 and 254. With bars of kRowHeight that leaves 2 pixels between rows, and
// the jump before row 4 makes room for the second heading at 166.
int RowTop(int row) { return row < 4 ? 62 + 22 * row : 188 + 22 * (row - 4); }

// The label comes back without an owner, or null when memory is short; Adopt accepts either, so a
// caller may pass the result straight on. It is fitted to its text, so callers read its width and
// height afterwards to place things around it.
CTxWidget* NewText(const tCString& text, int x, int y, int pixels, uint32_t colour) {
  auto* label = new (std::nothrow) CTxWidget();
  if (!label) return nullptr;
  label->SetPixelSize(pixels, 0, 0);
  label->SetColour(colour, 0);
  label->SetFitToText(1);
  label->SetText(text, 1, 0);
  label->SetPosition(static_cast<float>(x), static_cast<float>(y), 0);
  label->SetActive(0);
  label->SetVisible(1, 0);
  return label;
}

// The frame is in the coordinates of the future parent. The caller owns the panel until a parent
// accepts it.
CRoRectWidget* NewPanel(const tCRect& frame, uint32_t fill, float radius) {
  auto* panel = new (std::nothrow) CRoRectWidget();
  if (!panel) return nullptr;
  panel->SetSize(static_cast<float>(frame.right - frame.left),
                 static_cast<float>(frame.bottom - frame.top), 0);
  panel->SetPosition(static_cast<float>(frame.left), static_cast<float>(frame.top), 0);
  panel->SetRadius(radius, 0, 0);
  panel->SetFillColour(fill, 1, 0);
  panel->SetVisible(1, 0);
  return panel;
}

// Adds the child, which the parent then owns; deletes it on failure.
int Adopt(CWidget* parent, CWidget* child) {
  // A null child counts as a failed allocation, which lets NewText be called inside the argument
  // list without a check of its own.
  if (!child) return kResultOutOfMemory;
  if (parent->AddChild(child, 0)) {
    // The child is gone after this, so callers return at once and must not touch their pointer
    // again.
    delete child;
    return kResultOutOfMemory;
  }
  return kResultSuccess;
}

// A pill button: a rounded panel in the colour with its label centred,
// pressed through OnButtonClick.
int MakePillButton(CStickerImportDlg* dialog, CWidget* parent, const tCRect& frame, float radius,
                   int id, int labelString, int labelSize, uint32_t colour) {
  CRoRectWidget* button = NewPanel(frame, colour, radius);
  if (!button) return kResultOutOfMemory;
  button->SetBorderWidth(1.0f, 0, 0);
  button->SetBorderColour(0xFF303030u, 1, 0);
  button->SetId(id);
  button->EnableEvents(kAllEvents, 0);
  button->SetLeftDownHandler(CStickerImportDlg::OnButtonClick, reinterpret_cast<intptr_t>(dialog));
  // The button joins its parent before the label exists, so if the label fails the parent already
  // owns the button and nothing has to be freed here.
  if (const int result = Adopt(parent, button)) return result;
  CTxWidget* label = NewText(AppString(labelString), 0, 0, labelSize, 0xFF000000u);
  if (const int result = Adopt(button, label)) return result;
  // The label's size is known only once its text is set, so it is made at 0, 0 and moved here,
  // relative to the button: in a 72 by 42 frame a label of 30 by 16 goes to (72 - 30) / 2 = 21 and
  // (42 - 16) / 2 = 13.
  label->SetPosition(static_cast<float>((frame.right - frame.left - label->GetWidth()) / 2),
                     static_cast<float>((frame.bottom - frame.top - label->GetHeight()) / 2), 0);
  return kResultSuccess;
}

}  // namespace

// Builds the window at most once. Without a backdrop, or with rootWidget already set, it reports
// success and changes nothing, so success alone does not prove that a window exists.
int CStickerImportDlg::BuildWindow() {
  CTN3UIManager* ui = GetOwningUIManager();
  CBackdrop* backdrop = ui ? ui->GetBackdrop() : nullptr;
  if (!backdrop || rootWidget) return kResultSuccess;
  const tCRect area = backdrop->GetFrame();
  const tCPoint at{(area.right - area.left - kWindowWidth) / 2,
                   (area.bottom - area.top - kWindowHeight) / 2};
  // The unique_ptr keeps the window until the backdrop has accepted it, so every early return
  // before that deletes it together with the children adopted so far. Calling release() any sooner
  // would leak it on failure.
  std::unique_ptr<CRoRectWidget> window(
      NewPanel({at.x, at.y, at.x + kWindowWidth, at.y + kWindowHeight}, 0xFFB0B0B0u, 20.0f));
  if (!window) return kResultOutOfMemory;
  window->SetName(tCString(u"Sticker Importer"));
  window->SetId(kWindowId);
  window->SetBorderWidth(2.0f, 0, 0);
  window->SetTopBarHeight(20.0f, 0, 0);
  window->SetBorderColour(0xFF000000u, 1, 0);
  window->SetFocusable(1);
  window->EnableEvents(kAllEvents, 0);
  window->SetLeftDownHandler(OnDrag, reinterpret_cast<intptr_t>(this));
  if (const int result = MakeWidgets(window.get())) return result;
  // NewPanel made the window visible, so it is hidden again before it joins the backdrop.
  window->SetVisible(0, 0);
  if (backdrop->AddChild(window.get(), 0)) return kResultOutOfMemory;
  rootWidget = window.release();
  DrawEmptyPreview(0);
  UpdateGrid();
  return MakeFileReferences();
}

int CStickerImportDlg::MakeWidgets(CRoRectWidget* window) {
  if (const int result = Adopt(window, NewText(AppString(kTitleString), 20, 0, 14, 0xFF909090u)))
    return result;
  auto* preview = new (std::nothrow) CImWidget();
  if (!preview) return kResultOutOfMemory;
  preview->SetName(tCString(u"Preview"));
  preview->SetId(kPreviewId);
  preview->SetColour(0xFF404048u, 0);
  preview->SetSize(kPreviewSize, kPreviewSize, 0);
  preview->SetPosition(kPreviewLeft, kPreviewTop, 0);
  preview->SetActive(0);
  preview->SetVisible(1, 0);
  if (const int result = Adopt(window, preview)) return result;
  auto* image = new (std::nothrow) CImage();
  // The preview already belongs to the window, so only the image needs freeing; deleting a null
  // pointer does nothing, which lets both failures share this branch.
  if (!image || image->Allocate(kPreviewSize, kPreviewSize)) {
    delete image;
    return kResultOutOfMemory;
  }
  image->Clear();
  preview->SetImage(image, 0, 0);
  auto* grid = new (std::nothrow) CWidget();
  if (!grid) return kResultOutOfMemory;
  grid->SetId(kGridId);
  grid->SetSize(kPreviewSize + 2 * kGridMargin, kPreviewSize + 2 * kGridMargin, 0);
  grid->SetPosition(kPreviewLeft - kGridMargin, kPreviewTop - kGridMargin, 0);
  grid->SetActive(0);
  grid->SetVisible(1, 0);
  if (const int result = Adopt(window, grid)) return result;
  // The two headings have consecutive string ids and stand 22 pixels above the first row of their
  // group: 40 for the row at 62, 166 for the row at 188.
  for (int group = 0; group < 2; ++group)
    if (const int result =
            Adopt(window, NewText(AppString(kFirstGroupString + group), kRowLeft,
                                  group ? 166 : 40, 14, 0xFF000000u)))
      return result;
  for (int row = 0; row < kRowCount; ++row)
    if (const int result = MakeRow(window, row)) return result;
  if (const int result = MakeGridField(window, kPreviewLeft, kColumnsFieldId, kColumnsString))
    return result;
  if (const int result = MakeGridField(window, kPreviewLeft + kPreviewSize / 2, kRowsFieldId,
                                       kRowsString))
    return result;
  // The two buttons are 72 wide with 6 between them, so the pair ends at okLeft + 150, which is 22
  // short of the window's right edge and matches the left margin kPreviewLeft.
  const int okLeft = kWindowWidth - 172;
  if (const int result = MakePillButton(this, window, {okLeft, kLargeButtonTop, okLeft + 72, 350},
                                        18.0f, kOkId, kOkString, 14, 0xFF70FF70u))
    return result;
  if (const int result =
          MakePillButton(this, window, {okLeft + 78, kLargeButtonTop, okLeft + 150, 350}, 18.0f,
                         kCancelId, kCancelString, 14, 0xFFFF7070u))
    return result;
  return MakePillButton(this, window, {kRowLeft, kLargeButtonTop, kRowLeft + 108, 350}, 18.0f,
                        kLoadSheetId, kLoadSheetString, 14, 0xFF8080FFu);
}

// Bar, label and button ids are each a base plus the row, so the bases must lie at least kRowCount
// apart for the ids to stay distinct.
int CStickerImportDlg::MakeRow(CRoRectWidget* window, int row) {
  const int top = RowTop(row);
  CRoRectWidget* bar = NewPanel({kRowLeft, top, kRowLeft + kRowWidth, top + kRowHeight},
                                kRowColour, 5.0f);
  if (!bar) return kResultOutOfMemory;
  bar->SetId(kRowBarId + row);
  bar->EnableEvents(kAllEvents, 0);
  bar->SetLeftDownHandler(OnRowClick, reinterpret_cast<intptr_t>(this));
  if (const int result = Adopt(window, bar)) return result;
  CTxWidget* label = NewText(tCString(), 5, 3, 12, 0xFF000000u);
  // Checked here although Adopt would catch it, because SetId uses the label first.
  if (!label) return kResultOutOfMemory;
  label->SetId(kRowLabelId + row);
  if (const int result = Adopt(bar, label)) return result;
  // The button is a child of the window, not of the bar, so it takes window coordinates. row & 3
  // gives both groups the same four kind labels: rows 1 and 5 both use kFirstPlaneKindString + 1.
  return MakePillButton(this, window,
                        {kRowButtonLeft, top, kRowButtonLeft + 70, top + kRowHeight}, 8.0f,
                        kRowButtonId + row, kFirstPlaneKindString + (row & 3), 10, 0xFF8080FFu);
}

// kColumnsFieldId selects the X prefix and the column count; any other id is treated as the rows
// field.
int CStickerImportDlg::MakeGridField(CRoRectWidget* window, int x, int fieldId, int labelString) {
  tCString text(fieldId == kColumnsFieldId ? u"X: " : u"Y: ");
  text += AppString(labelString);
  CTxWidget* label = NewText(text, x, kFieldLine, 12, 0xFF000000u);
  if (const int result = Adopt(window, label)) return result;
  // The box follows the label's measured width, so a longer text pushes it right: at x = 22 a
  // label 60 wide puts it at 22 + 60 + 7 = 89.
  const int frameLeft = x + label->GetWidth() + 7;
  CRoRectWidget* frame = NewPanel({frameLeft, kFieldLine, frameLeft + 40, kFieldLine + 20},
                                  0xFFF0F0F0u, 5.0f);
  if (!frame) return kResultOutOfMemory;
  frame->SetFocusable(1);
  frame->EnableEvents(kAllEvents, 0);
  if (const int result = Adopt(window, frame)) return result;
  auto* field = new (std::nothrow) CTxEdWidget();
  if (!field) return kResultOutOfMemory;
  field->SetId(fieldId);
  field->SetPixelSize(12, 0, 0);
  field->SetColour(0xFFF0F0F0u, 0);
  field->SetSize(30, 20, 0);
  field->SetPosition(5, 2, 0);
  field->SetNumericMode(1, 0);
  field->SetMaxLength(3);
  field->SetNotificationTarget(this);
  field->SetFocusable(1);
  field->EnableEvents(kAllEvents, 1);
  field->SetVisible(1, 0);
  if (const int result = Adopt(frame, field)) return result;
  tCString count;
  count.AssignNarrow(
      std::to_string(fieldId == kColumnsFieldId ? planes.GetColumns() : planes.GetRows()).c_str());
  field->SetText(count, 1, 0);
  return kResultSuccess;
}

// The sheet starts in the user's sticker folder; where that folder cannot
// be told (its name missing from the strings) the chooser starts in the
// documents folder instead, and the window still opens.
int CStickerImportDlg::MakeFileReferences() {
  tCFolderRef documents;
  if (GetDocumentsFolder(documents) == kResultSuccess) imageFileRef.SetPath(documents.GetPath());
  tCFolderRef stickers;
  const int named = GetUserContentFolder(kSheetFileKind, &stickers, 1);
  // Only this result is passed on as a failure; any other nonzero one selects the documents folder
  // below.
  if (named == kResultCreateFailed) return named;
  tCFRef sheet;
  (named ? documents : stickers).GetChild(AppString(kDefaultSheetName), sheet);
  sheetFileRef = sheet;
  return kResultSuccess;
}
