// A reference window: building its picture, laying it out, drawing the
// view and the view operations that the painting file and scripts use.
#include "content/references/ReferenceWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "content/aids/AidPictureBounds.h"
#include "content/references/ReferenceManager.h"
#include "content/references/ReferenceRecorder.h"
#include "content/references/ReferenceShadow.h"
#include "framework/base/Random.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Resampling.h"
#include "framework/widgets/RotaterWidget.h"
#include "framework/widgets/Widget.h"
#include "ui/kit/DeferredDeletion.h"
#include "ui/manager/InterfaceManagers.h"
#include "ui/manager/UIManager.h"

namespace {

// The longer side, in pixels, at which a newly loaded picture is first shown, whether that shrinks
// or enlarges it.
constexpr float kBuiltLongSide = 300.0f;
// The picture widget's place inside the pane.
constexpr float kImageLeft = 13.0f;
// The pane is 26 wider and 32 taller than the picture widget, so 13 leaves equal strips at the
// sides and 20 above leaves 12 below.
constexpr float kImageTop = 20.0f;
constexpr int kHitAlpha = 10;

int Round(float value) { return static_cast<int>(std::lround(value)); }

// A frame margin: 1/30 of the side.
int Margin(int side) { return Round(side * 10.0f / 300.0f); }

// Fills the rectangle with one colour; an empty or inverted one draws nothing, so callers need not
// check theirs.
void FillRect(CImage* image, const tCRect& rect, PixelARGB colour) {
  if (rect.left >= rect.right || rect.top >= rect.bottom) return;
  CImNav nav(image, &rect);
  if (nav.IsValid()) nav.Fill(colour);
}

float NewPictureTilt() {
  // std::rand may give as few as 15 bits, so three draws are shifted apart to reach the seed's
  // upper bits too.
  const uint32_t seed = (static_cast<uint32_t>(std::rand()) << 22) ^
                        (static_cast<uint32_t>(std::rand()) << 11) ^
                        static_cast<uint32_t>(std::rand());
  tCRandom random(seed, 0);
  // Maps 0..1 to -0.1..0.1 radians, a slight lean to either side.
  return random.NextFloat() * 0.2f - 0.1f;
}

// The sides become floats before they are multiplied, so large ones cannot overflow an int.
float Diagonal(tCPoint size) {
  return std::sqrt(static_cast<float>(size.x) * size.x + static_cast<float>(size.y) * size.y);
}

}  // namespace

CTN2Reference::CTN2Reference() {
  m_layoutId = kLayoutId;
  m_openKind = 1;
}

CTN2Reference::~CTN2Reference() {
  // Shut down while shown: the tree must not keep a widget that calls us.
  if (m_widget) {
    // A widget in the tree is deleted through its parent, so the parent drops it from its children
    // as well.
    if (CWidget* parent = m_widget->GetParent())
      parent->DeleteChild(m_widget, 0);
    else
      delete m_widget;
  }
  // A pooled image is not the window's to delete; SetSourceImage keeps to the same rule.
  if (m_sourceImage && !m_sourceImage->IsPooled()) delete m_sourceImage;
}

tCPoint CTN2Reference::AvailableArea(tCPoint parent) {
  // Takes 1/30 off at each end: a parent of 1500 by 900 loses 100 and 60 and leaves 1400 by 840.
  return {parent.x - Round(parent.x * 10.0f / 300.0f * 2.0f),
          parent.y - Round(parent.y * 10.0f / 300.0f * 2.0f)};
}

// Scales by the tighter of the two ratios to keep the proportions: 2800 by 1000 into 1400 by 840
// takes 0.5 and gives 1400 by 500. A picture that fits already keeps its size.
tCPoint CTN2Reference::FittedSize(tCPoint source, tCPoint available) {
  if (source.x <= available.x && source.y <= available.y) return source;
  const float k = std::min(static_cast<float>(available.x) / source.x,
                           static_cast<float>(available.y) / source.y);
  // A very thin picture could round to a side of 0; at least one pixel is kept so that an image
  // can still be made of it.
  return {std::max(1, Round(k * source.x)), std::max(1, Round(k * source.y))};
}

tCPoint CTN2Reference::ParentSize() const {
  CWidget* parent = m_widget ? m_widget->GetParent() : nullptr;
  return parent ? tCPoint(parent->GetWidth(), parent->GetHeight()) : tCPoint();
}

// The backdrop the window lies over; its parent stands in outside one.
tCPoint CTN2Reference::BackdropSize() const {
  if (CWidget* backdrop = m_widget ? m_widget->GetBackdrop() : nullptr)
    return {backdrop->GetWidth(), backdrop->GetHeight()};
  return ParentSize();
}

CImage* CTN2Reference::GetDisplayImage() const {
  return m_imageWidget ? dynamic_cast<CImage*>(m_imageWidget->GetSourceImage()) : nullptr;
}

// BuildContent and ApplyTransform turn this fraction back into a position by multiplying by the
// backdrop's size and taking off half the pane, so a placement carries over to a backdrop of
// another size.
tCPointF CTN2Reference::CentreFraction() const {
  if (!m_widget) return {};
  const tCRect& frame = m_widget->GetFrame();
  const tCPoint backdrop = BackdropSize();
  return {(frame.left + frame.right) / 2.0f / std::max(1, backdrop.x),
          (frame.top + frame.bottom) / 2.0f / std::max(1, backdrop.y)};
}

// Takes ownership of the image and deletes the one held before, unless that is pooled or the same
// image. Nothing is redrawn here; the display picture keeps its old pixels until RenderView runs.
int CTN2Reference::SetSourceImage(CImageBase* image) {
  if (m_sourceImage && m_sourceImage != image && !m_sourceImage->IsPooled()) delete m_sourceImage;
  m_sourceImage = image;
  return 0;
}

// The new picture is decoded completely before it replaces the old one, so each failure leaves
// m_sourceImage as it was.
int CTN2Reference::LoadSource(tCStream* stream) {
  if (!stream || !IsLoadableImage(stream)) return kResultBadParameter;
  auto image = std::unique_ptr<CImage>(new (std::nothrow) CImage());
  if (!image) return kResultOutOfMemory;
  if (const int result = LoadImageWithin(stream, image.get(), nullptr, kAidPictureSides))
    return result;
  if (image->GetWidth() < 1 || image->GetHeight() < 1) return kResultBadParameter;
  SetSourceImage(image.release());
  return 0;
}

int CTN2Reference::ShowFromStream(tCStream* stream, int transition, int redraw) {
  m_buildStream = stream;
  const int result = Show(transition, redraw, 0, 0, 0);
  // BuildContent clears the pointer when it takes the stream; this covers a Show that fails before
  // getting there, so that no later build meets a stale stream.
  m_buildStream = nullptr;
  return result;
}

// Builds the picture widget in one of two ways. A freshly loaded picture gets default placement
// values; a source already held, with no reload asked for, uses the pending values as they stand.
// Both then go through the same steps: render the display picture, wrap it in the widget, lay out
// the pane and position it.
int CTN2Reference::BuildContent(int, int, int, int reload) {
  if (!m_widget) return kResultHandled;
  const tCPoint available = AvailableArea(ParentSize());
  tCStream* stream = m_buildStream;
  m_buildStream = nullptr;
  const bool loads = stream || reload || !m_sourceImage;
  if (loads) {
    // With a reload asked for, or no source held, and no stream given, LoadSource gets null and
    // the build ends with its error.
    if (const int result = LoadSource(stream)) return result;
  }
  if (!m_sourceImage || m_sourceImage->GetWidth() < 1 || m_sourceImage->GetHeight() < 1)
    return kResultBadParameter;
  const tCPoint fitted =
      FittedSize({m_sourceImage->GetWidth(), m_sourceImage->GetHeight()}, available);
  // The picture widget is a square with the picture's diagonal as its side, so the picture fits in
  // it at any angle.
  const float diagonal = Diagonal(fitted);
  if (loads) {
    m_pendingRotation = NewPictureTilt();
    // Scales the diagonal so that the picture's longer side comes out at 300. For 400 by 300 the
    // diagonal is 500 and the factors are 0.75 and 1, so the side is 375.
    m_side = Round(diagonal * std::min(kBuiltLongSide / fitted.x, kBuiltLongSide / fitted.y));
    m_pendingSize = {m_side, m_side};
    const tCPoint backdrop = BackdropSize();
    // Half the pane's own size as the centre puts the pane's top left corner at the backdrop's
    // origin.
    m_pendingCentre = {(m_side + kPaneExtraWidth) / 2.0f / std::max(1, backdrop.x),
                       (m_side + kPaneExtraHeight) / 2.0f / std::max(1, backdrop.y)};
    m_pendingZoom = 1.0f;
    m_pendingPan = {};
  }
  // Set before RenderView, which reads both members to work out the view.
  m_zoom = m_pendingZoom;
  m_pan = m_pendingPan;

  auto display = std::unique_ptr<CImage>(new (std::nothrow) CImage(fitted.x, fitted.y));
  if (!display || !display->HasPixels()) return kResultCreateFailed;
  if (const int result = RenderView(display.get(), m_sourceImage)) return result;
  auto picture = std::unique_ptr<CRotaterWidget>(new (std::nothrow) CRotaterWidget());
  if (!picture) return kResultCreateFailed;
  // The picture's width as a share of the square: 400 / 500 is 0.8, and 0.8 of a side of 375 gives
  // the 300 wanted.
  picture->SetScale(fitted.x / diagonal);
  if (const int result = picture->SetSourceImage(display.release(), 0)) return result;
  picture->SetId(kImageWidgetId);
  picture->SetAngle(m_pendingRotation);
  picture->SetSize(static_cast<float>(m_pendingSize.x), static_cast<float>(m_pendingSize.y), 0);
  picture->SetPosition(kImageLeft, kImageTop, 0);
  picture->SetHitTestable(kHitAlpha);
  picture->SetVisible(1, 0);
  CWidgetEffectBase* shadow = CreateReferenceShadow();
  if (!shadow) return kResultCreateFailed;
  picture->SetUnderEffect(shadow, 0, 0);
  picture->SetFocusable(0);
  picture->RenderRotated();
  // The pointer is released only after the child was added, so the picture widget is still freed
  // when AddChild fails.
  if (const int result = m_widget->AddChild(picture.get(), 0)) return result;
  m_imageWidget = picture.release();
  InstallImageHandlers();
  m_imageWidget->BringToFront(0);
  m_strip = m_widget->FindChildById(kStripId);
  // The strip fades in over the picture; it is there from the start.
  if (m_strip) {
    m_strip->SetOpacity(0, 0);
    m_strip->SetVisible(1, 0);
  }
  // The handle and the strip lie on the picture's upper edge, over it.
  // The handle shows with the window: one shown at once, as a painting's
  // are, hears no OnShown.
  if (CWidget* handle = m_widget->FindChildById(kHandleId)) {
    handle->SetVisible(1, 0);
    handle->BringToFront(0);
  }
  // Raised last: the order from back to front is picture, handle, strip.
  if (m_strip) m_strip->BringToFront(0);
  // Layout gives the pane its size, which the centring below needs.
  Layout(0);
  const tCPoint backdrop = BackdropSize();
  m_widget->SetPosition(
      static_cast<float>(Round(m_pendingCentre.x * backdrop.x - m_widget->GetWidth() / 2.0f)),
      static_cast<float>(Round(m_pendingCentre.y * backdrop.y - m_widget->GetHeight() / 2.0f)), 0);
  return 0;
}

// Fits the pane round the picture widget and moves the handle and strip to the picture's upper
// edge, wherever the current angle has taken it. It has to run after each change of the widget's
// size or angle.
int CTN2Reference::Layout(int present) {
  if (!m_widget || !m_imageWidget) return 0;
  m_widget->SetSize(static_cast<float>(m_imageWidget->GetWidth() + kPaneExtraWidth),
                    static_cast<float>(m_imageWidget->GetHeight() + kPaneExtraHeight), 0);
  CImage* display = GetDisplayImage();
  if (!display) return 0;
  CWidget* handle = m_widget->FindChildById(kHandleId);
  if (handle) {
    // For a longer side of 300 the margin is 10 and l is 15, so the handle is tied to a point 15
    // pixels below the middle of the upper edge.
    const int m = Margin(std::max(display->GetWidth(), display->GetHeight()));
    const int l = Round(m * 1.5f);
    tCPoint point = m_imageWidget->SourceToView({display->GetWidth() / 2, l});
    // SourceToView gives a point within the picture widget; adding the widget's corner makes it a
    // point of the pane, where the handle lives.
    point = point + m_imageWidget->GetTopLeft();
    // Places the handle's left edge 5 pixels left of the point and its bottom edge 4 below it.
    handle->SetPosition(static_cast<float>(point.x - 5),
                        static_cast<float>(point.y - (handle->GetHeight() - 4)), 0);
    if (m_strip) {
      // The strip hangs on the handle's new frame, so the handle must be moved first.
      const tCRect& frame = handle->GetFrame();
      m_strip->SetPosition(static_cast<float>(frame.left + 9),
                           static_cast<float>(frame.bottom - 35), 0);
    }
  }
  if (present) m_widget->Present();
  return 0;
}

// Draws frame, empty area and source into the display picture, using m_zoom and m_pan as they are
// now. The widget is not told of the new pixels; that is left to the caller.
int CTN2Reference::RenderView(CImage* display, CImageBase* source) {
  if (!display || !source || source->GetWidth() < 1 || source->GetHeight() < 1)
    return kResultOutOfMemory;
  const int dw = display->GetWidth();
  const int dh = display->GetHeight();
  const SViewGeometry view =
      ViewGeometry({dw, dh}, {source->GetWidth(), source->GetHeight()}, m_zoom, m_pan);
  FillRect(display, tCRect(0, 0, dw, dh), kFrameColour);
  // Painted over the frame colour, this is what shows wherever the source does not cover the
  // inside.
  FillRect(display, view.inset, kEmptyColour);
  const tCRect& to = view.to;
  const tCRect& from = view.from;
  // A view panned clear of the source is no error: the frame and the empty area stand as the
  // result.
  if (to.left >= to.right || to.top >= to.bottom || from.left >= from.right ||
      from.top >= from.bottom)
    return 0;
  CImNav target(display, &to);
  CImNav picture(source, &from);
  if (!target.IsValid() || !picture.IsValid()) return kResultOutOfMemory;
  return ResampleNavAreaAverage(&target, &picture);
}

void CTN2Reference::RenderThumbnail(CImage* thumbnail) {
  CImage* display = GetDisplayImage();
  if (!thumbnail || !thumbnail->HasPixels() || !display) return;
  const int tw = thumbnail->GetWidth();
  const int th = thumbnail->GetHeight();
  const int dw = display->GetWidth();
  const int dh = display->GetHeight();
  // Fits the display picture to one side of the thumbnail and derives the other: 400 by 300 into
  // 100 by 100 compares 4 with 3 and gives 100 by 75.
  const tCPoint size = dw / tw < dh / th ? tCPoint(dw * th / dh, th) : tCPoint(tw, dh * tw / dw);
  const tCPoint centre(tw >> 1, th >> 1);
  tCRect rect(centre.x - (size.x >> 1), centre.y - (size.y >> 1), 0, 0);
  rect.right = rect.left + size.x;
  rect.bottom = rect.top + size.y;
  // The ratios compared are whole numbers, so near ones tie and the size can pass the thumbnail's
  // edge: 350 by 390 into 100 by 100 gives 100 by 111. The clamp keeps the target inside.
  rect = {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, tw),
          std::min(rect.bottom, th)};
  thumbnail->Clear();
  if (rect.left >= rect.right || rect.top >= rect.bottom) return;
  CImNav target(thumbnail, &rect);
  CImNav picture(display);
  if (target.IsValid() && picture.IsValid()) ResampleNavAreaAverage(&target, &picture);
}

// A negative dx zooms in, by 0.02 for each unit, and a positive one zooms out, no further than 1.
// Only m_zoom and m_pan change; the caller redraws. The zoom must not be 0, as it is divided by.
void CTN2Reference::ZoomBy(float dx) {
  if (!m_sourceImage) return;
  const tCPointF centre(static_cast<float>(m_sourceImage->GetWidth() >> 1),
                        static_cast<float>(m_sourceImage->GetHeight() >> 1));
  // The quantity held constant, so that the view zooms about the source's middle. With a middle of
  // 200, zoom 1 and pan 0 it is 200; a dx of -50 makes the zoom 2 and the pan 200 - 100 = 100.
  const tCPointF keep(m_pan.x + centre.x / m_zoom, m_pan.y + centre.y / m_zoom);
  const float g = -dx;
  m_zoom = g > 0.0f ? m_zoom + 0.02f * g : std::max(1.0f, m_zoom + 0.02f * g);
  m_pan = {keep.x - centre.x / m_zoom, keep.y - centre.y / m_zoom};
}

void CTN2Reference::PanBy(float dx, float dy) {
  if (!m_imageWidget) return;
  // Turns the movement back by the picture's angle, so that the view follows the pointer on a
  // turned picture. At a quarter turn, a dx of 10 becomes -10 on m_pan.y.
  const float theta = -m_imageWidget->GetAngle();
  m_pan.x += dx * std::cos(theta) - dy * std::sin(theta);
  m_pan.y += dx * std::sin(theta) + dy * std::cos(theta);
}

// Sets the angle to 0 and the widget's side to m_side while the pane's centre stays put. The zoom
// and pan are left alone.
int CTN2Reference::ResetView(int present) {
  if (!m_imageWidget || !GetDisplayImage() || !m_widget) return 0;
  // A copy, taken before Layout resizes the pane and so changes its frame.
  const tCRect frame = m_widget->GetFrame();
  const tCPointF centre((frame.left + frame.right) / 2.0f, (frame.top + frame.bottom) / 2.0f);
  m_imageWidget->SetAngle(0.0f);
  m_imageWidget->SetSize(static_cast<float>(m_side), static_cast<float>(m_side), 0);
  m_imageWidget->RenderRotated();
  m_imageWidget->Invalidate(0);
  Layout(0);
  m_widget->SetPosition(static_cast<float>(Round(centre.x - m_widget->GetWidth() / 2)),
                        static_cast<float>(Round(centre.y - m_widget->GetHeight() / 2)),
                        present);
  SendToBackbone(kMessageViewChanged, this, 0);
  return 0;
}

// Applies a complete placement to a window already built, drawing into the existing display
// picture instead of making a new widget. Takes the same values that RecordTransform hands to the
// recorder.
int CTN2Reference::ApplyTransform(tCPointF centreFraction, tCPointF size, float zoom,
                                  float rotation, tCPointF pan) {
  CImage* display = GetDisplayImage();
  if (!m_widget || !m_imageWidget || !display || !m_sourceImage) return 0;
  const tCPoint fitted = FittedSize({m_sourceImage->GetWidth(), m_sourceImage->GetHeight()},
                                    AvailableArea(ParentSize()));
  m_zoom = zoom;
  m_pan = pan;
  RenderView(display, m_sourceImage);
  // The display's pixels were changed in place, so what the widget derived from them has to be
  // made again before it is rendered.
  m_imageWidget->RebuildPyramid(0);
  m_imageWidget->SetScale(fitted.x / Diagonal(fitted));
  m_imageWidget->SetAngle(rotation);
  m_imageWidget->SetSize(static_cast<float>(Round(size.x)), static_cast<float>(Round(size.y)), 0);
  m_imageWidget->RenderRotated();
  m_imageWidget->Invalidate(0);
  Layout(0);
  const tCPoint backdrop = BackdropSize();
  m_widget->BringToFront(0);
  m_widget->SetPosition(
      static_cast<float>(Round(centreFraction.x * backdrop.x - m_widget->GetWidth() / 2.0f)),
      static_cast<float>(Round(centreFraction.y * backdrop.y - m_widget->GetHeight() / 2.0f)), 0);
  SendToBackbone(kMessageViewChanged, this, 0);
  m_widget->Present();
  return 0;
}

int CTN2Reference::OnBackdropResized(int previousWidth, int previousHeight) {
  if (!m_widget || previousWidth < 1 || previousHeight < 1) return 0;
  const tCRect& frame = m_widget->GetFrame();
  const tCPoint centre((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
  // The centre keeps its share of the backdrop: 250 of 1000 becomes 500 of 2000.
  const float fx = static_cast<float>(centre.x) / previousWidth;
  const float fy = static_cast<float>(centre.y) / previousHeight;
  const tCPoint now = BackdropSize();
  const int width = m_widget->GetWidth();
  const int height = m_widget->GetHeight();
  // The upper bound is applied last, so a pane wider than the backdrop gets a negative x and lines
  // up with the right edge: 300 - 401 = -101.
  const int x = std::min(std::max(Round(now.x * fx) - width / 2, 0), now.x - width);
  const int y = std::min(std::max(Round(now.y * fy) - height / 2, 0), now.y - height);
  m_widget->SetPosition(static_cast<float>(x), static_cast<float>(y), 0);
  return 0;
}

// Hides or shows the window but keeps it and its widgets, unlike OnHidden, which ends in their
// deletion.
int CTN2Reference::SetVisible(int visible, int present) {
  if (!m_widget) return 0;
  m_widget->SetVisible(visible, present);
  SendToBackdrop(kMessageVisibility, this, visible ? 1 : 0);
  return 0;
}

int CTN2Reference::IsVisible() const { return m_widget ? m_widget->IsVisible() : 0; }

int CTN2Reference::OnShown() {
  if (CWidget* handle = m_widget ? m_widget->FindChildById(kHandleId) : nullptr)
    handle->SetVisible(1, 1);
  SendToBackdrop(kMessageVisibility, this, 1);
  return 0;
}

// The closing transition's tick may be what brings us here: the widget
// tree and the window go once that tick has returned.
int CTN2Reference::OnHidden() {
  // Cleared at once, so that Layout, PanBy, ApplyTransform and the others that test it do nothing
  // between now and the deferred deletion.
  m_imageWidget = nullptr;
  // Gone meanwhile with the tree, the widget has cleared our pointer.
  DeferDeletion([this]() {
    if (CWidget* widget = m_widget) {
      if (CWidget* parent = widget->GetParent())
        parent->DeleteChild(widget, 1);
      else
        delete widget;
    }
    delete this;
  });
  return 0;
}

void CTN2Reference::RecordTransform() {
  CTN3UIManager* ui = GetOwningUIManager();
  auto* references =
      ui ? dynamic_cast<CTN3ReferenceManager*>(ui->GetManager(InterfaceManager::kReferences))
         : nullptr;
  const int index = references ? references->IndexOf(this) : -1;
  // Without a manager, or for a window not in its list, the index is -1 and nothing is recorded.
  if (index >= 0) RecordTransform(index);
}

void CTN2Reference::RecordTransform(int index) {
  IReferenceRecorder* recorder = ActiveReferenceRecorder();
  if (!recorder || !m_imageWidget) return;
  recorder->RecordTransform(index, m_imageWidget->GetAngle(),
                            {m_imageWidget->GetWidth(), m_imageWidget->GetHeight()},
                            CentreFraction(), m_zoom, m_pan);
}
