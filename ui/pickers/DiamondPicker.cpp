/*
 * Recolours the ring and diamond images and places the two markers for a colour. Painting changes
 * only the RGB of pixels whose alpha is not zero, so the shapes come from the masks put into the
 * images beforehand. SetColour moves the markers and stores the values but paints nothing; a new
 * hue reaches the diamond only through PaintDiamond. SetGreyed switches the look and repaints both
 * images, the diamond with the stored hue.
 */
#include "ui/pickers/DiamondPicker.h"

#include <cmath>

#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/MaskWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/kit/WidgetDecorations.h"
#include "ui/pickers/DiamondGeometry.h"
#include "ui/pickers/PickerColour.h"

namespace {

constexpr float kTwoPi = 6.2831853f;

// Every visible pixel of the widget's image (expanded first when it is
// held compressed) gets the colour the function gives for its position,
// its alpha kept. False when the image cannot be locked.
template <class Colour>
bool RecolourVisible(CImWidget* widget, Colour colour) {
  CImage* image = widget->GetImage();
  if (!image) return false;
  // The image is left expanded on return: PaintHueRing compresses it again, PaintDiamond does not.
  if (image->IsCompressed()) image->Decompress();
  CImNav nav(image);
  if (!nav.IsValid()) return false;
  for (int y = 0; y < nav.GetHeight(); ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < nav.GetWidth(); ++x) {
      if ((row[x] & 0xFF000000u) == 0) continue;
      row[x] = (row[x] & 0xFF000000u) | (colour(x, y, nav.GetWidth(), nav.GetHeight()) & 0xFFFFFFu);
    }
  }
  return true;
}

PixelARGB Greyed(int, int, int, int) { return CDiamondPicker::kGreyedRgb; }

// The triangle's middle radius on the ring, as a fraction of the size.
constexpr float kRingMiddle =
    CDiamondPicker::kRingInner + (CDiamondPicker::kRingOuter - CDiamondPicker::kRingInner) / 2.0f;

}  // namespace

// Taken from the root's size, not the diamond image's, so that painting and marker placement share
// one value: a 260 by 260 root gives 170 / 2 - 2 = 83.
float CDiamondPicker::HalfDiagonal() const {
  if (!m_root) return 0.0f;
  return DiamondHalfDiagonal(m_root->GetWidth(), m_root->GetHeight(), kDiamondFraction);
}

// SetColour drops a colour that arrives while the root is hidden, so showing the picker does not
// bring its markers up to date.
int CDiamondPicker::SetVisible(int visible, int present) {
  if (m_root) m_root->SetVisible(visible, present);
  return 0;
}

int CDiamondPicker::SetColour(float hue, float lightness, float saturation, int present) {
  if (!m_root || !m_root->IsVisible()) return 0;
  if (m_diamond && m_diamondMarker) {
    // In a 260 by 260 picker the diamond is 170 wide and starts at 45, so lightness 0.75 with
    // saturation 0.75 puts the 8-pixel marker's left at 84.5 + 41.5 + 45 - 4 = 167.
    const SDiamondOffset offset = DiamondOffsetOf(lightness, saturation, HalfDiagonal());
    const float cx = static_cast<float>(m_diamond->GetWidth() - 1) / 2.0f;
    const float cy = static_cast<float>(m_diamond->GetHeight() - 1) / 2.0f;
    const tCPoint at = m_diamond->GetTopLeft();
    const int left = RoundToInt(cx + offset.x) + at.x - m_diamondMarker->GetWidth() / 2;
    const int top = RoundToInt(cy + offset.y) + at.y - m_diamondMarker->GetHeight() / 2;
    m_diamondMarker->SetPosition(static_cast<float>(left), static_cast<float>(top), 0);
  }
  if (m_ringMarker) {
    const float height = static_cast<float>(m_root->GetHeight());
    // For a height of 260 this is 12.5 + 105 - 1 = 116.5, so the 26-pixel triangle centred there
    // reaches from about the ring's middle radius (105) to just inside the picker's edge (130).
    const float radius = height * (1.0f - kRingMiddle) / 4.0f + kRingMiddle * height / 2.0f - 1.0f;
    // The half turn undoes the 0.5 that RingHueAt adds: hue 0.25 gives sine -1 and cosine 0, the
    // left side.
    const float angle = (hue + 0.5f) * kTwoPi;
    m_ringMarker->SetRotation(1.0f - hue, 0, 0, 0);
    m_ringMarker->SetCentre(
        {static_cast<float>(m_root->GetWidth()) * 0.5f + std::sin(angle) * radius,
         height * 0.5f + std::cos(angle) * radius},
        1, 0);
  }
  if (present) m_root->Present();
  m_hue = hue;
  m_lightness = lightness;
  m_saturation = saturation;
  return 0;
}

int CDiamondPicker::PaintHueRing(int repaint) {
  if (!m_hueRing) return 0;
  const bool painted =
      m_greyed ? RecolourVisible(m_hueRing, Greyed)
               : RecolourVisible(m_hueRing, [](int x, int y, int width, int height) {
                   const float dx = static_cast<float>(x) - static_cast<float>(width - 1) / 2.0f;
                   const float dy = static_cast<float>(y) - static_cast<float>(height - 1) / 2.0f;
                   return ColourFromHls(RingHueAt(dx, dy), 0.5f, 1.0f);
                 });
  if (!painted) return kResultCreateFailed;
  m_hueRing->GetImage()->Compress();
  m_hueRing->Invalidate(repaint);
  return 0;
}

int CDiamondPicker::PaintDiamond(float hue, int repaint) {
  if (!m_diamond) return 0;
  if (m_greyed) {
    RecolourVisible(m_diamond, Greyed);
  } else {
    const float halfDiagonal = HalfDiagonal();
    // A diamond without room shows nothing of the colour.
    if (!m_root || !(halfDiagonal > 0.0f)) return 0;
    RecolourVisible(m_diamond, [hue, halfDiagonal](int x, int y, int width, int height) {
      const float dx = static_cast<float>(x) - static_cast<float>(width - 1) / 2.0f;
      const float dy = static_cast<float>(y) - static_cast<float>(height - 1) / 2.0f;
      const SLightnessSaturation values = DiamondValuesAt(dx, dy, halfDiagonal);
      return ColourFromHls(hue, values.lightness, values.saturation);
    });
  }
  m_diamond->Invalidate(repaint);
  return 0;
}

int CDiamondPicker::SetGreyed(int greyed, int repaint) {
  // Any non-zero value counts as 1, so a repeated call with a different one repaints nothing.
  greyed = greyed ? 1 : 0;
  if (greyed == m_greyed) return 0;
  // Must be set before the painting below, as both paint methods choose their colours by it.
  m_greyed = greyed;
  if (m_ringMarker) m_ringMarker->SetVisible(!greyed, 0);
  if (m_diamondMarker) m_diamondMarker->SetVisible(!greyed, 0);
  if (m_overlay) m_overlay->SetVisible(greyed, 0);
  PaintHueRing(0);
  return PaintDiamond(m_hue, repaint);
}

int CDiamondPicker::BuildRingMask(CImageBase* image, float outer, float inner) {
  return MakeRingMask(image, outer, inner);
}
