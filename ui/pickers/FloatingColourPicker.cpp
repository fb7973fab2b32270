/*
 * Draws a hue ring, a lightness and saturation diamond and their two markers, and lets one held
 * drag choose a colour from them. Build finds the child widgets and makes the pictures, Refresh
 * loads the start colour, and OnOpened runs the drag in a modal loop that feeds TrackPoint through
 * FollowPointer. TrackPoint updates m_hue, m_lightness and m_saturation, from which PaintDiamond
 * and PlaceMarkers redraw. The new swatch holds the colour that OnClosing sends, so each change of
 * the values has to reach it too. Build has to come first, since the later steps use the widgets
 * and shapes it sets up.
 */
#include "ui/pickers/FloatingColourPicker.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/app/WindowBase.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/WidgetWatch.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/kit/BevelEffects.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/kit/WidgetDecorations.h"
#include "ui/manager/UIManager.h"
#include "ui/pickers/DiamondPicker.h"
#include "ui/pickers/FloatingColourGeometry.h"
#include "ui/pickers/PickerColour.h"
#include "ui/pickers/PickerShapes.h"

namespace {

// The ring's band, and the gap at its bottom where the swatches sit (half
// its width, in turns).
constexpr float kRingOuterRadius = 119.5f;
constexpr float kRingInnerRadius = 94.0f;
// Narrower than the 0.1 turn at which the hues begin, so the band beside the gap shows wrapped
// hues: at 0.08 turns the hue is (0.08 - 0.1) / 0.8 = -0.025, which wraps to 0.975.
constexpr float kGapHalfTurns = 0.075f;
constexpr float kTwoPi = 6.2831853f;
// The ring's light from above: its own shape lifted by this many rows.
constexpr float kRingLiftRows = 15.0f;
constexpr int kMarkerSize = 8;
constexpr int kWedgeWidth = 31;
constexpr int kWedgeHeight = 27;
constexpr float kWedgeDisc = 65.0f;
// The square the turned wedge is drawn into: its diagonal and a pixel.
constexpr int kWedgeSide = 43;
constexpr uint32_t kWedgeGrey = 0xFF989898u;
constexpr int kWedgeOpacity = 204;
constexpr uint32_t kMarkerWhite = 0xFFFFFFFFu;

// Coverage of a one-pixel edge: 1 inside, 0 a pixel beyond.
float EdgeCoverage(float inside) { return std::clamp(inside + 0.5f, 0.0f, 1.0f); }

// The ring's alpha: its band with the gap cut out, both edges smoothed.
uint32_t RingAlphaAt(float dx, float dy) {
  // Each edge fades over one pixel: the outer one is full at distance 119, half at 119.5 and gone
  // at 120, the inner one full at 94.5 and gone at 93.5.
  const float distance = std::sqrt(dx * dx + dy * dy);
  float coverage =
      EdgeCoverage(kRingOuterRadius - distance) * EdgeCoverage(distance - kRingInnerRadius);
  // Along the gap's edges, the distance across it in pixels.
  const float turns = std::fabs(std::atan2(dx, dy)) / kTwoPi;
  // Turns past the gap's edge times the circumference give pixels along the arc, so the edge is
  // equally sharp at both radii. At distance 100, 0.01 turns is about 6.3 pixels and counts as
  // full.
  coverage *= EdgeCoverage((turns - kGapHalfTurns) * kTwoPi * distance);
  return static_cast<uint32_t>(RoundToInt(coverage * 255.0f));
}

template <class Kind>
std::unique_ptr<Kind> MakeInactive(int width, int height) {
  // Failure of the allocation or of SetSize comes back as null, and the half-made widget is freed
  // on the way out.
  std::unique_ptr<Kind> widget(new (std::nothrow) Kind());
  if (!widget) return nullptr;
  widget->SetVisible(1, 0);
  widget->SetActive(0);
  if (widget->SetSize(static_cast<float>(width), static_cast<float>(height), 0)) return nullptr;
  return widget;
}

// The point is in the coordinates of the widget's parent. The left and top edges count as inside,
// the right and bottom ones do not, and a null widget contains nothing.
bool Contains(const CWidget* widget, tCPoint point) {
  return widget && point.x >= widget->GetTopLeft().x && point.y >= widget->GetTopLeft().y &&
         point.x < widget->GetTopLeft().x + widget->GetWidth() &&
         point.y < widget->GetTopLeft().y + widget->GetHeight();
}

}  // namespace

CTN3FloatingColourPicker::CTN3FloatingColourPicker() : CTN3Pane(kPaneId) {
  m_hasTitleBar = 0;
  m_hasFrameMenu = 0;
  m_hasCloseButton = 0;
}

CTN3FloatingColourPicker::~CTN3FloatingColourPicker() = default;

int CTN3FloatingColourPicker::Build(int64_t, int64_t) {
  // A child of another type becomes null in the cast. The steps below test these pointers and skip
  // the part concerned, so Build can still succeed without it.
  m_diamond = dynamic_cast<CImWidget*>(m_content->FindChildById(kDiamondId));
  m_ring = dynamic_cast<CImWidget*>(m_content->FindChildById(kRingId));
  m_startSwatch = dynamic_cast<CCoWidget*>(m_content->FindChildById(kStartSwatchId));
  m_newSwatch = dynamic_cast<CCoWidget*>(m_content->FindChildById(kNewSwatchId));
  if (const int result = BuildRing()) return result;
  if (m_diamond && m_diamond->GetImage()) {
    // Sets the alpha that PaintDiamond later relies on: it recolours the pixels that are not
    // transparent and leaves their alpha alone.
    ShapeDiamond(m_diamond->GetImage(), HalfDiagonal());
    m_diamond->RefreshEffects(0);
  }
  if (const int result = BuildDiamondMarker()) return result;
  if (const int result = BuildHueWedge()) return result;
  if (m_frame) m_frame->UpdateWindowBounds(0);
  return 0;
}

int CTN3FloatingColourPicker::BuildRing() {
  CImage* image = m_ring ? m_ring->GetImage() : nullptr;
  if (!image) return 0;
  {
    // The block ends the pixel access before the image is passed on to the effects below.
    CImNav nav(image);
    if (!nav.IsValid()) return kResultOutOfMemory;
    for (int y = 0; y < nav.GetHeight(); ++y) {
      PixelARGB* row = nav.GetRow(y);
      for (int x = 0; x < nav.GetWidth(); ++x) {
        const float dx = static_cast<float>(x) - kRingCentre;
        const float dy = static_cast<float>(y) - kRingCentre;
        const uint32_t alpha = RingAlphaAt(dx, dy);
        // The hue at full saturation and middle lightness, with the opaque alpha of ColourFromHls
        // replaced by the coverage.
        row[x] = alpha ? (alpha << 24 | (ColourFromHls(FloatingRingHueAt(dx, dy), 0.5f, 1.0f) &
                                         0x00FFFFFFu))
                       : 0;
      }
    }
  }
  // The offset is a fraction of the image's height: 15 rows of a 240-row image are -0.0625, the
  // minus sign meaning upwards.
  const float lift = -kRingLiftRows / static_cast<float>(image->GetHeight());
  if (const int result = CDiamondPicker::AddOffsetTexture(m_ring, image, {0.0f, lift}, 2))
    return result;
  if (const int result = AttachCutout(m_ring, 5.0f, {0, 0}, 120, 0)) return result;
  if (const int result = AttachShading(m_ring, 25, 1)) return result;
  m_ring->SetHitTestable(1);
  return m_ring->RefreshEffects(0);
}

int CTN3FloatingColourPicker::BuildDiamondMarker() {
  // A second Build keeps the marker of the first instead of adding another child.
  if (m_diamondMarker) return 0;
  auto marker = MakeInactive<CImWidget>(kMarkerSize, kMarkerSize);
  if (!marker || !marker->GetImage()) return kResultOutOfMemory;
  // A provisional place in the middle; PlaceMarkers moves it to the values when the picker opens.
  marker->SetPosition(static_cast<float>(m_content->GetWidth() / 2),
                      static_cast<float>(m_content->GetHeight() / 2), 0);
  marker->SetColour(kMarkerWhite, 0);
  marker->UpdateImage();
  if (const int result = MakeRingMask(marker->GetImage(), 1.0f, 0.98f)) return result;
  if (const int result = AttachShadow(marker.get(), 1.0f, {1, 1}, 220)) return result;
  if (const int result = m_content->AddChild(marker.get(), 0)) return result;
  // Given up only once AddChild has succeeded; until then an early return frees the marker.
  m_diamondMarker = marker.release();
  return 0;
}

int CTN3FloatingColourPicker::BuildHueWedge() {
  if (m_hueWedge) return 0;
  // The upright shape lives apart from the widget's image. TurnWedge samples it afresh for each
  // angle, so repeated turning does not blur the picture further.
  std::unique_ptr<CImage> shape(new (std::nothrow) CImage(kWedgeWidth, kWedgeHeight));
  auto wedge = MakeInactive<CImWidget>(kWedgeSide, kWedgeSide);
  if (!shape || !shape->HasPixels() || !wedge || !wedge->GetImage()) return kResultOutOfMemory;
  // The fill must come first, because ShapeWedge only takes alpha away and never adds any.
  CImNav(shape.get()).Fill(kWedgeGrey);
  ShapeWedge(shape.get(), kWedgeDisc);
  wedge->SetOpacity(kWedgeOpacity, 0);
  if (const int result = AttachCutout(wedge.get(), 5.0f, {0, 0}, 120, 0)) return result;
  if (const int result = AttachShading(wedge.get(), 77, 1)) return result;
  if (const int result = m_content->AddChild(wedge.get(), 0)) return result;
  // Both members are set together after the last step that can fail, so there is no wedge widget
  // without its source shape.
  m_wedgeShape = std::move(shape);
  m_hueWedge = wedge.release();
  return 0;
}

// The wedge's picture turned by the turns about its middle, into the
// marker's square image.
void CTN3FloatingColourPicker::TurnWedge(float turns) {
  CImage* image = m_hueWedge->GetImage();
  // The rows are written directly below, which needs plain pixels.
  if (image->IsCompressed()) image->Decompress();
  CImNav to(image);
  CImNav from(m_wedgeShape.get());
  if (!to.IsValid() || !from.IsValid()) return;
  const float angle = turns * kTwoPi;
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  // The middles of the two pictures: 21 in the 43-pixel square, and (15, 13) in the 31 by 27
  // shape. The shape's diagonal is about 41.1, so it fits the square at any angle.
  const float middle = static_cast<float>(kWedgeSide - 1) / 2.0f;
  const float sourceX = static_cast<float>(kWedgeWidth - 1) / 2.0f;
  const float sourceY = static_cast<float>(kWedgeHeight - 1) / 2.0f;
  // Samples outside the shape count as transparent, which lets its border blend out smoothly and
  // keeps the row access in range.
  const auto at = [&](int x, int y) -> PixelARGB {
    return x >= 0 && y >= 0 && x < kWedgeWidth && y < kWedgeHeight ? from.GetRow(y)[x] : 0;
  };
  for (int y = 0; y < kWedgeSide; ++y) {
    PixelARGB* row = to.GetRow(y);
    for (int x = 0; x < kWedgeSide; ++x) {
      const float dx = static_cast<float>(x) - middle;
      const float dy = static_cast<float>(y) - middle;
      // Works backwards from each target pixel to its place in the shape, so no target pixel is
      // left unset. For a quarter turn c is about 0 and s is 1: the target 13 pixels right of the
      // middle reads u = 15, v = 0, the middle of the top row. Positive turns therefore run
      // clockwise on screen.
      const float u = dx * c + dy * s + sourceX;
      const float v = -dx * s + dy * c + sourceY;
      const int left = static_cast<int>(std::floor(u));
      const int top = static_cast<int>(std::floor(v));
      // The fractions between neighbouring pixels become blend weights of 0 to 255; floor keeps
      // them positive for negative coordinates as well.
      const int fx = RoundToInt((u - static_cast<float>(left)) * 255.0f);
      const int fy = RoundToInt((v - static_cast<float>(top)) * 255.0f);
      row[x] = BilinearPixel(at(left, top), at(left + 1, top), at(left, top + 1),
                             at(left + 1, top + 1), fx, fy);
    }
  }
  m_hueWedge->RefreshEffects(0);
}

// Leaves a margin of two pixels at each corner: a width of 200 gives 98. Shaping, painting,
// picking and marker placement all have to use this one value, or the marker would drift from the
// colour beneath it. Without a diamond it is 0, which PaintDiamond and FloatingDiamondPick turn
// down.
float CTN3FloatingColourPicker::HalfDiagonal() const {
  return m_diamond ? static_cast<float>(m_diamond->GetWidth()) / 2.0f - 2.0f : 0.0f;
}

PixelARGB CTN3FloatingColourPicker::ChosenColour() const {
  // The swatch comes first because it can hold the start colour bit for bit, where a trip through
  // the HLS values might round a channel differently.
  if (m_newSwatch) return m_newSwatch->GetColour() | 0xFF000000u;
  return ColourFromHls(m_hue, m_lightness, m_saturation);
}

// Lightness and saturation always; the hue only where the colour has one,
// so that a grey keeps the hue of the last use.
void CTN3FloatingColourPicker::TakeColour(PixelARGB colour) {
  // Converted into a local, so that the kept hue survives a colour without one. For 0xFF808080 the
  // saturation is 0: the lightness becomes about 0.502 and m_hue stays.
  float hue = m_hue;
  HlsFromColour(colour, &hue, &m_lightness, &m_saturation);
  if (m_saturation != 0.0f && m_lightness > 0.0f && m_lightness < 1.0f) m_hue = hue;
}

// The colour is the low 32 bits of the payload, made opaque. TakeColour has to run before
// PaintDiamond, which paints with m_hue; the markers wait for OnOpened.
int CTN3FloatingColourPicker::Refresh(int, int, int64_t first, int64_t) {
  const PixelARGB colour = static_cast<PixelARGB>(first) | 0xFF000000u;
  MoveUnderPointer();
  if (m_startSwatch) m_startSwatch->SetColour(colour, 0);
  if (m_newSwatch) m_newSwatch->SetColour(colour, 0);
  TakeColour(colour);
  return PaintDiamond(0);
}

// The start swatch (or the middle) under the pointer, so that a click
// without a move answers the start colour.
void CTN3FloatingColourPicker::MoveUnderPointer() {
  if (!m_content || !m_frame) return;
  tCPoint pointer;
  if (CAppBase* app = GetApp()) app->GetCursorPos(pointer);
  tCPoint anchor(m_content->GetWidth() / 2, m_content->GetHeight() / 2);
  if (m_startSwatch)
    anchor = m_startSwatch->GetTopLeft() +
             tCPoint(m_startSwatch->GetWidth() / 2, m_startSwatch->GetHeight() / 2);
  m_content->LocalToRootPoint(anchor);
  // Both points are in root coordinates here. With the pointer at (500, 300) and the anchor at
  // (460, 320) the shift is (40, -20), applied to the floating window if there is one and
  // otherwise to the frame.
  const tCPoint shift = pointer - anchor;
  if (CWindowBase* window = GetFloatingWindow()) {
    const tCPoint origin = window->GetScreenOrigin();
    window->SetPosition(origin.x + shift.x, origin.y + shift.y, false);
  } else {
    m_frame->MoveCentreBy({static_cast<float>(shift.x), static_cast<float>(shift.y)}, 1, 0);
  }
}

int CTN3FloatingColourPicker::PaintDiamond(int present) {
  CImage* image = m_diamond ? m_diamond->GetImage() : nullptr;
  const float halfDiagonal = HalfDiagonal();
  // Written as a negated test so that a NaN is turned away along with zero and negative sizes.
  if (!image || !(halfDiagonal > 0.0f)) return 0;
  if (image->IsCompressed()) image->Decompress();
  CImNav nav(image);
  if (!nav.IsValid()) return kResultOutOfMemory;
  const float cx = static_cast<float>(nav.GetWidth() - 1) / 2.0f;
  const float cy = static_cast<float>(nav.GetHeight() - 1) / 2.0f;
  for (int y = 0; y < nav.GetHeight(); ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < nav.GetWidth(); ++x) {
      // Transparent pixels lie outside the diamond. The others keep their alpha, so the smoothed
      // edge survives any number of repaints.
      if ((row[x] & 0xFF000000u) == 0) continue;
      const SLightnessSaturation values = DiamondValuesAt(static_cast<float>(x) - cx,
                                                          static_cast<float>(y) - cy, halfDiagonal);
      row[x] = (row[x] & 0xFF000000u) |
               (ColourFromHls(m_hue, values.lightness, values.saturation) & 0x00FFFFFFu);
    }
  }
  m_diamond->RefreshEffects(0);
  m_diamond->Invalidate(present);
  return 0;
}

int CTN3FloatingColourPicker::PlaceMarkers(int present) {
  if (m_diamond && m_diamondMarker) {
    const SDiamondOffset offset = DiamondOffsetOf(m_lightness, m_saturation, HalfDiagonal());
    const float cx = static_cast<float>(m_diamond->GetWidth() - 1) / 2.0f;
    const float cy = static_cast<float>(m_diamond->GetHeight() - 1) / 2.0f;
    const tCPoint at = m_diamond->GetTopLeft();
    // From the diamond's centre to the content's coordinates, then back by half the marker. With a
    // diamond 201 wide at x = 30 and an offset of 20, the 8-pixel marker goes to 100 + 20 + 30 - 4
    // = 146.
    m_diamondMarker->SetPosition(
        static_cast<float>(RoundToInt(cx + offset.x) + at.x - m_diamondMarker->GetWidth() / 2),
        static_cast<float>(RoundToInt(cy + offset.y) + at.y - m_diamondMarker->GetHeight() / 2),
        0);
  }
  if (m_hueWedge && m_wedgeShape) {
    // Hue 0.5 stands at the top of the ring: x = 130, y = 130 - 117 = 13, and one whole turn, so
    // the wedge is upright with its point towards the centre.
    const SHueWedgePlace place = HueWedgePlaceOf(m_hue, kRingCentre + kRingOffset, kWedgeRadius);
    TurnWedge(place.turns);
    const float half = static_cast<float>(kWedgeSide) / 2.0f;
    m_hueWedge->SetPosition(static_cast<float>(RoundToInt(place.x - half)),
                            static_cast<float>(RoundToInt(place.y - half)), 0);
  }
  if (m_content) m_content->Invalidate(present);
  return 0;
}

void CTN3FloatingColourPicker::TrackPoint(tCPoint point, bool shiftHeld) {
  if (shiftHeld) {
    // m_lastPoint and the colour stay as they were until shift is released.
    m_frozen = true;
    return;
  }
  // Released, the position counts at once even where the pointer stays.
  if (m_frozen) {
    m_frozen = false;
    m_lastPoint = m_lastPoint - tCPoint(1, 1);
  }
  // OnOpened stores the pointer's first position here, so the start colour stands until the
  // pointer moves.
  if (point == m_lastPoint) return;
  m_lastPoint = point;
  const tCPoint inRing = m_ring ? point - m_ring->GetTopLeft() : tCPoint();
  // The box alone is not enough, since the ring's square also spans its hole and its gap. Points
  // with no ring coverage fall through to the swatch and the diamond.
  if (m_ring && Contains(m_ring, point) &&
      RingAlphaAt(static_cast<float>(inRing.x) - kRingCentre,
                  static_cast<float>(inRing.y) - kRingCentre) >= 1) {
    m_hue = FloatingRingHueAt(static_cast<float>(inRing.x) - kRingCentre,
                              static_cast<float>(inRing.y) - kRingCentre);
    // A new hue recolours the whole diamond, while the lightness and saturation stay as chosen.
    PaintDiamond(1);
  } else if (m_startSwatch && Contains(m_startSwatch, point)) {
    // The start colour itself, not its values packed again.
    const PixelARGB start = m_startSwatch->GetColour() | 0xFF000000u;
    TakeColour(start);
    PaintDiamond(0);
    if (m_newSwatch) m_newSwatch->SetColour(start, 0);
    PlaceMarkers(1);
    // Returns here so that the shared ending does not overwrite the exact start colour with one
    // rebuilt from the HLS values.
    return;
  } else if (Contains(m_diamond, point)) {
    const tCPoint at = m_diamond->GetTopLeft();
    const float dx = static_cast<float>(point.x - at.x) -
                     static_cast<float>(m_diamond->GetWidth() - 1) / 2.0f;
    const float dy = static_cast<float>(point.y - at.y) -
                     static_cast<float>(m_diamond->GetHeight() - 1) / 2.0f;
    SLightnessSaturation picked{};
    // Too far beyond an edge, the last colour simply stays.
    if (!FloatingDiamondPick(dx, dy, HalfDiagonal(), &picked)) return;
    m_lightness = picked.lightness;
    m_saturation = picked.saturation;
  } else {
    return;
  }
  // Keeps the swatch in step with the values, because ChosenColour reads the answer from it.
  if (m_newSwatch) m_newSwatch->SetColour(ColourFromHls(m_hue, m_lightness, m_saturation), 0);
  PlaceMarkers(1);
}

int CTN3FloatingColourPicker::FollowPointer(intptr_t data, CWidget*) {
  auto* picker = reinterpret_cast<CTN3FloatingColourPicker*>(data);
  CAppBase* app = GetApp();
  if (!picker->m_content || !app) return 0;
  tCPoint point;
  app->GetCursorPos(point);
  // TrackPoint compares with the children's top-left corners, so the pointer has to be in the
  // content's coordinates.
  picker->m_content->RootToLocalPoint(point);
  picker->TrackPoint(point, app->IsShiftDown() != 0);
  return 0;
}

int CTN3FloatingColourPicker::OnOpened() {
  // Without its parts the picker stays open without following the pointer.
  if (!m_ring || !m_diamond || !m_startSwatch || !m_newSwatch) return 0;
  if (CAppBase* app = GetApp()) {
    // Taken after Refresh has moved the picker, so the stored point matches where the content now
    // lies.
    app->GetCursorPos(m_lastPoint);
    m_content->RootToLocalPoint(m_lastPoint);
  }
  m_frozen = false;
  PaintDiamond(0);
  PlaceMarkers(1);
  // The picker may be torn down while the loop runs. The watch is asked before any member is
  // touched again, and IsOpen then skips a picker that has been closed already.
  const CWidgetWatch watch(m_content);
  CModalPointerLoop::Run(m_content, CModalPointerLoop::kLeftButton, FollowPointer,
                         reinterpret_cast<intptr_t>(this));
  // The loop also ends on a lost release; either way the picker answers.
  if (watch.IsAlive() && IsOpen()) Close(0, 1, 0, 0);
  return 0;
}

int CTN3FloatingColourPicker::OnClosing(int, int, int64_t first, int64_t second) {
  // Any other result pair closes the picker without sending a colour.
  if (first != 0 || second != 0) return 0;
  CTN3UIManager* manager = GetUIManager();
  tCCmdTarget* requester = GetRequester();
  const int64_t colour = static_cast<int64_t>(ChosenColour());
  // Without a requester, or one released meanwhile, the interface manager
  // takes the colour as the paint colour.
  if (requester && requester != manager && manager && manager->IsLiveTarget(requester)) {
    requester->OnMessage(kMessageColourChosen, requester, colour, 1);
    return 0;
  }
  if (manager) manager->OnMessage(kMessageColourChosen, manager, colour, 1);
  return 0;
}
