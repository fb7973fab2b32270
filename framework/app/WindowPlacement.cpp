/*
 * Sizes and positions a window on a monitor and sets the style bits that go with it. SetRect and
 * its callers measure against PositioningFrame, while ApplyPlacement takes its rectangle from
 * ComputePlacement, which also settles m_maximised. The stored m_width and m_height leave out the
 * frame; AdjustWindowRect adds it just before the move. The style is written first and Place comes
 * after it, because the move makes the system take up the new frame.
 */
#include <algorithm>

#include "framework/app/AppBase.h"
#include "framework/app/WindowBackdrop.h"
#include "framework/app/DesktopServices.h"
#include "framework/app/WinWindow.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "platform/Window.h"

namespace {

// Caption and sizing border off, everything else kept.
constexpr uint32_t kWithoutCaptionAndBorder = 0xFF3BFFFFu;

int Width(const tCRect& r) { return r.right - r.left; }
int Height(const tCRect& r) { return r.bottom - r.top; }
int Round(float value) { return RoundHalfEvenToInt(value); }

platform::WindowRect ToWindowRect(const tCRect& r) { return {r.left, r.top, r.right, r.bottom}; }

bool IsEmptyEither(const tCRect& r) { return Width(r) <= 0 || Height(r) <= 0; }

}  // namespace

// Asks by the main window, also when called on another one. Full screen means the whole monitor,
// otherwise the work area, which leaves out the taskbar.
tCRect CWinWindow::PositioningFrame() {
  tCRect frame;
  if (m_backdrop && m_backdrop->GetFullScreen())
    GetMonitorRect(frame, GetMainWindow());
  else
    GetWorkArea(frame, GetMainWindow());
  return frame;
}

bool CWinWindow::Place(const platform::WindowRect& outer, bool redraw, uint32_t extraFlags) {
  // Windows keeps the old frame after a style change until a SetWindowPos with this flag, so it
  // goes with every placement.
  uint32_t flags = platform::kPlaceFrameChanged | extraFlags;
  if (!redraw) flags |= platform::kPlaceNoRedraw;
  return platform::SetWindowPos(m_handle, outer, flags);
}

int CWinWindow::SizeAndCenter(int width, int height, bool redraw) {
  const tCRect frame = PositioningFrame();
  // A frame 1920 wide and a width of 800 give x = 960 - 400 = 560.
  return SetRect(Width(frame) / 2 - width / 2, Height(frame) / 2 - height / 2, width, height,
                 redraw);
}

int CWinWindow::SizeAndCenterRelative(float fw, float fh, bool redraw) {
  const tCRect frame = PositioningFrame();
  return SizeAndCenter(static_cast<int>(static_cast<float>(Width(frame)) * fw),
                       static_cast<int>(static_cast<float>(Height(frame)) * fh), redraw);
}

int CWinWindow::SetRect(int x, int y, int width, int height, bool redraw) {
  const tCRect frame = PositioningFrame();
  const int W = Width(frame);
  const int H = Height(frame);
  // A size of zero or less is refused before the stored size or the style changes.
  if (width <= 0 || height <= 0) return kResultFailure;
  width = std::min(width, W);
  height = std::min(height, H);
  m_width = width;
  m_height = height;
  const uint32_t style = platform::GetWindowStyle(m_handle);
  // A size that fills the frame, also after the cut above, drops the caption and ignores x and y.
  if (width == W && height == H) {
    platform::SetWindowStyle(m_handle, style & ~platform::kWindowStyleCaption);
    Place({0, 0, W, H}, redraw);
    return 0;
  }
  const bool titled = m_backdrop && m_backdrop->GetSystemFrame();
  const uint32_t frameStyle = titled ? kTitleFrame : 0;
  platform::SetWindowStyle(m_handle, titled ? style | kTitleFrame
                                            : style & ~platform::kWindowStyleCaption);
  // The rectangle passed in is the area inside the frame; the result is larger by the borders and
  // the caption that the style bits ask for.
  platform::WindowRect outer = platform::AdjustWindowRect({x, y, x + width, y + height},
                                                          frameStyle | (style & platform::kWindowStyleSizeBorder));
  const auto shift = [&outer](int dx, int dy) {
    outer = {outer.left + dx, outer.top + dy, outer.right + dx, outer.bottom + dy};
  };
  // Pushes the outer rectangle back inside the frame: with W 1000, an outer span of -8 to 408
  // becomes 0 to 416. Right and bottom come last, so they win when the rectangle is larger than
  // the frame.
  if (outer.left < 0) shift(-outer.left, 0);
  if (outer.top < 0) shift(0, -outer.top);
  if (outer.right > W) shift(W - outer.right, 0);
  if (outer.bottom > H) shift(0, H - outer.bottom);
  return Place(outer, redraw) ? 0 : kResultBadParameter;
}

int CWinWindow::SetRelativePosition(float fx, float fy, bool redraw) {
  if (fx < 0.0f || fx > 1.0f || fy < 0.0f || fy > 1.0f) return kResultBadParameter;
  const tCRect frame = PositioningFrame();
  return SetPosition(static_cast<int>(fx * static_cast<float>(Width(frame))),
                     static_cast<int>(fy * static_cast<float>(Height(frame))), redraw);
}

int CWinWindow::SetPosition(int x, int y, bool redraw) {
  // With kPlaceNoSize the system keeps the present size, so the empty rectangle only carries the
  // corner.
  return Place({x, y, x, y}, redraw, platform::kPlaceNoSize) ? 0 : kResultBadParameter;
}

int CWinWindow::Center(bool redraw) {
  const tCRect frame = PositioningFrame();
  return SetPosition((Width(frame) - m_width) / 2, (Height(frame) - m_height) / 2, redraw);
}

// Returns the rectangle without frame, in screen coordinates. Either centre flag drops the
// position altogether; an axis with neither a centre flag nor a position keeps the backdrop's
// present origin.
tCRect CWinWindow::ComputePlacement(int flags, float width, float height,
                                    const tCPointF* position) {
  m_maximised = flags & kPlaceMaximised;
  if (flags & (kPlaceCentreX | kPlaceCentreY)) position = nullptr;

  // The reference rectangle M.
  tCRect M;
  const int whole = m_maximised && m_fullMonitor;
  if (!position) {
    if (whole)
      GetMonitorRect(M, this);
    else
      GetWorkArea(M, this);
  } else {
    GetMonitorRectAt(M, Round(position->x), Round(position->y), whole);
    // When the point yields no usable rectangle, the main window's monitor stands in.
    if (IsEmptyEither(M)) {
      if (whole)
        GetMonitorRect(M, GetMainWindow());
      else
        GetWorkArea(M, GetMainWindow());
    }
  }
  const int MW = Width(M);
  const int MH = Height(M);

  tCRect result;
  if (m_maximised) {
    result = {0, 0, MW, MH};
  } else if (width <= -1.0f || height <= -1.0f) {
    if (MW < 1 && MH <= 0) {
      m_maximised = 1;
      return M;
    }
    result = {0, 0, std::min(m_width, MW), std::min(m_height, MH)};
  } else if (flags & kPlaceFractionSize) {
    // A fraction of 0.5 with MW 1920 gives 960; 1.5 is clamped to 1 and gives 1920.
    const float fw = std::clamp(width, 0.0f, 1.0f);
    const float fh = std::clamp(height, 0.0f, 1.0f);
    result = {0, 0, Round(fw * static_cast<float>(MW)), Round(fh * static_cast<float>(MH))};
  } else {
    result = {0, 0, std::min(Round(width), MW), std::min(Round(height), MH)};
  }
  // A size that fills M both ways counts as maximised even without the flag, and the position no
  // longer matters.
  if (m_maximised || (Width(result) >= MW && Height(result) >= MH)) {
    m_maximised = 1;
    return M;
  }

  tCPoint origin;
  if (m_backdrop) m_backdrop->LocalToScreenPoint(origin);
  const int w = Width(result);
  const int h = Height(result);
  int left = origin.x;
  int top = origin.y;
  // With M.left 1920, MW 1920 and w 800, centring gives 1920 + 960 - 400 = 2480. A fraction of
  // 0.25 gives 480 + 1920 = 2400, while a plain position is already a screen coordinate.
  if (flags & kPlaceCentreX)
    left = M.left + MW / 2 - w / 2;
  else if (position)
    left = (flags & kPlaceFractionPosition) ? Round(static_cast<float>(MW) * position->x) + M.left
                                            : Round(position->x);
  if (flags & kPlaceCentreY)
    top = M.top + MH / 2 - h / 2;
  else if (position)
    top = (flags & kPlaceFractionPosition) ? Round(static_cast<float>(MH) * position->y) + M.top
                                           : Round(position->y);
  return {left, top, left + w, top + h};
}

int CWinWindow::ApplyPlacement(int flags, float width, float height, const tCPointF* position,
                               bool redraw) {
  // This must run first, since it sets the m_maximised that picks the style below.
  const tCRect placed = ComputePlacement(flags, width, height, position);
  m_width = Width(placed);
  m_height = Height(placed);
  uint32_t style = platform::GetWindowStyle(m_handle);
  platform::WindowRect outer = ToWindowRect(placed);
  if (m_maximised) {
    platform::SetWindowStyle(m_handle,
                             (style & kWithoutCaptionAndBorder) | platform::kWindowStyleMaximized);
  } else {
    style &= ~platform::kWindowStyleMaximized;
    uint32_t frameStyle = 0;
    if (m_backdrop && m_backdrop->GetSystemFrame()) {
      style |= kTitleFrame;
      if (m_resizable) style |= platform::kWindowStyleSizeBorder;
      // This has to match the style bits just set; otherwise the area inside the frame would not
      // come out as m_width by m_height.
      frameStyle = m_resizable ? kSizingTitleFrame : kTitleFrame;
    } else {
      style &= kWithoutCaptionAndBorder;
    }
    platform::SetWindowStyle(m_handle, style);
    outer = platform::AdjustWindowRect(outer, frameStyle);
  }
  if (!Place(outer, redraw)) return kResultBadParameter;
  // The buffer follows only a move that succeeded.
  SetBufferSize(m_width, m_height);
  return 0;
}
