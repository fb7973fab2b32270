// A gauge of the spray variant panel: its face coloured by the cell's
// value, and the vertical drag that changes it.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/ImWidget.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/kit/OwnImage.h"
#include "ui/panes/SprayVariantPanel.h"

namespace {

using Panel = CTN3SprayVariantPanel;

// A face's user value that says its picture has the disc shape.
constexpr unsigned kShapedFace = 0;

// Opaque inside the largest circle the image holds, with a one-pixel soft
// edge, transparent outside.
int MakeDisc(CImage* image) {
  uint8_t* pixels = nullptr;
  if (image->LockAllPixels(&pixels) || !pixels) return kResultOutOfMemory;
  const float radius = static_cast<float>(std::min(image->GetWidth(), image->GetHeight())) / 2.0f;
  for (int y = 0; y < image->GetHeight(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(pixels + y * image->GetRowBytes());
    for (int x = 0; x < image->GetWidth(); ++x) {
      const float dx = static_cast<float>(x) + 0.5f - static_cast<float>(image->GetWidth()) / 2.0f;
      const float dy = static_cast<float>(y) + 0.5f - static_cast<float>(image->GetHeight()) / 2.0f;
      // Distances run from pixel centres, hence the half added above. In a 20 by 20 image the
      // radius is 10: a pixel 9.5 from the middle gets 0.5 and so alpha 128, one at 9 or nearer
      // gets 255, and one at 10 or beyond gets 0.
      const float inside = std::clamp(radius - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      row[x] = static_cast<uint32_t>(std::lround(inside * 255.0f)) << 24 | 0x00FFFFFFu;
    }
  }
  image->UnlockAllPixels();
  return 0;
}

int Channel(uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

// The pointer in the gauge's coordinates.
tCPoint PointerIn(CWidget* widget) {
  tCPoint point(0, 0);
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  widget->RootToLocalPoint(point);
  return point;
}

// State of one drag, kept on TrackDrag's stack and handed to DragStep as an integer. The press
// point stays fixed for the dead zone test, while the previous point follows the pointer.
struct SDrag {
  Panel::CPipControl* control;
  Panel* panel;
  tCPoint press;
  tCPoint previous;
  bool started;
};

int DragStep(intptr_t data, CWidget* widget) {
  auto& drag = *reinterpret_cast<SDrag*>(data);
  const tCPoint now = PointerIn(widget);
  if (now.x == drag.previous.x && now.y == drag.previous.y) return 0;
  if (!drag.started) {
    const float dx = static_cast<float>(now.x - drag.press.x);
    const float dy = static_cast<float>(now.y - drag.press.y);
    // The previous point is not moved while the pointer is inside the dead zone, so the first step
    // outside it applies the whole distance from the press.
    if (std::sqrt(dx * dx + dy * dy) <= static_cast<float>(Panel::kDragDeadZone)) return 0;
    drag.started = true;
  }
  // Screen y grows downwards, so moving up raises the value. Each step starts from the value
  // queried now, not from the one at the press, so after reaching a limit the drag works again as
  // soon as the pointer turns back.
  const float value = drag.panel->QueryValue(drag.control->row, drag.control->column) -
                      static_cast<float>(now.y - drag.previous.y) * Panel::kDragStep;
  const float clamped = std::clamp(value, -1.0f, 1.0f);
  drag.panel->SendValue(drag.control->row, drag.control->column, clamped, 1);
  // The tool's announcement comes back as the panel's own: it is shown
  // here.
  drag.panel->ShowValue(clamped, drag.control->row, drag.control->column);
  drag.previous = now;
  return 0;
}

}  // namespace

// The size of the value sets the filled share of the circle and its sign picks the pair of
// colours. Both 0.25 and -0.25 fill the quarter from 12 to 3 o'clock.
uint32_t Panel::CPipControl::SectorColour(float value, int x, int y, int width, int height) {
  const float v = std::clamp(value, -1.0f, 1.0f);
  const uint32_t filled = v > 0.0f ? kPositiveFilled : kNegativeFilled;
  const uint32_t rest = v > 0.0f ? kPositiveRest : kNegativeRest;
  const float f = std::fabs(v);
  // A full circle is settled here because its edge would fall on 12 o'clock, where the share jumps
  // from 1 to 0, and show there as a seam.
  if (f >= 1.0f) return filled;
  const float dx = static_cast<float>(width) / 2.0f - static_cast<float>(x);
  const float dy = static_cast<float>(height) / 2.0f - static_cast<float>(y);
  const float d = std::sqrt(dx * dx + dy * dy);
  // The share of the turn clockwise from 12 o'clock.
  const float m = std::atan2(dx, -dy) / (2.0f * std::numbers::pi_v<float>) + 0.5f;
  const float r = static_cast<float>(std::min(width, height)) / 2.0f - 2.0f;
  // Half the width of the edge between the colours, as a share of the turn. It shrinks from nearly
  // 0.008 near the middle to about 0.003 at the rim. At the exact centre it is 0, so one of the
  // next two tests returns before anything is divided by it.
  const float e = d == 0.0f ? 0.0f : 0.008f / std::exp(d / r);
  if (m <= f - e) return filled;
  if (m >= f + e) return rest;
  const int k = (static_cast<int>(std::lround(255.0f * (f + e - m) / (2.0f * e))) * 0x810101) >> 23;
  uint32_t out = 0;
  for (int shift : {24, 16, 8, 0}) {
    const int from = Channel(rest, shift);
    const int change = (Channel(filled, shift) - from) * k / 256;
    out |= static_cast<uint32_t>(from + change) << shift;
  }
  return out;
}

// Darkens each channel by the shading, then pulls it towards the plain shading as the colour's
// alpha falls. Channel 200 with shading 128 gives 100; at alpha 128 it becomes 128 + ((100 - 128)
// * 128 >> 8) = 114.
uint32_t Panel::CPipControl::Shade(uint32_t colour, int shading) {
  const int alpha = Channel(colour, 24);
  uint32_t out = colour & 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    int channel = (Channel(colour, shift) * shading) >> 8;
    if (alpha < 255) channel = shading + (((channel - shading) * alpha) >> 8);
    out |= static_cast<uint32_t>(std::clamp(channel, 0, 255)) << shift;
  }
  return out;
}

int Panel::CPipControl::HideGauge() {
  if (CWidget* face = m_widget ? m_widget->FindChildById(kFaceId) : nullptr) face->SetVisible(0, 0);
  return 0;
}

int Panel::CPipControl::PaintGauge(float value) {
  auto* face = dynamic_cast<CImWidget*>(m_widget ? m_widget->FindChildById(kFaceId) : nullptr);
  if (!face) return 0;
  // Written as a negated comparison so that a NaN, which fails every comparison, also hides the
  // face.
  if (!(std::fabs(value) >= kSmallestShown)) {
    face->SetVisible(0, 0);
    return 0;
  }
  face->SetVisible(1, 0);
  CImage* image = face->GetUserValue(kShapedFace) ? face->GetImage() : nullptr;
  if (!image) {
    // The face's own picture: a disc, its alpha the shape.
    image = EnsureOwnImage(face);
    // The mark is set only after the disc was drawn, so a failed attempt is repeated at the next
    // paint.
    if (image && !MakeDisc(image)) face->SetUserValue(kShapedFace, 1);
  }
  auto* owner = dynamic_cast<Panel*>(GetOwner());
  CImage8* shading = owner ? owner->m_shading : nullptr;
  // The loop below uses the same x and y in both images, so their sizes have to match.
  if (!image || !shading || image->GetWidth() != shading->GetWidth() ||
      image->GetHeight() != shading->GetHeight())
    return 0;
  uint8_t* pixels = nullptr;
  uint8_t* shades = nullptr;
  if (image->LockAllPixels(&pixels) || !pixels) return 0;
  if (shading->LockAllPixels(&shades) || !shades) {
    image->UnlockAllPixels();
    return 0;
  }
  const int width = image->GetWidth();
  const int height = image->GetHeight();
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(pixels + y * image->GetRowBytes());
    const uint8_t* shadeRow = shades + y * shading->GetRowBytes();
    for (int x = 0; x < width; ++x) {
      const uint32_t shaded = Shade(SectorColour(value, x, y, width, height), shadeRow[x]);
      // Only the colour is replaced. The alpha written by MakeDisc stays, so repainting does not
      // change the shape.
      row[x] = (row[x] & 0xFF000000u) | (shaded & 0x00FFFFFFu);
    }
  }
  shading->UnlockAllPixels();
  image->UnlockAllPixels();
  face->Invalidate(0);
  return 0;
}

int Panel::CPipControl::TrackDrag(tCPoint press) {
  auto* panel = dynamic_cast<Panel*>(GetOwner());
  if (!panel || !m_widget) return 0;
  // This record lives in the current stack frame, so the address passed on is valid only until
  // this method returns.
  SDrag drag{this, panel, press, press, false};
  CModalPointerLoop::Run(m_widget, CModalPointerLoop::kLeftButton, DragStep,
                         reinterpret_cast<intptr_t>(&drag));
  return 0;
}
