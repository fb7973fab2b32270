#include "framework/base/CmdTarget.h"
#include "framework/widgets/CoWidget.h"
#include "ui/pods/PodKinds.h"
#include "ui/pods/PodMessages.h"

namespace {

// The water multiplies what lies under it.
constexpr int kMultiplyBlend = 5;

// Floor division, also of negative numerators.
int FloorDivide(int numerator, int denominator) {
  const int quotient = numerator / denominator;
  return quotient * denominator > numerator ? quotient - 1 : quotient;
}

}  // namespace

int CTN3GlassPod::Setup(int, int) {
  m_water = Child(kWaterId);
  if (auto* water = dynamic_cast<CCoWidget*>(m_water)) water->SetBlendMode(kMultiplyBlend, 0);
  return SetWaterColour(-1, 0, 1);
}

int CTN3GlassPod::TintChannel(int water, int paint) {
  return water + FloorDivide((paint - water + 1) * kTintWeight, 256);
}

int CTN3GlassPod::SetWaterColour(int64_t colour, int updateNow, int set) {
  auto* water = dynamic_cast<CCoWidget*>(m_water);
  if (!water) return 0;
  uint32_t paint = static_cast<uint32_t>(colour);
  if (paint < 0x01000000u) {
    paint = 0xFF6060FFu;
    QueryBackbone(pod_message::kCurrentColour, this, PayloadOf(&paint));
  }
  if (set) return water->SetColour(paint | 0xFF000000u, updateNow);
  const uint32_t old = water->GetColour();
  uint32_t mixed = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int channel = TintChannel(static_cast<int>((old >> shift) & 0xFF),
                                    static_cast<int>((paint >> shift) & 0xFF));
    mixed |= static_cast<uint32_t>(channel & 0xFF) << shift;
  }
  return water->SetColour(mixed, updateNow);
}
