// The two previews of an adjustment: the preview widget's picture of one
// part of the painting at full size, and the canvas itself, drawn a tile
// at a time over the visible painting once the changes pause, so that a
// slider drag stays quick on a large painting.
#include <algorithm>
#include <cmath>
#include <memory>

#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Resampling.h"
#include "framework/widgets/WidgetEvents.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/Widget.h"
#include "ui/dialogs/AdjustmentDlgBase.h"

namespace {

// A rectangle of the frame's size (the canvas's where that is smaller)
// about the centre, shifted back inside the canvas.
tCRect RegionAround(tCPoint centre, tCPoint frame, tCPoint canvas) {
  // A centre at x = 10 with a 100 wide frame on a 400 wide canvas gives clamp(10 - 50, 0, 300) =
  // 0, so the region is 0..100 and keeps its full width at the edge. Where the canvas is narrower
  // than the frame, width is the canvas's and the upper bound is 0, so the region starts at 0.
  const int width = std::min(frame.x, canvas.x);
  const int height = std::min(frame.y, canvas.y);
  const int left = std::clamp(centre.x - width / 2, 0, std::max(canvas.x - width, 0));
  const int top = std::clamp(centre.y - height / 2, 0, std::max(canvas.y - height, 0));
  return {left, top, left + width, top + height};
}

// Rectangles that do not meet come out inverted, with right below left or bottom below top, so
// test the result with IsEmpty before using its size.
tCRect Intersection(const tCRect& a, const tCRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// Right and bottom are exclusive, so rectangles that only touch have an empty intersection, and an
// inverted one counts as empty too.
bool IsEmpty(const tCRect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// Whether any of a canvas rectangle shows in the window: its box there,
// clipped to the backdrop, the window's own widget.
bool IsInWindow(CCanvas& canvas, const tCRect& rect) {
  CWidget* widget = canvas.GetWidget();
  CWidget* backdrop = widget->GetBackdrop();
  if (!backdrop) return false;
  // The box starts inside out, so the first corner sets all four sides. All four corners are
  // mapped because under a turned view any of them can be the outermost.
  tCRectF box(1e20f, 1e20f, -1e20f, -1e20f);
  for (const tCPoint corner : {rect.TopLeft(), rect.TopRight(), rect.BottomLeft(),
                               rect.BottomRight()}) {
    const tCPointF at = canvas.CanvasToWindow(
        {static_cast<float>(corner.x), static_cast<float>(corner.y)});
    box = {std::min(box.left, at.x), std::min(box.top, at.y), std::max(box.right, at.x),
           std::max(box.bottom, at.y)};
  }
  // The right and bottom gain a pixel before rounding, so a tile covering only a fraction of a
  // window pixel still counts: 10.2 becomes lround(11.2) = 11.
  tCRect inWindow{static_cast<int>(box.left), static_cast<int>(box.top),
                  static_cast<int>(std::lround(box.right + 1.0f)),
                  static_cast<int>(std::lround(box.bottom + 1.0f))};
  // The box must be in root coordinates before it can be compared with the backdrop, whose
  // rectangle starts at (0, 0).
  widget->LocalToRootRect(inWindow);
  return !IsEmpty(Intersection(inWindow, {0, 0, backdrop->GetWidth(), backdrop->GetHeight()}));
}

}  // namespace

int CAdjustmentDlgBase::UpdateNavigator() {
  CCanvas* canvas = GetCanvas();
  if (!canvas) return kResultSuccess;
  // Starts again from the centre of the work area, so a part chosen earlier by dragging is given
  // up here.
  m_previewRegion = RegionAround(m_workRect.Centre(), m_previewFrame.Size(),
                                 {canvas->GetWidth(), canvas->GetHeight()});
  return ShowPreviewRegion();
}

// The canvas image under the preview region, centred in the widget's
// picture; the rest of the picture takes the widget's colour.
int CAdjustmentDlgBase::ShowPreviewRegion() {
  CCanvas* canvas = GetCanvas();
  auto* widget = m_content ? dynamic_cast<CImWidget*>(m_content->FindChildById(kPreviewWidget))
                           : nullptr;
  if (!canvas || !widget || IsEmpty(m_previewRegion)) return kResultSuccess;
  CImage* picture = widget->GetImage();
  CImage* composite = canvas->GetCompositeImage();
  if (!picture || !composite) return kResultOutOfMemory;
  const auto [width, height] = m_previewRegion.Size();
  const int left = (picture->GetWidth() - width) / 2;
  const int top = (picture->GetHeight() - height) / 2;
  CImNav whole(picture);
  if (!whole.IsValid()) return kResultOutOfMemory;
  // The fill must come before the copy, which covers only the middle. Without it the borders would
  // still show the thumbnail that ShowThumbnail draws into this same picture.
  whole.Fill(widget->GetColour());
  const tCRect into{left, top, left + width, top + height};
  CImNav to(picture, &into);
  CImNav from(composite, &m_previewRegion);
  if (!to.IsValid() || !from.IsValid()) return kResultOutOfMemory;
  if (const int result = CopyImageNav(&to, &from)) return result;
  return widget->RefreshEffects(1);
}

// Each call starts the pause afresh, also in the middle of drawing, so tiles begin only after a
// full pause without changes. The tile position is reset later, when the pause has run out.
void CAdjustmentDlgBase::RestartPreviewPause() {
  m_previewState = kPreviewWaiting;
  m_timer.Start();
  TickDemand().RequestTick();
}

int CAdjustmentDlgBase::OnTick(intptr_t data, CWidget*) {
  auto* pane = reinterpret_cast<CAdjustmentDlgBase*>(data);
  pane->RegainFocusAfterTyping();
  const int result = pane->TickCanvasPreview();
  // Ticks come on request, so another is asked for as long as the preview waits or draws. Without
  // this it would stall after one tile.
  if (pane->m_previewState != kPreviewStopped) TickDemand().RequestTick();
  return result;
}

// Goes from waiting to drawing to stopped and draws at most one tile per call. While waiting, the
// timer measures from the last change; while drawing, from the end of the previous tile.
int CAdjustmentDlgBase::TickCanvasPreview() {
  if (m_previewState == kPreviewStopped) return kResultSuccess;
  CCanvas* canvas = GetCanvas();
  if (!canvas || !canvas->GetWidget()) return kResultSuccess;
  const uint32_t elapsed = m_timer.GetElapsedMilliseconds();
  if (m_previewState == kPreviewWaiting) {
    if (elapsed < kPreviewPauseMilliseconds) return kResultSuccess;
    // The walk starts at the top-left tile and control falls through, so the first tile is drawn
    // on the very tick that ends the pause.
    m_previewColumn = m_previewRow = 0;
    m_previewState = kPreviewDrawing;
  } else if (elapsed < kTileIntervalMilliseconds) {
    return kResultSuccess;
  }
  tCRect tile;
  if (!TakeNextTile(*canvas, tile)) {
    m_previewState = kPreviewStopped;
    return kResultSuccess;
  }
  if (const int result = ApplyToRegion(tile, 1, 1)) return result;
  // Started after the tile is drawn, so the interval is idle time between tiles and input gets its
  // turn however long a tile takes.
  m_timer.Start();
  return kResultSuccess;
}

// Tiles run along the rows; those out of sight or outside the work area
// cost only the test.
bool CAdjustmentDlgBase::TakeNextTile(CCanvas& canvas, tCRect& tile) {
  constexpr int kSide = kPreviewTileSize;
  // The bound is inclusive to reach the partial tile at the edge: were the side 100, a height of
  // 250 would give rows 0 to 2, the last covering 200..300. The columns work the same way.
  while (m_previewRow <= canvas.GetHeight() / kSide) {
    const tCRect whole{m_previewColumn * kSide, m_previewRow * kSide,
                       (m_previewColumn + 1) * kSide, (m_previewRow + 1) * kSide};
    // The position moves on before the tile is tested, so the next call continues after this tile
    // whether it was skipped or returned.
    if (++m_previewColumn > canvas.GetWidth() / kSide) {
      m_previewColumn = 0;
      ++m_previewRow;
    }
    if (!IsInWindow(canvas, whole)) continue;
    // Visibility was judged on the whole tile; only its part inside the work area is handed out
    // for drawing.
    tile = Intersection(whole, m_workRect);
    if (!IsEmpty(tile)) return true;
  }
  return false;
}

namespace {

constexpr int kDragThreshold = 5;
constexpr uint32_t kMarkerOverBright = 0xFF303060u;
constexpr uint32_t kMarkerOverDark = 0xFFC0C0FFu;

// One line of the outline, dark over a mostly bright picture and light
// over a dark one.
void DrawMarker(CImNav& picture, tCRect line) {
  // The outline lies a pixel outside the previewed part and can leave the picture, so it is
  // clipped before rows and columns are indexed.
  line = Intersection(line, {0, 0, picture.GetWidth(), picture.GetHeight()});
  if (IsEmpty(line)) return;
  int bright = 0, dark = 0;
  for (int y = line.top; y < line.bottom; ++y)
    for (int x = line.left; x < line.right; ++x) {
      const PixelARGB pixel = picture.GetRow(y)[x];
      // The plain mean of the three channels, rounded down: 255, 128 and 0 give 383 / 3 = 127,
      // which still counts as dark.
      const int level = static_cast<int>(((pixel >> 16) & 0xFFu) + ((pixel >> 8) & 0xFFu) +
                                         (pixel & 0xFFu)) / 3;
      ++(level > 127 ? bright : dark);
    }
  // The choice goes by the number of pixels, not their average, and a tie takes the light marker.
  // Each side of the outline is judged alone, so the sides can differ in colour.
  const PixelARGB colour = bright > dark ? kMarkerOverBright : kMarkerOverDark;
  for (int y = line.top; y < line.bottom; ++y)
    for (int x = line.left; x < line.right; ++x) picture.GetRow(y)[x] = colour;
}

}  // namespace

int CAdjustmentDlgBase::OnNavigatorDrag(intptr_t data, CWidget* widget, CWidget** handled,
                                        tCPoint point, int phase) {
  auto* pane = reinterpret_cast<CAdjustmentDlgBase*>(data);
  *handled = widget;
  if (phase == kPhaseBegin) {
    pane->m_dragStart = point;
    // Must be cleared before ShowThumbnail, which takes a new picture of the painting only while
    // this is false.
    pane->m_dragging = false;
    return pane->ShowThumbnail();
  }
  if (phase == kPhaseEnd) return pane->UpdatePreview();
  const int dx = point.x - pane->m_dragStart.x;
  const int dy = point.y - pane->m_dragStart.y;
  // The distance is compared squared: a move of (3, 4) gives 25 and is still ignored, (4, 4) gives
  // 32 and starts the drag. Once started, a return close to the starting point still counts as
  // dragging.
  if (!pane->m_dragging && dx * dx + dy * dy <= kDragThreshold * kDragThreshold) return 0;
  pane->m_dragging = true;
  pane->FollowPointer(point);
  return pane->ShowThumbnail();
}

// The point over the thumbnail names the centre of the previewed part.
void CAdjustmentDlgBase::FollowPointer(tCPoint point) {
  CCanvas* canvas = GetCanvas();
  const auto [width, height] = m_thumbnailPlace.Size();
  if (!canvas || width <= 0 || height <= 0) return;
  // Relies on m_thumbnailPlace from the last ShowThumbnail. With the thumbnail at left 20 and 100
  // wide, a pointer at x = 70 gives 0.5, which is column 400 of an 800 wide canvas. A pointer
  // beside the thumbnail gives values outside 0..1, which RegionAround brings back to the edge.
  const float fx = static_cast<float>(point.x - m_thumbnailPlace.left) / width;
  const float fy = static_cast<float>(point.y - m_thumbnailPlace.top) / height;
  const tCPoint centre{static_cast<int>(std::lround(canvas->GetWidth() * fx)),
                       static_cast<int>(std::lround(canvas->GetHeight() * fy))};
  m_previewRegion =
      RegionAround(centre, m_previewFrame.Size(), {canvas->GetWidth(), canvas->GetHeight()});
}

// The painting scaled down to fit the picture, centred, with the previewed
// part outlined.
int CAdjustmentDlgBase::ShowThumbnail() {
  CCanvas* canvas = GetCanvas();
  auto* widget = m_content ? dynamic_cast<CImWidget*>(m_content->FindChildById(kPreviewWidget))
                           : nullptr;
  if (!canvas || !widget || canvas->GetWidth() <= 0 || canvas->GetHeight() <= 0) return 0;
  CImage* picture = widget->GetImage();
  CImage* composite = canvas->GetCompositeImage();
  if (!picture || !composite) return kResultOutOfMemory;
  const int pictureWidth = picture->GetWidth();
  const int pictureHeight = picture->GetHeight();
  // The 1.0 keeps a small painting from being enlarged. A 2000 x 1000 painting in a 200 x 200
  // picture takes min(1, 0.1, 0.2) = 0.1 and becomes 200 x 100.
  const float scale = std::min({1.0f, static_cast<float>(pictureWidth) / canvas->GetWidth(),
                                static_cast<float>(pictureHeight) / canvas->GetHeight()});
  // A very long, thin painting could round to nothing, so each side keeps at least one pixel.
  const int width = std::max(1, static_cast<int>(canvas->GetWidth() * scale));
  const int height = std::max(1, static_cast<int>(canvas->GetHeight() * scale));
  if (!m_thumbnail || m_thumbnail->GetWidth() != width || m_thumbnail->GetHeight() != height) {
    m_thumbnail = std::make_unique<CImage>(0);
    if (const int result = m_thumbnail->Resize(width, height)) return result;
  }
  // Resampling reads the whole painting, so it happens at the press; the moves that follow reuse
  // the thumbnail and only redraw the outline.
  if (!m_dragging) {
    if (const int result = ResampleImage(m_thumbnail.get(), composite, 1)) return result;
  }
  const int left = (pictureWidth - width) / 2;
  const int top = (pictureHeight - height) / 2;
  m_thumbnailPlace = {left, top, left + width, top + height};
  CImNav whole(picture);
  CImNav to(picture, &m_thumbnailPlace);
  CImNav from(m_thumbnail.get());
  if (!whole.IsValid() || !to.IsValid() || !from.IsValid()) return kResultOutOfMemory;
  // Fill and copy cover the entire picture, which also wipes the outline of the previous move.
  whole.Fill(widget->GetColour());
  if (const int result = CopyImageNav(&to, &from)) return result;
  // Maps a canvas coordinate to the thumbnail in whole numbers: 400 on a 2000 wide canvas becomes
  // 40 on a 200 wide thumbnail. Taking 1 off left and top puts the line just outside the part;
  // right and bottom are exclusive and lie outside already.
  const auto place = [&](int v, int whole, int side) { return v * side / whole; };
  const tCRect r{left + place(m_previewRegion.left, canvas->GetWidth(), width) - 1,
                 top + place(m_previewRegion.top, canvas->GetHeight(), height) - 1,
                 left + place(m_previewRegion.right, canvas->GetWidth(), width),
                 top + place(m_previewRegion.bottom, canvas->GetHeight(), height)};
  DrawMarker(whole, {r.left, r.top, r.right + 1, r.top + 1});
  DrawMarker(whole, {r.left, r.top, r.left + 1, r.bottom + 1});
  DrawMarker(whole, {r.left, r.bottom, r.right + 1, r.bottom + 1});
  DrawMarker(whole, {r.right, r.top, r.right + 1, r.bottom + 1});
  return widget->RefreshEffects(1);
}
