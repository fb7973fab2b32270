/*
 * Keeps the importer's window in step with its planes: the preview, the row bars and labels, the
 * typed counts and the grid lines. A loaded or cleared image goes into the plane set first, then
 * the row is selected and ShowPlane scales the plane into the preview. ShowPlane also sets
 * shownRect, which UpdateGrid reads together with the counts, so the rectangle must be current
 * before the lines are made. Finished edits arrive through OnMessage and reach the same UpdateGrid
 * by way of ReadGridFields. Widgets are looked up by id under rootWidget, so until Open has built
 * the window the lookups give null.
 */
#include "ui/dialogs/StickerImportDlg.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <string>

#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"
#include "framework/imaging/ImageImport.h"
#include "framework/imaging/Resampling.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/RoRectWidget.h"
#include "framework/widgets/ShadWidget.h"
#include "framework/widgets/TxWidget.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kGridLineColour = 0xFFC0C0C8u;
constexpr int kGridLineOpacity = 210;
constexpr float kGridLineSoftness = 8.0f;
// The top byte must stay zero, since DrawEmptyPreview puts each pixel's alpha there with an OR.
constexpr uint32_t kEmptyPatternColour = 0x464650u;

// The smoothstep of the empty pattern in 16-bit fixed point: 255 on an
// arm of the cross, fading to 0 at 25.5 pixels from it.
int CrossRamp(int value) {
  const int64_t a = std::min(std::abs(10 * value), 255);
  const int64_t t = (255 - a) * 257;
  // For value 13, a is 130 and t is 125 * 257 = 32125; the smoothstep gives 31803, and dividing by
  // 257 brings it back to 123. The products can pass 32 bits, hence int64_t.
  return static_cast<int>((((t * t) >> 16) * (0x30000 - 2 * t) >> 16) / 257);
}

// The image as 32 bits scaled to the size; null on failure. Colour planes
// are averaged over areas, the others filtered bilinearly.
std::unique_ptr<CImage> ScaledForPreview(CImageBase* plane, tCPoint size, int colour) {
  // Declared outside the branch because source points into it until the resampling is done.
  std::unique_ptr<CImage> wide;
  CImageBase* source = plane;
  if (!colour) {
    wide.reset(new (std::nothrow) CImage());
    if (!wide || wide->Allocate(plane->GetWidth(), plane->GetHeight()) ||
        CopyImage(wide.get(), plane))
      return nullptr;
    source = wide.get();
  }
  std::unique_ptr<CImage> scaled(new (std::nothrow) CImage());
  if (!scaled || scaled->Allocate(size.x, size.y)) return nullptr;
  scaled->Clear();
  const int failed = colour ? ResampleImageAreaAverage(scaled.get(), source)
                            : ResampleImage(scaled.get(), source, 1);
  if (failed) return nullptr;
  return scaled;
}

}  // namespace

CStickerImportDlg::CStickerImportDlg() = default;

// The window's widgets belong to the backdrop.
CStickerImportDlg::~CStickerImportDlg() = default;

int CStickerImportDlg::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t, int) {
  if (code == kMessageOpen) return Open();
  // Codes and senders that are not this dialog's concern return 0. An edit ended by Enter may be
  // read again when the focus leaves, which gives the same counts.
  if (code != kMessageEditFinished && code != kMessageFocusLost) return 0;
  auto* field = dynamic_cast<CTxEdWidget*>(sender);
  if (!field || !rootWidget || !field->IsDescendantOf(rootWidget)) return 0;
  if (field->GetId() != kColumnsFieldId && field->GetId() != kRowsFieldId) return 0;
  return ReadGridFields(field->GetId());
}

int CStickerImportDlg::Open() {
  CTN3UIManager* ui = GetOwningUIManager();
  if (!ui || !ui->GetBackdrop()) return kResultSuccess;
  if (!rootWidget)
    if (const int result = BuildWindow()) return result;
  if (!rootWidget) return kResultSuccess;
  // Forgetting the loaded file and its id makes the next SaveSheet create a new id, unless a sheet
  // is loaded first. The planes and the grid are kept.
  loadedSheetRef.Clear();
  std::fill(std::begin(sheetId), std::end(sheetId), uint8_t{0});
  // A window already shown must not be pushed on the modal stack a second time.
  if (IsShown()) return kResultSuccess;
  rootWidget->SetVisible(1, 0);
  rootWidget->BringToFront(0);
  rootWidget->Invalidate(1);
  return PushModalWidget(rootWidget, 0);
}

void CStickerImportDlg::Close() {
  if (!rootWidget) return;
  RemoveModalWidget(rootWidget);
  rootWidget->SetVisible(0, 1);
}

int CStickerImportDlg::IsShown() const { return rootWidget && rootWidget->IsVisible(); }

CWidget* CStickerImportDlg::FindWidget(int id) const {
  return rootWidget ? rootWidget->FindChildById(id) : nullptr;
}

// Null when the id is not found or belongs to another kind of widget; callers must check.
CTxEdWidget* CStickerImportDlg::FindField(int id) const {
  return dynamic_cast<CTxEdWidget*>(FindWidget(id));
}

tCString CStickerImportDlg::GetRowLabel(int row) const {
  const auto* label = dynamic_cast<CTxWidget*>(FindWidget(kRowLabelId + row));
  return label ? label->GetText() : tCString();
}

void CStickerImportDlg::SetRowLabel(int row, const tCString& text) {
  if (auto* label = dynamic_cast<CTxWidget*>(FindWidget(kRowLabelId + row)))
    label->SetText(text, 1, 1);
}

void CStickerImportDlg::ShowCount(int fieldId, int count) {
  tCString text;
  text.AssignNarrow(std::to_string(count).c_str());
  if (CTxEdWidget* field = FindField(fieldId)) field->SetText(text, 1, 1);
}

// Starts from the present counts, so a missing field leaves its count as it was. A typed 45
// becomes 30 and an empty field becomes 1, and the field is then rewritten; a number within the
// limits leaves the text alone.
int CStickerImportDlg::ReadGridFields(int endedField) {
  int counts[2] = {planes.GetColumns(), planes.GetRows()};
  const int other = endedField == kColumnsFieldId ? kRowsFieldId : kColumnsFieldId;
  for (const int id : {endedField, other}) {
    CTxEdWidget* field = FindField(id);
    if (!field) continue;
    const tCString typed = field->GetText();
    const int value = typed.IsEmpty() ? 0 : typed.ToInt();
    const int limited = std::clamp(value, 1, kMaxTypedGrid);
    counts[id == kColumnsFieldId ? 0 : 1] = limited;
    if (limited != value || typed.IsEmpty()) ShowCount(id, limited);
  }
  planes.SetGrid(counts[0], counts[1]);
  return UpdateGrid();
}

// Repaints every bar, so the previous selection needs no tracking. The preview is not touched;
// callers follow with ShowPlane.
void CStickerImportDlg::SelectRow(int row) {
  selectedRow = std::clamp(row, 0, kRowCount - 1);
  for (int r = 0; r < kRowCount; ++r)
    if (auto* bar = dynamic_cast<CRoRectWidget*>(FindWidget(kRowBarId + r)))
      bar->SetFillColour(r == selectedRow ? kSelectedRowColour : kRowColour, 1, 1);
}

int CStickerImportDlg::ShowPlane(int row) {
  if (!rootWidget) return kResultSuccess;
  auto* preview = dynamic_cast<CImWidget*>(FindWidget(kPreviewId));
  CImage* shown = preview ? preview->GetImage() : nullptr;
  if (!shown) return kResultResourceNotFound;
  row = std::clamp(row, 0, kRowCount - 1);
  CImageBase* plane = planes.GetImage(row);
  if (!plane || !plane->HasPixels()) {
    // Not presented here, as UpdateGrid invalidates the overlay right after. DrawEmptyPreview also
    // resets shownRect to the whole frame, so the grid then spans all of it.
    DrawEmptyPreview(0);
    return UpdateGrid();
  }
  // Fitted without enlarging.
  const int w = plane->GetWidth();
  const int h = plane->GetHeight();
  int width, height;
  // The longer side is limited to 300 and the other follows: 600 x 200 becomes 300 x 100, placed
  // 100 pixels below the frame's top. A very thin image, such as 1000 x 2, would round to 0 and is
  // held at 1 pixel.
  if (w > h) {
    width = std::min(w, kPreviewSize);
    height = std::max(1, static_cast<int>(static_cast<int64_t>(h) * width / w));
  } else {
    height = std::min(h, kPreviewSize);
    width = std::max(1, static_cast<int>(static_cast<int64_t>(w) * height / h));
  }
  const tCRect frame = preview->GetFrame();
  shownRect.left = frame.left + (kPreviewSize - width) / 2;
  shownRect.top = frame.top + (kPreviewSize - height) / 2;
  shownRect.right = shownRect.left + width;
  shownRect.bottom = shownRect.top + height;
  // Removes what a larger plane shown before would leave around the new rectangle.
  shown->Clear();
  const std::unique_ptr<CImage> scaled =
      ScaledForPreview(plane, {width, height}, CStickerPlaneSet::IsColourPlane(row));
  if (!scaled) return kResultOutOfMemory;
  // shownRect is in the coordinates of the preview's frame, while the copy needs a rectangle
  // within the preview's own image.
  const tCRect into = shownRect - frame.TopLeft();
  CImNavBase to(shown, &into);
  const CImNavBase from(scaled.get());
  if (!to.IsValid() || !from.IsValid()) return kResultOutOfMemory;
  CopyImageNav(&to, &from);
  preview->RefreshEffects(0);
  preview->Invalidate(1);
  return UpdateGrid();
}

int CStickerImportDlg::DrawEmptyPreview(int present) {
  auto* preview = dynamic_cast<CImWidget*>(FindWidget(kPreviewId));
  CImage* shown = preview ? preview->GetImage() : nullptr;
  if (!shown) return kResultResourceNotFound;
  CImNav nav(shown);
  if (!nav.IsValid()) return kResultOutOfMemory;
  // The cosine of 45 degrees, equal to its sine, so one factor turns the pixel's offset from the
  // centre by 45 degrees. s and t are then its distances from the two diagonals, which form the
  // arms of the cross.
  const float k = std::cos(0.785398163f);
  for (int y = 0; y < shown->GetHeight(); ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < shown->GetWidth(); ++x) {
      const float u = static_cast<float>(x - shown->GetWidth() / 2);
      const float v = static_cast<float>(y - shown->GetHeight() / 2);
      const int s = static_cast<int>(std::lround(k * u - k * v));
      const int t = static_cast<int>(std::lround(k * v + k * u));
      // At the centre both ramps give 255; their sum of 510 would not fit the eight bits of alpha,
      // so it is capped.
      const auto alpha = static_cast<uint32_t>(std::min(255, CrossRamp(s) + CrossRamp(t)));
      row[x] = alpha << 24 | kEmptyPatternColour;
    }
  }
  shownRect = preview->GetFrame();
  preview->RefreshEffects(0);
  preview->Invalidate(present);
  return kResultSuccess;
}

int CStickerImportDlg::UpdateGrid() {
  CWidget* overlay = FindWidget(kGridId);
  if (!overlay) return kResultSuccess;
  // The lines are made anew each time, as their number changes with the counts.
  overlay->DeleteChildren();
  // Moves shownRect into the overlay's coordinates, then widens it by a pixel at the left and top,
  // so that the first line lies just outside the image, as the last one does.
  tCRect r = shownRect - overlay->GetFrame().TopLeft();
  --r.left;
  --r.top;
  const int columns = planes.GetColumns();
  const int rows = planes.GetRows();
  const auto line = [&](tCRect frame, int sides) {
    auto* shade = new (std::nothrow) CShadWidget();
    if (!shade) return;
    shade->SetColour(kGridLineColour, 0);
    shade->SetSides(sides, 0);
    shade->SetRadius(kGridLineSoftness, 0);
    shade->SetOpacity(kGridLineOpacity, 0);
    shade->SetSize(static_cast<float>(frame.right - frame.left),
                   static_cast<float>(frame.bottom - frame.top), 0);
    shade->SetPosition(static_cast<float>(frame.left), static_cast<float>(frame.top), 0);
    shade->SetActive(0);
    shade->SetVisible(1, 0);
    // A line the overlay did not accept still belongs to this code and must be deleted here.
    if (overlay->AddChild(shade, 0)) delete shade;
  };
  // One line more than there are columns, to close both edges. Multiplying before dividing spreads
  // the remainder: with r from -1 to 300 and 3 columns, the lines stand at -1, 99, 199 and 300.
  // The counts must not be 0, as both loops divide by them.
  for (int d = 0; d <= columns; ++d) {
    const int x = (r.right - r.left) * d / columns + r.left;
    line({x, 0, x + 1, overlay->GetHeight()}, CShadWidget::kTop | CShadWidget::kBottom);
  }
  for (int e = 0; e <= rows; ++e) {
    const int y = (r.bottom - r.top) * e / rows + r.top;
    line({0, y, overlay->GetWidth(), y + 1}, CShadWidget::kLeft | CShadWidget::kRight);
  }
  overlay->Invalidate(1);
  return kResultSuccess;
}

int CStickerImportDlg::LoadPlaneImage(tCStream* stream, int row, const tCString& label) {
  if (!stream || row < 0 || row >= kRowCount) return kResultBadParameter;
  // Each load starts from a new image of the plane's depth.
  CImageBase* plane = CStickerPlaneSet::NewPlaneImage(row);
  if (!plane) return kResultOutOfMemory;
  // The plane set holds the image before it is filled, and plane is still used below, so SetImage
  // must keep this very object.
  planes.SetImage(row, plane);
  // A failed load leaves the plane without pixels, so OK fails until the
  // row is cleared or loaded again.
  if (const int result = LoadImageFromStream(stream, plane, nullptr)) return result;
  SelectRow(row);
  SetRowLabel(row, label);
  return ShowPlane(row);
}

int CStickerImportDlg::ClearPlane(int row) {
  if (row < 0 || row >= kRowCount) return kResultSuccess;
  planes.SetImage(row, nullptr);
  SelectRow(row);
  SetRowLabel(row, tCString());
  // With no image in the row this draws the empty pattern. Its result is dropped, so clearing
  // succeeds even without a preview.
  ShowPlane(row);
  return kResultSuccess;
}

int CStickerImportDlg::OnRowClick(intptr_t data, CWidget* widget, CWidget** handled, tCPoint) {
  auto* dialog = reinterpret_cast<CStickerImportDlg*>(data);
  if (!dialog || !widget) return kResultSuccess;
  if (handled) *handled = widget;
  // Bar ids run on from kRowBarId, so the difference is the row: kRowBarId + 3 is row 3. The click
  // is already marked as handled, even if the id proves to be outside the rows.
  const int row = widget->GetId() - kRowBarId;
  if (row < 0 || row >= kRowCount) return kResultSuccess;
  dialog->SelectRow(row);
  return dialog->ShowPlane(row);
}
