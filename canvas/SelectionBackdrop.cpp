/*
 * Remakes the selection outline's bitmap when the backdrop is resized, blank and marked not valid
 * until BuildSelectionOutline fills it.
 */
#include "canvas/SelectionBackdrop.h"

#include <new>

#include "framework/base/Result.h"

CSelectionBackdrop::CSelectionBackdrop() = default;

CSelectionBackdrop::~CSelectionBackdrop() = default;

int CSelectionBackdrop::SetSize(float width, float height, int present) {
  const int result = CBackdrop::SetSize(width, height, present);
  m_outlineRect = tCRect();
  m_outlineValid = 0;
  // Measured after the base class has taken the size; 100 pixels need (100 + 31) / 32 = 4 words a
  // row.
  const int words = OutlineWords(GetWidth());
  const int rows = GetHeight();
  m_outlineBitmap.reset();
  if (words > 0 && rows > 0) {
    m_outlineBitmap.reset(new (std::nothrow) CImage(words, rows));
    if (!m_outlineBitmap || !m_outlineBitmap->HasPixels()) {
      m_outlineBitmap.reset();
      return result ? result : kResultOutOfMemory;
    }
    m_outlineBitmap->Clear();
  }
  return result;
}
