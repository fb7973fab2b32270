#include "framework/base/CmdTarget.h"
#include "framework/widgets/CoWidget.h"
#include "ui/pods/PodKinds.h"
#include "ui/pods/PodMessages.h"

namespace {

// The water multiplies what lies under it.
constexpr int kMultiplyBlend = 5;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr uint32_t kAlpha = 0xFF000000u;

}  // namespace

int CTN3GlassPod::Setup(int, int) {
  m_water = Child(kWaterId);
  if (auto* water = dynamic_cast<CCoWidget*>(m_water)) water->SetBlendMode(kMultiplyBlend, 0);
  return TintGlass(kOpaqueWhite, 0, 1);
}

// The source's alpha weighs it over the glass, red and blue as one pair of
// the word and green beside the glass's alpha, as the pixel blends do.
uint32_t CTN3GlassPod::WashOver(uint32_t source, uint32_t glass) {
  const uint32_t a = source >> 24;
  if (a == 0) return glass;
  if (a == 0xFF) return (source & 0x00FFFFFFu) | (glass & kAlpha);
  const uint32_t redBlue =
      (((((source & 0x00FF00FFu) + 0x00010001u - (glass & 0x00FF00FFu)) * a) >> 8) +
       (glass & 0x00FF00FFu)) &
      0x00FF00FFu;
  const uint32_t sourceGreen = (source >> 8) & 0xFFu;
  const uint32_t glassGreen = (glass >> 8) & 0xFFu;
  const uint32_t greenAlpha =
      ((sourceGreen + 1 - glassGreen) * a + (glass & 0xFF00FF00u)) & 0xFF00FF00u;
  return redBlue | greenAlpha;
}

int CTN3GlassPod::TintGlass(uint32_t colour, int repaint, int exact) {
  auto* glass = dynamic_cast<CCoWidget*>(m_water);
  if (!glass) return 0;
  if ((colour & kAlpha) == 0) QueryBackbone(pod_message::kCurrentColour, this, PayloadOf(&colour));
  if (!exact) colour = WashOver((colour & 0x00FFFFFFu) | (kTintWeight << 24), glass->GetColour());
  glass->SetColour(colour | kAlpha, repaint);
  return 0;
}
