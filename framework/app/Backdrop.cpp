/*
 * Keeps a window's offscreen image at the client size, filled with the background colour, and
 * passes painting and placing on to the window when one is set. The input dispatchers here share
 * one helper that reports no taker, and derived backdrops override them. Apart from the objects, a
 * static list serves as the stack of modal backdrops, whose last entry is the top one.
 */
#include "framework/app/Backdrop.h"

#include <algorithm>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/app/WindowBase.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"

namespace {

tCArray<CBackdrop*>& ModalBackdrops() {
  static tCArray<CBackdrop*> backdrops;
  return backdrops;
}

// The caller may pass null for taken; otherwise it is cleared, so that no widget from an earlier
// event is left in it.
int Nothing(CWidget** taken) {
  if (taken) *taken = nullptr;
  return 0;
}

}  // namespace

CBackdrop::CBackdrop() = default;

// Leaves the modal list first, so that GetTopBackdrop cannot hand out a destroyed backdrop. For
// one that was never pushed this does nothing.
CBackdrop::~CBackdrop() {
  PopModalBackdrop(this);
  delete m_image;
}

int CBackdrop::SetSize(int width, int height, int repaint) {
  if (!m_image) {
    m_image = new (std::nothrow) CImage();
    if (!m_image) return kResultOutOfMemory;
  }
  if (width < 0 || height < 0) return kResultBadParameter;
  // On failure m_width and m_height keep their old values, since they are stored only after the
  // resize.
  if (const int result = m_image->Resize(width, height)) return result;
  uint8_t* pixels = nullptr;
  if (width && height && !m_image->LockAllPixels(&pixels)) {
    const int pitch = m_image->GetPitchElements();
    for (int y = 0; y < height; ++y) {
      // The pitch counts 32-bit elements, not bytes, so the cast comes before the row offset is
      // added. Rows may be longer than width; only the visible part is filled.
      uint32_t* row = reinterpret_cast<uint32_t*>(pixels) + static_cast<size_t>(y) * pitch;
      std::fill_n(row, width, m_background);
    }
    m_image->UnlockAllPixels();
  }
  m_width = static_cast<float>(width);
  m_height = static_cast<float>(height);
  if (repaint && m_window) m_window->Invalidate();
  return 0;
}

void CBackdrop::Present() {
  if (m_window) m_window->PresentImage();
}

void CBackdrop::SetTitleBar(int on, int redraw) {
  if (on == m_titleBar) return;
  m_titleBar = on;
  // Without a window the new state is only stored.
  if (!m_window) return;
  const tCPoint origin = LocalToRootPoint({0, 0});
  m_window->SetRect(origin.x, origin.y, static_cast<int>(m_width), static_cast<int>(m_height),
                    redraw != 0);
}

void CBackdrop::ShowCursorWidget() {
  if (CAppBase* app = GetApp()) app->ShowSystemCursor();
}

void CBackdrop::HideCursorWidget() {
  if (CAppBase* app = GetApp()) app->HideSystemCursor();
}

int CBackdrop::IsCursorWidgetVisible() { return 0; }

int CBackdrop::DispatchTick(CWidget** taken) { return Nothing(taken); }
int CBackdrop::DispatchKeyDown(int, CWidget** taken) { return Nothing(taken); }
int CBackdrop::DispatchKeyUp(int, CWidget** taken) { return Nothing(taken); }
int CBackdrop::DispatchTimer(int, CWidget** taken) { return Nothing(taken); }
int CBackdrop::DispatchMouseMove(tCPoint, CWidget** taken) { return Nothing(taken); }
int CBackdrop::DispatchLeftDown(tCPoint, CWidget** taken) { return Nothing(taken); }
int CBackdrop::DispatchLeftUp(tCPoint, CWidget** taken) { return Nothing(taken); }
int CBackdrop::DispatchMiddleDown(tCPoint, CWidget** taken) { return Nothing(taken); }
int CBackdrop::DispatchMiddleUp(tCPoint, CWidget** taken) { return Nothing(taken); }
int CBackdrop::DispatchRightDown(tCPoint, CWidget** taken) { return Nothing(taken); }
int CBackdrop::DispatchRightUp(tCPoint, CWidget** taken) { return Nothing(taken); }
int CBackdrop::DispatchWheel(tCPoint, const tCPoint*, CWidget** taken) { return Nothing(taken); }
int CBackdrop::DispatchDrop(tCPoint, const float*, int, CWidget** taken) {
  return Nothing(taken);
}

void PushModalBackdrop(CBackdrop* backdrop) { ModalBackdrops().Add(backdrop); }

void PopModalBackdrop(CBackdrop* backdrop) {
  tCArray<CBackdrop*>& backdrops = ModalBackdrops();
  // Searching from the end takes out the latest push when a backdrop was pushed twice, and leaves
  // the earlier entry in its place.
  for (int i = backdrops.GetCount() - 1; i >= 0; --i) {
    if (backdrops[i] != backdrop) continue;
    backdrops.RemoveAt(i, 1);
    return;
  }
}

CBackdrop* GetTopBackdrop() {
  tCArray<CBackdrop*>& backdrops = ModalBackdrops();
  const int count = backdrops.GetCount();
  return count ? backdrops[count - 1] : nullptr;
}
