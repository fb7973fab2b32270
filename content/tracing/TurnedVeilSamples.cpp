/*
 * Keeps the sample buffer and the row states matched to one view: Use readies them before a draw,
 * Row fills them, Forget frees them.
 */
#include "content/tracing/TurnedVeilSamples.h"

#include <new>

bool CTurnedVeilSamples::Use(const STurnedVeilView& view) {
  std::lock_guard lock(m_mutex);
  if (m_held && view == m_view) return true;
  // Cleared first, so that a failure below cannot leave old rows passing for the new view's.
  m_held = false;
  if (view.windowWidth <= 0 || view.windowHeight <= 0) return false;
  const size_t rows = static_cast<size_t>(view.windowHeight);
  const size_t pixels = static_cast<size_t>(view.windowWidth) * rows;
  try {
    if (!m_rows || view.windowHeight != m_view.windowHeight) m_rows.reset(new SRow[rows]);
    m_samples.resize(pixels);
  } catch (const std::bad_alloc&) {
    Release();
    return false;
  }
  for (size_t y = 0; y < rows; ++y) m_rows[y].state.store(kEmpty, std::memory_order_relaxed);
  m_view = view;
  m_held = true;
  return true;
}

void CTurnedVeilSamples::Forget() {
  std::lock_guard lock(m_mutex);
  Release();
}

void CTurnedVeilSamples::Release() {
  m_held = false;
  m_rows.reset();
  m_view = {};
  // clear() would keep the capacity; the swap frees it with the temporary.
  std::vector<PixelARGB>().swap(m_samples);
}
