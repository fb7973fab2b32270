/*
 * Keeps an area as a list of rectangles that do not overlap, with the union of that list as its
 * bounds. Adding stores only the parts of a rectangle that lie outside the list; subtracting
 * replaces listed rectangles by what is left of them around the cut. Both can stop halfway when
 * memory runs out, and the bounds are then rebuilt from the list. Several methods take empty
 * bounds to mean an empty list, so the two must change together.
 */
#include "framework/imaging/Region.h"

#include <utility>

#include "framework/imaging/RectHelpers.h"

CRegion::CRegion(const tCRect& rect) { AddRect(rect); }

CRegion::CRegion(const CRegion& other) {
  if (m_rects.Copy(other.m_rects) == kResultSuccess) m_bounds = other.m_bounds;
}

void CRegion::Clear() {
  m_bounds = tCRect();
  m_rects.RemoveAll();
}

int CRegion::AddRect(const tCRect& rect) {
  if (RectIsEmpty(rect)) return kResultSuccess;
  int result = kResultSuccess;
  if (RectIsEmpty(m_bounds)) {
    m_bounds = rect;
    result = m_rects.Add(rect);
  } else {
    m_bounds = m_bounds.Union(rect);
    result = m_rects.GetCount() == 0 ? m_rects.Add(rect) : AddPiecesAround(rect);
  }
  // The bounds were widened before the list grew, so after a failure they may span a rectangle
  // that was not stored.
  if (result != kResultSuccess) UpdateBounds();
  return result;
}

int CRegion::AddPiecesAround(const tCRect& r) {
  bool overlaps = false;
  for (int i = 0; i < m_rects.GetCount();) {
    const tCRect& listed = m_rects[i];
    // Nothing has been removed when this returns: a rectangle that r covers would also lie inside
    // this one, and listed rectangles do not overlap.
    if (RectCovers(listed, r)) return kResultSuccess;
    if (RectCovers(r, listed)) {
      m_rects.RemoveAt(i, 1);
      continue;
    }
    if (!overlaps) overlaps = RectsOverlap(r, listed);
    ++i;
  }
  if (!overlaps) return m_rects.Add(r);

  // Each listed rectangle cuts the pieces still to add: a piece it covers
  // goes, the others keep their first part in place and queue the rest.
  tCArray<tCRect> pieces;
  // With (0, 0, 10, 10) listed, adding (5, 0, 15, 10) leaves the single piece (10, 0, 15, 10) to
  // append.
  if (pieces.Add(r) != kResultSuccess) return kResultOutOfMemory;
  for (int l = 0; l < m_rects.GetCount() && pieces.GetCount() > 0; ++l) {
    const tCRect listed = m_rects[l];
    tCArray<tCRect> kept, queued;
    for (int p = 0; p < pieces.GetCount(); ++p) {
      tCRect parts[4];
      const int count = ::SubtractRect(pieces[p], listed, parts);
      if (count == 0) continue;
      if (kept.Add(parts[0]) != kResultSuccess) return kResultOutOfMemory;
      for (int k = 1; k < count; ++k) {
        if (queued.Add(parts[k]) != kResultSuccess) return kResultOutOfMemory;
      }
    }
    if (kept.Append(queued) != kResultSuccess) return kResultOutOfMemory;
    pieces = std::move(kept);
  }
  return m_rects.Append(pieces);
}

int CRegion::AddRegion(const CRegion& other) {
  // The own rectangles are covered already.
  if (&other == this) return kResultSuccess;
  for (int i = 0; i < other.m_rects.GetCount(); ++i) {
    if (const int result = AddRect(other.m_rects[i]); result != kResultSuccess) return result;
  }
  return kResultSuccess;
}

int CRegion::CutAway(const tCRect& cut, bool* changed) {
  bool overlaps = false;
  for (int i = 0; i < m_rects.GetCount();) {
    if (RectCovers(cut, m_rects[i])) {
      m_rects.RemoveAt(i, 1);
      *changed = true;
      continue;
    }
    if (!overlaps) overlaps = RectsOverlap(cut, m_rects[i]);
    ++i;
  }
  if (!overlaps) return kResultSuccess;
  *changed = true;
  // The count is fixed before the loop because parts appended below already lie outside the cut.
  // Taking (4, 4, 6, 6) from (0, 0, 10, 10) gives four parts: one takes the old slot, three go to
  // the end.
  const int remaining = m_rects.GetCount();
  for (int i = 0; i < remaining; ++i) {
    tCRect parts[4];
    const int count = ::SubtractRect(m_rects[i], cut, parts);
    // Never 0: the rectangles the cut covers are gone.
    m_rects[i] = parts[0];
    for (int k = 1; k < count; ++k) {
      if (m_rects.Add(parts[k]) != kResultSuccess) return kResultOutOfMemory;
    }
  }
  return kResultSuccess;
}

int CRegion::SubtractRect(const tCRect& rect) {
  if (RectIsEmpty(rect) || RectIsEmpty(m_bounds) || m_rects.GetCount() == 0) {
    return kResultSuccess;
  }
  bool changed = false;
  const int result = CutAway(rect, &changed);
  // CutAway sets changed before it can fail, so a cut that stops halfway also gets fresh bounds.
  if (changed) UpdateBounds();
  return result;
}

int CRegion::SubtractRegion(const CRegion& other) {
  // Taking a region from itself leaves nothing; walking the list being cut
  // would skip rectangles.
  if (&other == this) {
    Clear();
    return kResultSuccess;
  }
  int result = kResultSuccess;
  for (int i = 0; i < other.m_rects.GetCount() && result == kResultSuccess; ++i) {
    bool changed = false;
    result = CutAway(other.m_rects[i], &changed);
  }
  UpdateBounds();
  return result;
}

int CRegion::IntersectRect(const tCRect& rect) {
  // Nothing lies inside an empty rectangle.
  if (RectIsEmpty(rect)) {
    Clear();
    return 0;
  }
  if (RectIsEmpty(m_bounds)) return 0;
  for (int i = 0; i < m_rects.GetCount();) {
    if (!RectCovers(rect, m_rects[i])) {
      const tCRect clipped = IntersectRects(m_rects[i], rect);
      if (RectIsEmptyOrInverted(clipped)) {
        m_rects.RemoveAt(i, 1);
        continue;
      }
      m_rects[i] = clipped;
    }
    ++i;
  }
  // Clipping the old bounds would not do: with (0, 0, 2, 2) and (8, 8, 10, 10) clipped to (0, 0,
  // 5, 5), the second goes and the bounds must be (0, 0, 2, 2).
  UpdateBounds();
  return m_rects.GetCount() > 0 ? 1 : 0;
}

void CRegion::Offset(tCPoint d) {
  // Moving an empty region would take its bounds away from (0, 0, 0, 0).
  if (m_rects.GetCount() == 0) return;
  m_bounds = m_bounds + d;
  for (int i = 0; i < m_rects.GetCount(); ++i) m_rects[i] = m_rects[i] + d;
}

void CRegion::UpdateBounds() {
  if (m_rects.GetCount() == 0) {
    m_bounds = tCRect();
    return;
  }
  m_bounds = m_rects[0];
  for (int i = 1; i < m_rects.GetCount(); ++i) m_bounds = m_bounds.Union(m_rects[i]);
}

int CRegion::GetRects(tCArray<tCRect>& out) const { return out.Copy(m_rects); }
