/*
 * Builds the picker's widgets under one root: the ring frame, hue ring, diamond, two markers and
 * the optional greyed text. Build runs the steps in that order and stops at the first that fails.
 * Each step holds its widget in a unique_ptr until AddChild succeeds, then releases it to the tree
 * and keeps a plain pointer, so an early return deletes the unfinished widget. A new root joins
 * the parent last, so a failing step leaves the parent untouched.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/MaskWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetEffectTexture.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/pickers/DiamondGeometry.h"
#include "ui/pickers/DiamondPicker.h"
#include "ui/pickers/PickerShapes.h"
#include "ui/kit/BevelEffects.h"

namespace {

constexpr uint32_t kRingFrameColour = 0xFFD7D7D7u;
constexpr uint32_t kTriangleGrey = 0xFF989898u;
constexpr uint32_t kMarkerWhite = 0xFFFFFFFFu;
constexpr int kHitAlpha = 128;
constexpr int kTextureOpacity = 70;
constexpr int kMarkerSize = 8;
constexpr int kRingMarkerOpacity = 204;
constexpr float kRingMiddle =
    CDiamondPicker::kRingInner + (CDiamondPicker::kRingOuter - CDiamondPicker::kRingInner) / 2.0f;

// Null means only that the widget itself could not be allocated; callers check GetImage separately
// before drawing into it.
template <class Kind>
std::unique_ptr<Kind> MakeWidget(float width, float height) {
  std::unique_ptr<Kind> widget(new (std::nothrow) Kind());
  if (!widget) return nullptr;
  widget->SetVisible(1, 0);
  widget->SetSize(width, height, 0);
  return widget;
}

// The widget must already have its size: one 170 wide in a width of 260 goes to 130 - 85 = 45.
void CentreIn(CWidget* widget, int width, int height) {
  widget->SetPosition(static_cast<float>(width / 2 - (widget->GetWidth() >> 1)),
                      static_cast<float>(height / 2 - (widget->GetHeight() >> 1)), 0);
}

}  // namespace

// Copies the source's alpha, moved by the rounded offset, into a new 8-bit image and hangs that on
// the widget as an over effect. A null source or a shape without pixels gives 0 and attaches
// nothing.
int CDiamondPicker::AddOffsetTexture(CWidget* widget, CImageBase* source, tCPointF offset,
                                     int index) {
  if (std::fabs(offset.x) >= 1.0f || std::fabs(offset.y) >= 1.0f) return 0;
  if (!widget) return kResultBadParameter;
  const int width = widget->GetWidth();
  const int height = widget->GetHeight();
  if (source && (source->GetWidth() != width || source->GetHeight() != height))
    return kResultBadParameter;
  std::unique_ptr<CWidgetEffectTexture> texture(new (std::nothrow) CWidgetEffectTexture());
  if (!texture) return kResultCreateFailed;
  std::unique_ptr<CImage8> shape(new (std::nothrow) CImage8(width, height));
  if (!shape || !shape->HasPixels() || !source) return 0;
  const int px = RoundToInt(offset.x * static_cast<float>(width));
  const int py = RoundToInt(offset.y * static_cast<float>(height));
  {
    CImNavBase from(source);
    CImNav8 to(shape.get());
    if (!from.IsValid() || !to.IsValid()) return 0;
    // One-byte elements are taken as the coverage itself; others are read as four bytes with the
    // alpha in the last.
    const int bytes = from.GetBytesPerElement();
    // The bounds keep both the row read and the row written inside the image: with py = 5 source
    // row 0 lands in row 5, with py = -15 reading starts at row 15 and writes row 0. Columns work
    // the same way.
    for (int y = std::max(0, -py); y < height && y + py < height; ++y) {
      const uint8_t* in = from.GetRowBytesAt(y);
      uint8_t* out = to.GetRow(y + py);
      for (int x = std::max(0, -px); x < width && x + px < width; ++x)
        out[x + px] = bytes == 1 ? in[x] : in[x * 4 + 3];
    }
  }
  // The widget takes the texture over only on success; on failure the unique_ptrs still delete
  // both the texture and its shape.
  if (const int result = widget->SetOverEffect(texture.get(), index, 0)) return result;
  CWidgetEffectTexture* attached = texture.release();
  attached->SetImage(shape.release(), 0);
  attached->SetBlendMode(0, 0);
  attached->SetColour(0xFFFFFFFFu, 0);
  attached->SetOpacity(kTextureOpacity, 0);
  // Only image and mask widgets are refreshed here; another kind of widget returns 0 with the
  // effect attached.
  if (auto* image = dynamic_cast<CImWidget*>(widget)) return image->RefreshEffects(0);
  if (auto* mask = dynamic_cast<CMaskWidget*>(widget)) return mask->RefreshEffects(0);
  return 0;
}

// The handler gets this object's address as a number, so the picker must stay alive for as long as
// these widgets can be pressed. The two markers do not get the handler.
void CDiamondPicker::InstallTracking(CWidget* widget) {
  widget->SetLeftDownHandler(TrackPointer, reinterpret_cast<intptr_t>(this));
  widget->SetHitTestable(kHitAlpha);
}

int CDiamondPicker::BuildRingFrame(int width, int height) {
  if (m_ringFrame) return 0;
  auto frame = MakeWidget<CMaskWidget>(static_cast<float>(width), static_cast<float>(height));
  if (!frame || !frame->GetImage()) return kResultOutOfMemory;
  frame->SetColour(kRingFrameColour, 0);
  // This is 11/13, so in a 260-pixel picker the frame spans radii 110 to 130 and overlaps the
  // outer part of the hue ring, which ends at 120.
  const float inner = 1.0f - 2.0f * (1.0f - kRingOuter);
  if (const int result = BuildRingMask(frame->GetImage(), 1.0f, inner)) return result;
  if (const int result =
          AddOffsetTexture(frame.get(), frame->GetImage(), {0.0f, (1.0f - kRingOuter) / 4.0f}, 2))
    return result;
  InstallTracking(frame.get());
  if (const int result = AttachCutout(frame.get(), 1.0f, {1, 1}, 120, 0)) return result;
  if (const int result = AttachShading(frame.get(), 25, 1)) return result;
  // Compressed only after the mask has been written and AddOffsetTexture has read the pixels.
  frame->GetImage()->Compress();
  if (const int result = m_root->AddChild(frame.get(), 0)) return result;
  m_ringFrame = frame.release();
  return 0;
}

int CDiamondPicker::BuildHueRing(int width, int height) {
  if (m_hueRing) return 0;
  auto ring = MakeWidget<CImWidget>(static_cast<float>(RoundToInt(width * kRingOuter)),
                                    static_cast<float>(RoundToInt(height * kRingOuter)));
  if (!ring || !ring->GetImage()) return kResultOutOfMemory;
  CentreIn(ring.get(), width, height);
  // The fractions are of the ring's own size here: 9/12 = 0.75, so radii 90 to 120 in a 240-pixel
  // image. The mask has to precede PaintHueRing, which colours only pixels with some alpha and
  // keeps that alpha.
  if (const int result = BuildRingMask(ring->GetImage(), 1.0f, kRingInner / kRingOuter))
    return result;
  // Works out to -0.0625, which moves the texture up by 15 of 240 pixels, half the ring's 30-pixel
  // band. The texture is made before PaintHueRing compresses the image.
  const float lift = -(kRingOuter - kRingInner) / kRingOuter * 0.25f;
  if (const int result = AddOffsetTexture(ring.get(), ring->GetImage(), {0.0f, lift}, 2))
    return result;
  // PaintHueRing works on the member, so the unfinished ring is lent to it and taken back at once.
  // Left set, the member would dangle when a later step fails and the ring is deleted.
  m_hueRing = ring.get();
  const int painted = PaintHueRing(0);
  m_hueRing = nullptr;
  if (painted) return painted;
  if (const int result = AttachCutout(ring.get(), 5.0f, {0, 0}, 120, 0)) return result;
  if (const int result = AttachShading(ring.get(), 25, 1)) return result;
  if (const int result = AttachShadow(ring.get(), 1.0f, {1, 1}, 120)) return result;
  InstallTracking(ring.get());
  if (const int result = m_root->AddChild(ring.get(), 0)) return result;
  m_hueRing = ring.release();
  return 0;
}

int CDiamondPicker::BuildDiamond(int width, int height) {
  if (m_diamond) return 0;
  auto diamond = MakeWidget<CImWidget>(static_cast<float>(RoundToInt(width * kDiamondFraction)),
                                       static_cast<float>(RoundToInt(height * kDiamondFraction)));
  if (!diamond || !diamond->GetImage()) return kResultOutOfMemory;
  CentreIn(diamond.get(), width, height);
  // Uses the whole rectangle, not the diamond's own size, so that the outline matches the
  // HalfDiagonal used by PaintDiamond and SetColour. Build does not call PaintDiamond; the hue's
  // colours need a call of their own.
  ShapeDiamond(diamond->GetImage(), DiamondHalfDiagonal(width, height, kDiamondFraction));
  if (const int result = AttachShadow(diamond.get(), 1.0f, {1, 1}, 120)) return result;
  InstallTracking(diamond.get());
  if (const int result = m_root->AddChild(diamond.get(), 0)) return result;
  m_diamond = diamond.release();
  return 0;
}

int CDiamondPicker::BuildDiamondMarker(int width, int height) {
  if (m_diamondMarker) return 0;
  auto marker = MakeWidget<CImWidget>(kMarkerSize, kMarkerSize);
  if (!marker || !marker->GetImage()) return kResultOutOfMemory;
  marker->SetActive(0);
  // Only a starting place; SetColour later centres the marker on the colour's point.
  marker->SetPosition(static_cast<float>(width / 2), static_cast<float>(height / 2), 0);
  marker->SetColour(kMarkerWhite, 0);
  marker->UpdateImage();
  if (const int result = BuildRingMask(marker->GetImage(), 1.0f, 0.98f)) return result;
  if (const int result = AttachShadow(marker.get(), 1.0f, {1, 1}, 220)) return result;
  if (const int result = m_root->AddChild(marker.get(), 0)) return result;
  m_diamondMarker = marker.release();
  return 0;
}

int CDiamondPicker::BuildRingMarker(const tCRect& rect) {
  if (m_ringMarker) return 0;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // Half of what lies outside the ring's middle diameter: (260 - 210) / 2 = 25. The triangle is
  // then 26 high and 52 / sqrt(3), rounded to 30, wide, which makes it equilateral.
  const float band = (static_cast<float>(height) - kRingMiddle * static_cast<float>(height)) / 2.0f;
  const int triangleHeight = RoundToInt(band + 1.0f);
  const int triangleWidth = RoundToInt(2.0f * (band + 1.0f) / std::sqrt(3.0f));
  auto triangle =
      MakeWidget<CImWidget>(static_cast<float>(triangleWidth), static_cast<float>(triangleHeight));
  std::unique_ptr<CXFormWidget> marker(new (std::nothrow) CXFormWidget());
  if (!triangle || !triangle->GetImage() || !marker) return kResultOutOfMemory;
  triangle->SetActive(0);
  triangle->SetColour(kTriangleGrey, 0);
  triangle->UpdateImage();
  ShapeWedge(triangle->GetImage(), static_cast<float>(std::max(width, height) - 1) / 4.0f - 1.0f);
  if (const int result = AttachCutout(triangle.get(), 5.0f, {0, 0}, 120, 0)) return result;
  marker->SetVisible(1, 0);
  marker->SetActive(0);
  marker->SetOpacity(kRingMarkerOpacity, 0);
  if (const int result = marker->SetContentSizeDefault(triangleWidth, triangleHeight, 0))
    return result;
  if (const int result = marker->AddChild(triangle.get(), 0)) return result;
  // The marker owns the triangle from here on, so a failure further down deletes both through the
  // marker.
  triangle.release();
  marker->SetScale(1.0f, 0, 1, 0);
  marker->SetCentre(
      {static_cast<float>(triangleWidth) / 2.0f, static_cast<float>(triangleHeight) / 2.0f}, 1, 0);
  if (const int result = AttachShading(marker.get(), 77, 1)) return result;
  if (const int result = AttachShadow(marker.get(), 1.0f, {1, 1}, 120)) return result;
  if (const int result = m_root->AddChild(marker.get(), 0)) return result;
  m_ringMarker = marker.release();
  return 0;
}

// Without its resource, or when it cannot be added, the picker goes
// without the greyed text.
void CDiamondPicker::BuildGreyedOverlay() {
  if (m_overlay || !m_diamond) return;
  std::unique_ptr<CTxWidget> overlay(
      CTxWidget::CreateFromResource(kGreyedOverlayId, nullptr, nullptr));
  // A non-zero result means the text was not added, and the unique_ptr deletes it. The text is a
  // child of the diamond, not of the root.
  if (!overlay || m_diamond->AddChild(overlay.get(), 0)) return;
  m_overlay = overlay.release();
}

// Deletes nothing, as the widgets belong to the root's tree; the owner and parent pointers are
// kept.
void CDiamondPicker::ForgetWidgets() {
  m_root = nullptr;
  m_ringFrame = nullptr;
  m_hueRing = nullptr;
  m_diamond = nullptr;
  m_diamondMarker = nullptr;
  m_ringMarker = nullptr;
  m_overlay = nullptr;
}

// May be called again: a null owner keeps the earlier one, and steps whose widget exists return 0
// at once, so only missing widgets are made. An existing root is neither moved nor resized.
int CDiamondPicker::Build(CWidget* parent, const tCRect& rect, tCCmdTarget* owner) {
  if (owner) m_owner = owner;
  if (!parent) return kResultBadParameter;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // A rectangle too small for a diamond would divide by its size.
  if (!(DiamondHalfDiagonal(width, height, kDiamondFraction) > 0.0f)) return kResultBadParameter;
  std::unique_ptr<CWidget> made;
  if (!m_root) {
    made.reset(new (std::nothrow) CWidget());
    if (!made) return kResultOutOfMemory;
    made->SetSizePoint({width, height}, 0);
    made->SetPositionPoint(rect.TopLeft(), 0);
    made->EnableEvents(0x178, 0);
    // The steps below add their widgets through m_root while made still owns the root, so a
    // failure can delete everything together.
    m_root = made.get();
  }
  int result = BuildRingFrame(width, height);
  if (!result) result = BuildHueRing(width, height);
  if (!result) result = BuildDiamond(width, height);
  if (!result) result = BuildDiamondMarker(width, height);
  if (!result) result = BuildRingMarker(rect);
  if (!result) BuildGreyedOverlay();
  if (!result && made) result = parent->AddChild(made.get(), 0);
  if (result) {
    // What this call made goes with its root; a root built before keeps
    // what it holds, and the pointers of the rest are cleared.
    if (made) {
      // Needed because made deletes the root and its children on return, and the members would
      // otherwise point at deleted widgets.
      ForgetWidgets();
    }
    return result;
  }
  // The parent owns a new root now. When the root was there before, made is null and this does
  // nothing.
  made.release();
  m_parent = parent;
  m_root->SetVisible(1, 0);
  return 0;
}
