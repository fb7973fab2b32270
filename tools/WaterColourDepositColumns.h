#pragma once
#include <cstdint>
#include <vector>

#include "framework/base/Geometry.h"
#include "tools/WaterColourDepositLanes.h"
#include "tools/WetNibBox.h"

class CImNav8;

// The box's columns for the passes' lanes, from CWetNibPlaces' places,
// and where grain is given its columns and weights as SampleGrain reads
// them: worked out once per segment instead of once per cell, into tables
// that keep their room from one segment to the next.
class CDepositColumns {
 public:
  void Measure(const SWetNibBox& g, const SNibPlace* places, const CImNav8* grain,
               const tCRect& box, int step);

  SWetDepositColumns Lanes() const {
    return {m_maskIndex.data(), m_maskWeight.data(), m_grainLeft.data(), m_grainRight.data(),
            m_grainWeight.data()};
  }

 private:
  std::vector<int32_t> m_maskIndex, m_maskWeight, m_grainLeft, m_grainRight, m_grainWeight;
};
