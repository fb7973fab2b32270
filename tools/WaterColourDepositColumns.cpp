/*
 * Flattens a nib box's columns into parallel tables, one entry per canvas column, which each
 * Measure call refills and the deposit's row loops read.
 */
#include "tools/WaterColourDepositColumns.h"

#include <algorithm>
#include <span>

#include "framework/imaging/FixedPoint.h"
#include "framework/imaging/ImNav.h"
#include "tools/base/GrainSample.h"

void CDepositColumns::Measure(const SWetNibBox& g, const SNibPlace* places, const CImNav8* grain,
                              const tCRect& box, int step) {
  const bool scaled = g.O != g.N;
  // A reversed box gives no columns; cast without the max, its negative width would become a huge
  // count.
  const size_t count = static_cast<size_t>(std::max(0, box.right - box.left));
  m_maskIndex.clear();
  m_maskWeight.clear();
  m_grainLeft.clear();
  m_grainRight.clear();
  m_grainWeight.clear();
  for (const SNibPlace& p : std::span(places, count)) {
    m_maskIndex.push_back(scaled ? FixedIndex(p.fixed) : p.index);
    m_maskWeight.push_back(static_cast<int32_t>(FixedWeight(p.fixed)));
  }
  if (!grain) return;
  CGrainPhase phase(box.left, step, grain->GetWidth());
  for (int cx = box.left; cx < box.right; ++cx, phase.Advance()) {
    const int i0 = phase.Index();
    m_grainLeft.push_back(i0);
    // The grain repeats, so its last column blends toward column 0.
    m_grainRight.push_back(i0 == grain->GetWidth() - 1 ? 0 : i0 + 1);
    m_grainWeight.push_back(phase.Fraction());
  }
}
