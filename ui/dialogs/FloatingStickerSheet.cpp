/*
 * Lays a sticker sheet out as cells and turns pointer work on them into placement requests. Build
 * makes a cell for each sticker it can draw and stores the sticker's index in the cell's user
 * value 0, which clicks and drags read back. OnUIMessage sends a press to DragSticker, whose modal
 * loop calls PeelStep with an SPeel living on DragSticker's stack; clicks and drops both end in
 * PlaceSticker. The pane keeps the sheet's id rather than a pointer and looks the sheet up again
 * when needed. m_peelWindow lasts for one drag and is cleared by ClosePeelWindow.
 */
#include "ui/dialogs/FloatingStickerSheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "canvas/Canvas.h"
#include "content/stickers/Sticker.h"
#include "content/stickers/StickerManager.h"
#include "content/stickers/StickerSheet.h"
#include "framework/app/AppBase.h"
#include "framework/app/PaletteWindow.h"
#include "framework/app/Timer.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/ModalGuards.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/WidgetEvents.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/dialogs/StickerPeel.h"
#include "ui/dialogs/StickerSheetBacking.h"
#include "ui/kit/Button.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/kit/ToggleControl.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kMessagePressed = 0xFF001033u;
constexpr uint32_t kMessageClicked = 0xFF001034u;
constexpr uint32_t kMessageSound = 0xFF00001Fu;
constexpr int kPeelSound = 5;
constexpr int kPlacedSound = 6;
constexpr uint32_t kBackingColour = 0xFFF4F1E6u;
// Room above the sheet for the frame's title bar, and below it for the
// toggle.
constexpr int kTitleRoom = 22;
constexpr int kToggleRoom = 45;

tCPoint Cursor() {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  return point;
}

// Sizes below 1 are raised to 1, so a scaled size that rounds to 0 still gets an image. Allocate
// returns non-zero on failure, and the result is then null. The caller owns the image until a
// widget accepts it.
CImage* NewImage(int width, int height) {
  auto* image = new (std::nothrow) CImage();
  if (!image || image->Allocate(std::max(width, 1), std::max(height, 1))) {
    delete image;
    return nullptr;
  }
  image->Clear();
  return image;
}

}  // namespace

CTN3FloatingStickerSheet::CTN3FloatingStickerSheet() : CTN3Pane(kPaneId) {
  m_releaseAfterClose = 1;
  m_hasFrameMenu = 0;
}

CTN3FloatingStickerSheet::~CTN3FloatingStickerSheet() {
  ClosePeelWindow();
  m_controls.Clear();
}

// The peel window is a window of its own, not a widget of this pane, so the base class would not
// take it down. The controls go before the widgets they are bound to.
int CTN3FloatingStickerSheet::DestroyWidgets() {
  ClosePeelWindow();
  m_controls.Clear();
  return CTN3Pane::DestroyWidgets();
}

// The answer is written through the address of the local pointer, which stays null when nothing
// answers the query.
CStickerManager* CTN3FloatingStickerSheet::StickerManager() {
  CStickerManager* manager = nullptr;
  QueryBackbone(CStickerManager::kQueryManager, this, PayloadOf(&manager));
  return manager;
}

CStickerSheet* CTN3FloatingStickerSheet::FindSheet() {
  CStickerManager* manager = StickerManager();
  return manager ? manager->FindSheetById(m_sheetId) : nullptr;
}

// Searches the bound controls, not the widget tree, so it returns null once DestroyWidgets has
// cleared them. DragSticker relies on this to learn whether its cell still exists.
CWidget* CTN3FloatingStickerSheet::FindCell(int index) const {
  for (int i = 0; i < m_controls.GetCount(); ++i) {
    CTN2Control* control = m_controls.GetAt(i);
    if (control->GetControlId() == kStickerCell && control->GetWidget() &&
        control->GetWidget()->GetUserValue(0) == index)
      return control->GetWidget();
  }
  return nullptr;
}

int CTN3FloatingStickerSheet::Build(int64_t first, int64_t) {
  const auto* id = PointerOf<const uint8_t>(first);
  if (!id || !m_content) return kResultBadParameter;
  std::memcpy(m_sheetId, id, sizeof m_sheetId);
  CStickerSheet* sheet = FindSheet();
  if (!sheet || sheet->EnsureLoaded()) return kResultBadParameter;
  m_sheetName = sheet->GetFileTitle().IsEmpty() ? sheet->GetName() : sheet->GetFileTitle();
  SetTitle(m_sheetName, 0);
  auto* area = dynamic_cast<CImWidget*>(m_content->FindChildById(kStickerArea));
  if (!area) return kResultResourceNotFound;

  const tCPoint size = sheet->GetImageSize();
  // A sheet without a usable size keeps this 180 by 180 square. Otherwise only the fitted width
  // and height are used, so the centring offset drops out: 1200 by 800 becomes 600 by 400.
  tCRect fitted{0, 0, kLeastSide, kLeastSide};
  if (size.x > 0 && size.y > 0)
    FitRectCentred(&fitted, {0, 0, size.x, size.y}, {0, 0, kMostSide, kMostSide});
  const int fw = fitted.right - fitted.left;
  const int fh = fitted.bottom - fitted.top;
  // The pane is at least 180 wide even when the sheet is narrower. A fitted width of 100 gives a
  // pane of 180 with the area at x = 40; a fitted height of 400 gives a pane height of 22 + 400 +
  // 45 = 467.
  const int width = std::max(fw, kLeastSide);
  Resize(width, std::max(kTitleRoom + fh + kToggleRoom, kLeastSide), 0);
  area->SetSize(static_cast<float>(fw), static_cast<float>(fh), 0);
  area->SetPositionPoint({(width - fw) / 2, kTitleRoom}, 0);
  CImage* backing = NewImage(fw, fh);
  if (!backing) return kResultOutOfMemory;
  CImNav(backing).Fill(kBackingColour);
  // A refused backing still belongs to this function and is deleted; the build goes on without it.
  if (area->SetImage(backing, 0, 0)) delete backing;

  // Stickers shrink by the same factor as the sheet. With 1200 pixels shown as 600 the scale is
  // 0.5, and a sticker 101 wide gets a cell of 51. At a relative centre of 0.25 its centre is at
  // 150 and its left edge at 150 - 25 = 125.
  const float scale = size.x > 0 ? static_cast<float>(fw) / static_cast<float>(size.x) : 1.0f;
  for (int i = 0; i < sheet->GetStickerCount(); ++i) {
    const CSticker* sticker = sheet->GetSticker(i);
    if (!sticker) continue;
    const tCPoint pixels = sticker->GetPixelSize();
    const int cw = std::max(1, static_cast<int>(std::lround(scale * static_cast<float>(pixels.x))));
    const int ch = std::max(1, static_cast<int>(std::lround(scale * static_cast<float>(pixels.y))));
    CImage* picture = NewImage(cw, ch);
    auto* cell = new (std::nothrow) CImWidget();
    // SetImage comes last, so whenever this test fails the picture has not been handed over and
    // both objects are deleted here. After it succeeds, the later failure path deletes the cell
    // alone.
    if (!picture || !cell || sheet->DrawThumbnail(picture, i, 1) || cell->SetImage(picture, 1, 0)) {
      delete picture;
      delete cell;
      continue;
    }
    const tCPointF centre = sticker->GetRelativeCentre();
    const int cx = static_cast<int>(std::lround(static_cast<float>(fw) * centre.x));
    const int cy = static_cast<int>(std::lround(static_cast<float>(fh) * centre.y));
    cell->SetPositionPoint({cx - cw / 2, cy - ch / 2}, 0);
    cell->SetVisible(1, 0);
    // This is the index in the sheet, not a running count of cells. If sticker 1 cannot be drawn,
    // the cells carry 0 and 2, and PlaceSticker still gets the right sticker.
    cell->SetUserValue(0, i);
    if (area->AddChild(cell, 0)) {
      delete cell;
      continue;
    }
    cell->SetHitTestable(1);
    // A cell made here has no resource to ask for presses: the button
    // answers only the buttons its widget takes.
    cell->EnableEvents(kEventLeftButton, 1);
    // The area already holds the cell, so a failed bind removes it through the area instead of
    // deleting it directly.
    if (!m_controls.Bind<CTN2Button>(cell, this, 0, kStickerCell)) {
      area->DeleteChild(cell, 0);
      continue;
    }
    ++m_cellCount;
  }
  // Has to follow the loop, since it works from the cells placed in the area. Running out of
  // memory ends the build; other results are ignored.
  if (StickerSheetBacking::CutUnderCells(area, width, std::max(fh, kLeastSide)) ==
      kResultOutOfMemory)
    return kResultOutOfMemory;

  // The toggle sits 10 below the sheet and is narrowed to leave 10 on either side: at most 160 in
  // a pane of 180. A layout without it is accepted, and ShadowOn then answers 1.
  if (CWidget* widget = m_content->FindChildById(kShadowToggle)) {
    widget->SetPositionPoint({10, kTitleRoom + fh + 10}, 0);
    if (widget->GetWidth() > width - 20) widget->SetWidth(static_cast<float>(width - 20), 0);
    if (CTN2Control* toggle =
            m_controls.Bind<CTN3ToggleControl>(widget, this, kShadowToggleId, kShadowToggleId)) {
      float on = sheet->GetShadow() ? 1.0f : 0.0f;
      // The last argument 1 writes the value; ShadowOn sends the same message with 0 to read it
      // back.
      toggle->OnMessage(CTN3ToggleControl::kMessageValue, this, PayloadOf(&on), 1);
    }
  }
  if (CTN3UIManager* manager = GetUIManager()) ApplyTint(manager->GetInterfaceTint(), 0);
  return 0;
}

void CTN3FloatingStickerSheet::ApplyTint(uint32_t colour, int redraw) {
  m_controls.SetTint(colour);
  if (redraw && m_content) m_content->Present();
}

int CTN3FloatingStickerSheet::OnOpened() {
  SendToBackdrop(kNoticeShown, this, 1);
  return 0;
}

// The pane can close in the middle of a drag, so the window carrying the sticker goes first. The 0
// in the notice pairs with the 1 sent by OnOpened.
int CTN3FloatingStickerSheet::OnClosing(int, int, int64_t, int64_t) {
  ClosePeelWindow();
  SendToBackdrop(kNoticeShown, this, 0);
  return 0;
}

int CTN3FloatingStickerSheet::OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload,
                                          int) {
  // Only the controls' messages come from a control: a menu's choice, for
  // one, names its menu by a number in the sender's place.
  const bool fromControl = code == kMessagePressed || code == kMessageClicked;
  auto* control = fromControl ? dynamic_cast<CTN2Control*>(sender) : nullptr;
  const bool onCell = control && control->GetControlId() == kStickerCell && control->GetWidget();
  switch (code) {
    case CTN3UIManager::kQueryShowsStickerSheet: {
      const auto* id = PointerOf<const uint8_t>(payload);
      // The UI manager's question is answered with kResultHandled when all 16 bytes of the id
      // match, and with 0 otherwise.
      return id && std::memcmp(id, m_sheetId, sizeof m_sheetId) == 0 ? kResultHandled : 0;
    }
    case kMessagePressed:
      // DragSticker runs the whole drag before it returns. It gives 0 for a press that did not
      // become a drag, and the random placement then comes from the separate click message.
      return onCell ? DragSticker(control) : 0;
    case kMessageClicked:
      if (!onCell) return 0;
      PlaceSticker(control->GetWidget()->GetUserValue(0), StickerPlacement::kChoosePosition,
                   StickerPlacement::kChoosePosition);
      return kResultHandled;
    case kMessageLibraryChanged:
      // The sheet left the library: nothing of it can be placed any more.
      if (IsShown() && !FindSheet())
        if (CTN3UIManager* manager = GetUIManager()) manager->CloseFloatingStickerSheet(this);
      return 0;
    case kMessageInterfaceClosing:
      DestroyWidgets();
      return 0;
    default:
      return 0;
  }
}

int CTN3FloatingStickerSheet::ShadowOn() {
  CTN2Control* toggle = FindControl(kShadowToggleId);
  if (!toggle) return 1;
  // Starts at 1, so a toggle that leaves the value untouched counts as on, just as a missing
  // toggle does.
  float on = 1.0f;
  toggle->OnMessage(CTN3ToggleControl::kMessageValue, this, PayloadOf(&on), 0);
  return on == 1.0f ? 1 : 0;
}

// Takes a screen point such as Cursor returns. The main backdrop first makes it local, then the
// canvas applies its own mapping; without a canvas the local point is returned unmapped.
tCPointF CTN3FloatingStickerSheet::WindowToCanvas(tCPoint point) {
  CCanvas* canvas = nullptr;
  QueryBackbone(CCanvas::kQueryCanvas, this, PayloadOf(&canvas));
  CTN3UIManager* manager = GetUIManager();
  if (CBackdrop* backdrop = manager ? manager->GetBackdrop() : nullptr)
    backdrop->ScreenToLocalPoint(point);
  const tCPointF window{static_cast<float>(point.x), static_cast<float>(point.y)};
  return canvas ? canvas->WindowToCanvas(window) : window;
}

int CTN3FloatingStickerSheet::PlaceSticker(int index, float x, float y) {
  const tCString failed = AppString(kPlacementFailedString);
  CStickerManager* manager = StickerManager();
  CStickerSheet* sheet = manager ? manager->FindSheetById(m_sheetId) : nullptr;
  if (!sheet) {
    ReportError(kResultBadParameter, failed);
    return 0;
  }
  CCanvas* canvas = nullptr;
  QueryBackbone(CCanvas::kQueryCanvas, this, PayloadOf(&canvas));
  // A zoom of 0 or less counts as 1, which keeps the division below valid. At zoom 2 the sticker
  // is placed at scale 0.5 and so appears at its own pixel size.
  const float zoom = canvas && canvas->GetZoom() > 0.0f ? canvas->GetZoom() : 1.0f;
  StickerPlacement placement;
  placement.sheetIndex = manager->IndexOfSheet(sheet);
  // By id: a sheet of the painting alone has no library index.
  std::memcpy(placement.sheetId, m_sheetId, sizeof placement.sheetId);
  placement.stickerIndex = index;
  placement.x = x;
  placement.y = y;
  placement.scale = 1.0f / zoom;
  placement.rotation = canvas ? canvas->GetRotation() : 0.0f;
  placement.shadow = ShadowOn();
  SendToBackdrop(kMessageSound, this, kPlacedSound);
  if (SendToBackbone(CStickerManager::kMessagePlaceSticker, this, PayloadOf(&placement)))
    ReportError(kResultCreateFailed, failed);
  return 0;
}

CImage* CTN3FloatingStickerSheet::DragPicture(CStickerSheet* sheet, int index) {
  const CSticker* sticker = sheet->GetSticker(index);
  if (!sticker) return nullptr;
  // Placed at 1 / zoom, a sticker shows at its own pixel size.
  const tCPoint pixels = sticker->GetPixelSize();
  const int larger = std::max(pixels.x, pixels.y);
  if (larger <= 0) return nullptr;
  // Shrinks but does not enlarge: 900 by 600 becomes 300 by 200, while 120 by 80 stays as it is.
  const float fit = std::min(1.0f, static_cast<float>(kMostDragSide) / static_cast<float>(larger));
  CImage* picture = NewImage(static_cast<int>(std::lround(pixels.x * fit)),
                             static_cast<int>(std::lround(pixels.y * fit)));
  if (!picture || sheet->DrawThumbnail(picture, index, 1)) {
    delete picture;
    return nullptr;
  }
  return picture;
}

// The window shows a copy, so the picture remains the caller's to release. A previous peel window
// is closed first, because m_peelWindow can hold just one.
int CTN3FloatingStickerSheet::OpenPeelWindow(CImage* picture, tCPoint centre) {
  ClosePeelWindow();
  auto* window = new (std::nothrow) CPaletteWindow();
  if (!window) return kResultCreateFailed;
  const int w = picture->GetWidth();
  const int h = picture->GetHeight();
  // The far edges are counted from the near ones so that odd sizes survive: a width of 51 around
  // 100 runs from 75 to 126, where 100 + 25 would lose a pixel.
  tCRect rect{centre.x - w / 2, centre.y - h / 2, centre.x - w / 2 + w, centre.y - h / 2 + h};
  // The window deletes itself when it cannot be made.
  if (!window->CreateToolWindow(&rect, 1)) return kResultCreateFailed;
  auto* backdrop = dynamic_cast<CBackdrop*>(window->GetBackdrop());
  auto* shown = new (std::nothrow) CImWidget();
  CImage* copy = NewImage(w, h);
  if (!backdrop || !shown || !copy || CopyImage(copy, picture) || shown->SetImage(copy, 1, 0) ||
      backdrop->AddChild(shown, 0)) {
    delete copy;
    delete shown;
    window->Destroy();
    return kResultCreateFailed;
  }
  backdrop->SetSystemFrame(0, 0);
  backdrop->SetBackground(0x00000000u);
  // The window stays under the pointer throughout the drag, so it must not take the pointer input
  // that the modal loop is waiting for.
  window->SetTakesPointer(0);
  shown->SetVisible(1, 0);
  window->Show(true);
  shown->Invalidate(1);
  // Stored only after everything has succeeded, so a failed opening leaves null here.
  m_peelWindow = window;
  return 0;
}

void CTN3FloatingStickerSheet::ClosePeelWindow() {
  if (!m_peelWindow) return;
  CWindowBase* window = m_peelWindow;
  // Cleared before the window is taken down, so a nested or repeated call finds nothing to close.
  // Several teardown paths call this, often with no window open.
  m_peelWindow = nullptr;
  if (CTN3UIManager* manager = GetUIManager())
    manager->RetireWindow(window);
  else
    window->Destroy();
}

// The press on a cell: a click until the pointer has gone 4 pixels; then
// the sticker peels off its place on the sheet, and once peeled it follows
// the pointer in its own window.
struct CTN3FloatingStickerSheet::SPeel {
  CTN3FloatingStickerSheet* pane = nullptr;
  CWidget* cell = nullptr;
  int index = -1;
  tCPoint start;
  // Updated at every step; the drop uses this point, not a fresh reading of the cursor.
  tCPoint last;
  bool dragging = false;
  // The sticker as it is carried, until its window opens.
  std::unique_ptr<CImage> picture;
  bool peeled = false;
  // Kept separately because the picture is released as soon as the window opens, while the later
  // moves still need its size.
  tCPoint size;
  // The cell peeling off, over the cell's place, while the peel runs.
  CImWidget* curl = nullptr;
  CTimer timer;
  // Set once the solo command has been sent, so that the end of the drag undoes only what was
  // begun.
  bool solo = false;
  // The pointer is hidden while the sticker goes with it.
  CursorStateSaver cursors;
  bool cursorsHidden = false;
};

// The cell is hidden even if the peel cannot be shown. In that case peel.curl stays null and the
// next PeelStep goes straight on to the window.
void CTN3FloatingStickerSheet::StartPeel(SPeel& peel) {
  peel.cell->SetVisible(0, 1);
  auto* cell = dynamic_cast<CImWidget*>(peel.cell);
  CWidget* area = peel.cell->GetParent();
  if (!cell || !cell->GetImage() || !area) return;
  const int side = std::max(peel.cell->GetWidth(), peel.cell->GetHeight());
  CImage* picture = NewImage(side, side);
  auto* curl = new (std::nothrow) CImWidget();
  if (!picture || !curl || curl->SetImage(picture, 1, 0)) {
    delete picture;
    delete curl;
    return;
  }
  // Its bottom-right corner on the cell's, where the peel starts.
  const tCRect frame = peel.cell->GetFrame();
  // The picture is a square of the cell's longer side. A cell of 60 by 40 ending at (200, 100)
  // gets a square of 60 placed at (140, 40), reaching above the cell.
  curl->SetPositionPoint({frame.right - side, frame.bottom - side}, 0);
  curl->SetVisible(1, 0);
  if (area->AddChild(curl, 0)) {
    delete curl;
    return;
  }
  peel.curl = curl;
  peel.timer.Start();
  AnimatePeel(peel);
}

// Progress follows the clock, not the number of steps, so slow steps skip frames without
// lengthening the peel. The hidden cell still supplies the source image. On false, PeelStep opens
// the window within the same step.
bool CTN3FloatingStickerSheet::AnimatePeel(SPeel& peel) {
  const uint32_t elapsed = peel.timer.GetElapsedMilliseconds();
  auto* cell = dynamic_cast<CImWidget*>(peel.cell);
  if (!peel.curl || !cell || elapsed > StickerPeel::kDurationMilliseconds) {
    EndPeel(peel);
    return false;
  }
  const CImNav frame(peel.curl->GetImage());
  const CImNav source(cell->GetImage());
  if (frame.IsValid() && source.IsValid())
    StickerPeel::DrawFrame(frame, source, StickerPeel::Progress(frame.GetWidth(), elapsed));
  peel.curl->Invalidate(1);
  return true;
}

void CTN3FloatingStickerSheet::EndPeel(SPeel& peel) {
  if (!peel.curl) return;
  CWidget* curl = peel.curl;
  // Cleared before the widget is deleted, so calling this again after the animation has ended does
  // nothing.
  peel.curl = nullptr;
  if (CWidget* area = curl->GetParent()) area->DeleteChild(curl, 1);
}

// Called repeatedly by the modal loop: 0 continues and kResultCancelled ends it. The steps pass
// through waiting for the threshold, peeling, opening the window and following the pointer, with
// the stage read from dragging, curl and picture.
int CTN3FloatingStickerSheet::PeelStep(intptr_t data, CWidget*) {
  auto* peel = reinterpret_cast<SPeel*>(data);
  const tCPoint now = Cursor();
  peel->last = now;
  if (CAppBase* app = GetApp(); app && app->IsKeyDown(27)) return kResultCancelled;
  if (!peel->dragging) {
    const float dx = static_cast<float>(now.x - peel->start.x);
    const float dy = static_cast<float>(now.y - peel->start.y);
    // The distance is measured in a straight line from the press: (3, 2) is about 3.6 and still a
    // click, while (0, 4) is exactly 4 and starts the drag.
    if (std::sqrt(dx * dx + dy * dy) < kDragThreshold) return 0;
    peel->dragging = true;
    peel->cursors.Save();
    peel->cursorsHidden = true;
    CStickerSheet* sheet = peel->pane->FindSheet();
    peel->picture.reset(sheet ? peel->pane->DragPicture(sheet, peel->index) : nullptr);
    // A sticker that cannot be drawn ends the drag quietly.
    if (!peel->picture) return kResultCancelled;
    peel->peeled = true;
    peel->size = {peel->picture->GetWidth(), peel->picture->GetHeight()};
    peel->pane->SendToBackdrop(kMessageSound, peel->pane, kPeelSound);
    peel->pane->StartPeel(*peel);
    return 0;
  }
  if (peel->curl && peel->pane->AnimatePeel(*peel)) return 0;
  // A remaining picture means the window has not been opened yet. Releasing it below makes this
  // block run once per drag, even when opening fails.
  if (peel->picture) {
    // Peeled off: from now on the sticker goes with the pointer.
    const int opened = peel->pane->OpenPeelWindow(peel->picture.get(), now);
    peel->picture.reset();
    if (opened) return kResultCancelled;
    if (CTN3UIManager* manager = GetUIManager()) {
      manager->ExecuteCommand(kSetPanelSoloMode, CommandParameter::Integer(1), peel->pane);
      peel->solo = true;
    }
    return 0;
  }
  // The window may be gone if the pane was closed during the loop. The offset by half the size
  // matches OpenPeelWindow: 300 wide at x = 500 starts at 350.
  if (CWindowBase* window = peel->pane->GetPeelWindow())
    window->SetPosition(now.x - peel->size.x / 2, now.y - peel->size.y / 2, true);
  return 0;
}

int CTN3FloatingStickerSheet::DragSticker(CTN2Control* cell) {
  SPeel peel;
  peel.pane = this;
  peel.cell = cell->GetWidget();
  peel.index = peel.cell->GetUserValue(0);
  peel.start = Cursor();
  peel.last = peel.start;
  // Run returns only when the loop has ended, so handing out the address of the local peel is
  // valid for every step.
  const CModalPointerLoop::SEnd end = CModalPointerLoop::Run(
      peel.cell, CModalPointerLoop::kLeftButton, PeelStep, reinterpret_cast<intptr_t>(&peel));
  if (!peel.dragging) return 0;
  if (peel.cursorsHidden) peel.cursors.Restore();
  // The sheet's widgets may have gone meanwhile (the program quitting, the
  // sheet closed): the cell and the peel over it with them.
  const bool shown = FindCell(peel.index) == peel.cell;
  // The cell pointer is compared, not followed, since it may be stale. If the widgets are gone the
  // curl went with its parent area, so its pointer is dropped without a delete.
  if (shown)
    EndPeel(peel);
  else
    peel.curl = nullptr;
  ClosePeelWindow();
  if (peel.solo)
    if (CTN3UIManager* manager = GetUIManager())
      manager->ExecuteCommand(kSetPanelSoloMode, CommandParameter::Integer(0), this);
  if (!shown) return kResultHandled;
  peel.cell->SetVisible(1, 1);
  // Only a release drops the sticker, also one while it still peels:
  // Escape, a lost grab and a window that could not open put it back.
  if (peel.peeled && end.released && end.result == 0) {
    // The drop point is rounded to whole canvas units, so 120.6 becomes 121.
    const tCPointF at = WindowToCanvas(peel.last);
    PlaceSticker(peel.index, std::round(at.x), std::round(at.y));
  }
  if (m_frame) m_frame->BringToFront(1);
  // The panes shown again after the drag came up over the sheet's window.
  if (CWindowBase* window = GetFloatingWindow()) window->BringToTop();
  return kResultHandled;
}
