/*
 * Draws a text into the widget's 8-bit mask, which is shown in the widget's colour. Nearly all
 * setters store their value, mostly in the renderer, and end in UpdateText, which redraws the
 * mask, turns it if needed and fits the widget to it. While the loading flag is set UpdateText
 * does nothing, so values can be stored without a redraw each time. The text and the list belong
 * to the widget unless they are pooled.
 */
#include "framework/widgets/TxWidget.h"

#include <new>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/text/Text.h"
#include "framework/text/TextList.h"

namespace {

// Light text: the integer mean of red, green and blue above 126.
int IsLight(uint32_t colour) {
  // The alpha byte is ignored. The division drops the remainder: a sum of 380 gives 126 and is not
  // light, 381 gives 127 and is.
  const uint32_t sum = ((colour >> 16) & 0xFF) + ((colour >> 8) & 0xFF) + (colour & 0xFF);
  return sum / 3 > 126;
}

}  // namespace

// Opaque black, set through the base class so that no text update runs during construction.
CTxWidget::CTxWidget() { CCoWidget::SetColour(0xFF000000, 0); }

CTxWidget::~CTxWidget() {
  ReleaseText();
  ReleaseList();
}

// A pooled text is only let go, not deleted. The pointer is cleared either way, so a second call
// does nothing.
void CTxWidget::ReleaseText() {
  if (m_text && !m_text->IsPooled()) delete m_text;
  m_text = nullptr;
}

void CTxWidget::ReleaseList() {
  if (m_list && !m_list->IsPooled()) delete m_list;
  m_list = nullptr;
}

int CTxWidget::ClearMask() {
  CImNav8 nav(m_mask);
  if (!nav.IsValid()) return kResultOutOfMemory;
  nav.Fill(0);
  return kResultSuccess;
}

// The mask is stored only once it has pixels, so a failure leaves m_mask null and the next call
// tries again. The 4 by 4 size is just a start.
int CTxWidget::EnsureMask() {
  if (m_mask) return kResultSuccess;
  CImage8* mask = new (std::nothrow) CImage8();
  if (!mask || mask->Resize(4, 4)) {
    delete mask;
    return kResultOutOfMemory;
  }
  m_mask = mask;
  return kResultSuccess;
}

// The value is stored before the update, and stays stored when the update fails or is skipped
// during loading.
template <class Store>
int CTxWidget::Change(Store store, int refit, int present) {
  store();
  return UpdateText(refit, present);
}

tCString CTxWidget::GetText() const { return m_text ? m_text->GetText() : tCString(); }

// The old text is gone before the new one is made, so running out of memory leaves the widget
// without a text. During loading the mask is still made, but not drawn.
int CTxWidget::SetText(const tCString& text, int refit, int present) {
  ReleaseText();
  m_text = new (std::nothrow) CText(text);
  if (!m_text) return kResultOutOfMemory;
  if (const int result = EnsureMask()) return result;
  return m_loading ? kResultSuccess : UpdateText(refit, present);
}

// The widget takes over a text that is not pooled and will delete it. Passing the current text
// again redraws it, and null leaves a cleared mask.
int CTxWidget::SetTextResource(CText* text, int refit, int present) {
  if (text != m_text) ReleaseText();
  m_text = text;
  if (const int result = EnsureMask()) return result;
  return UpdateText(refit, present);
}

// The list is taken over in the same way, but nothing is drawn until a text is selected. A null
// list is refused and the current one stays.
int CTxWidget::SetTextList(CTextList* list) {
  if (!list) return kResultBadParameter;
  if (list != m_list) ReleaseList();
  m_list = list;
  return kResultSuccess;
}

int CTxWidget::SelectText(int index, int refit, int present) {
  if (!m_list || index < 0 || index >= m_list->GetCount()) return kResultBadParameter;
  return SetText(m_list->Select(index), refit, present);
}

// Wraps round at the end: with three texts and index 2 current, next is 3 and the first text is
// selected. With fewer than two there is nothing to move on to.
int CTxWidget::NextText(int refit, int present) {
  if (!m_list || m_list->GetCount() < 2) return kResultBadParameter;
  const int next = m_list->GetCurrentIndex() + 1;
  return SelectText(next < m_list->GetCount() ? next : 0, refit, present);
}

int CTxWidget::GetTextIndex() const { return m_list ? m_list->GetCurrentIndex() : -1; }

int CTxWidget::SetFontName(const tCString& name, int refit, int present) {
  return Change([&] { m_renderer.SetFaceName(name); }, refit, present);
}

// Pixel size and point size exclude each other: setting one sets the other to 0, here and in
// SetPointSize.
int CTxWidget::SetPixelSize(int pixels, int refit, int present) {
  return Change(
      [&] {
        m_renderer.SetPixelSize(pixels);
        m_renderer.SetPointSize(0.0f);
      },
      refit, present);
}

int CTxWidget::SetPointSize(float points, int refit, int present) {
  return Change(
      [&] {
        m_renderer.SetPointSize(points);
        m_renderer.SetPixelSize(0);
      },
      refit, present);
}

int CTxWidget::SetJustification(int justification, int refit, int present) {
  return Change([&] { m_renderer.SetJustification(justification); }, refit, present);
}

int CTxWidget::SetStyle(int bold, int italic, int underline, int refit, int present) {
  return Change(
      [&] {
        m_renderer.SetBold(bold);
        m_renderer.SetItalic(italic);
        m_renderer.SetUnderline(underline);
      },
      refit, present);
}

int CTxWidget::SetBold(int bold, int refit, int present) {
  return Change([&] { m_renderer.SetBold(bold); }, refit, present);
}

int CTxWidget::SetItalic(int italic, int refit, int present) {
  return Change([&] { m_renderer.SetItalic(italic); }, refit, present);
}

int CTxWidget::SetUnderline(int underline, int refit, int present) {
  return Change([&] { m_renderer.SetUnderline(underline); }, refit, present);
}

int CTxWidget::SetWrap(int wrap, int refit, int present) {
  return Change([&] { m_renderer.SetWrap(wrap); }, refit, present);
}

// The renderer is not told of the orientation; UpdateText reads it to choose between drawing
// straight into the mask and DrawRotated.
int CTxWidget::SetOrientation(int orientation, int refit, int present) {
  return Change([&] { m_orientation = orientation; }, refit, present);
}

int CTxWidget::SetAdvanceScale(float scale, int refit, int present) {
  return Change([&] { m_renderer.SetAdvanceScale(scale); }, refit, present);
}

int CTxWidget::SetLineSpacing(float spacing, int refit, int present) {
  return Change([&] { m_renderer.SetLineSpacing(spacing); }, refit, present);
}

int CTxWidget::SetWidthScale(float scale, int refit, int present) {
  return Change([&] { m_renderer.SetWidthScale(scale); }, refit, present);
}

// The mask is redrawn as well, because the renderer draws according to whether the text is light.
int CTxWidget::SetColour(uint32_t colour, int present) {
  CCoWidget::SetColour(colour, 0);
  return UpdateText(1, present);
}

int CTxWidget::OnSizeChanged() {
  if (const int result = CMaskWidget::OnSizeChanged()) return result;
  return UpdateText(1, 0);
}

// The text drawn unturned into an image of the turned size, then turned
// into the mask.
int CTxWidget::DrawRotated() {
  // A quarter turn swaps the sides: for a mask of 40 by 100 the text is laid out in 100 by 40.
  const bool quarter = m_orientation != kOrientationUpsideDown;
  const int width = quarter ? m_mask->GetHeight() : m_mask->GetWidth();
  const int height = quarter ? m_mask->GetWidth() : m_mask->GetHeight();
  CImage8 upright;
  if (const int result = upright.Resize(width, height)) return result;
  if (const int result = m_renderer.DrawText(m_text->GetText(), &upright, m_fitToText))
    return result;
  // The size is read back because drawing with m_fitToText may change the image; the mask then
  // follows the size actually drawn.
  const int w = upright.GetWidth();
  const int h = upright.GetHeight();
  if (const int result = quarter ? m_mask->Resize(h, w) : m_mask->Resize(w, h)) return result;
  uint8_t* from = nullptr;
  uint8_t* to = nullptr;
  if (upright.LockAllPixels(&from) || m_mask->LockAllPixels(&to)) return kResultOutOfMemory;
  const int maskWidth = m_mask->GetWidth();
  const int maskHeight = m_mask->GetHeight();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int tx = 0;
      int ty = 0;
      // With an upright image of 100 by 40, the text's top left pixel goes to (0, 99) when it runs
      // up, to (99, 39) upside down and to (39, 0) when it runs down.
      if (m_orientation == kOrientationUp) {
        tx = y;
        ty = maskHeight - 1 - x;
      } else if (m_orientation == kOrientationUpsideDown) {
        tx = maskWidth - 1 - x;
        ty = maskHeight - 1 - y;
      } else {
        tx = maskWidth - 1 - y;
        ty = x;
      }
      // Rows are stepped by their byte length, which may be more than the width.
      to[ty * m_mask->GetRowBytes() + tx] = from[y * upright.GetRowBytes() + x];
    }
  }
  upright.UnlockAllPixels();
  m_mask->UnlockAllPixels();
  return kResultSuccess;
}

// The order matters: colour and lightness reach the renderer before it draws, and the fit compares
// the size the mask has after drawing.
int CTxWidget::UpdateText(int refit, int present) {
  if (m_loading) return kResultSuccess;
  // Without a text the mask the widget's size made shows nothing.
  if (!m_text) return m_mask ? ClearMask() : kResultSuccess;
  const uint32_t colour = GetColour();
  m_renderer.SetColour(colour);
  m_renderer.SetLightText(IsLight(colour));
  if (m_orientation == kOrientationNormal) {
    if (const int result = m_renderer.DrawText(m_text->GetText(), m_mask, m_fitToText))
      return result;
  } else if (m_mask && m_orientation >= kOrientationUp && m_orientation <= kOrientationDown) {
    if (const int result = DrawRotated()) return result;
  }
  if (!m_mask) return kResultSuccess;
  if (refit && m_fitToText) {
    // A mask that already matches the widget needs only its effects renewed. Sizing is left for a
    // real difference, so an update that comes from OnSizeChanged does not start another one once
    // the sizes agree.
    const bool sized = m_mask->GetWidth() == GetWidth() && m_mask->GetHeight() == GetHeight();
    if (const int result = sized ? RefreshEffects(present) : SizeToImage(present)) return result;
  }
  if (IsVisible()) Invalidate(0);
  if (present) Present();
  return kResultSuccess;
}
