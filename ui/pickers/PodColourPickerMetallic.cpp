// The colour picker pod's metallic dial and its curved labels.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/text/TextRenderer.h"
#include "framework/widgets/MaskWidget.h"
#include "framework/widgets/WidgetEffectTexture.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/manager/AppString.h"
#include "ui/pickers/CurvedLabel.h"
#include "ui/pickers/PickerColour.h"
#include "ui/kit/BevelEffects.h"
#include "ui/pickers/PodColourPicker.h"

namespace {

constexpr float kPi = 3.1415927f;
// The id is larger than INT_MAX, so the cast wraps it round: 3000000282 becomes -1294967014. The
// bits of the id stay the same.
constexpr int kDialLabelString = static_cast<int>(3000000282u);
constexpr int kAutoTraceString = static_cast<int>(3000000283u);
// The dial's label: its widget's id ('text'), font, size and band.
constexpr int kLabelWidgetId = 0x74657874;
constexpr int kFontPool = 5;
constexpr int kDialFontId = 100200;
constexpr float kDialFontSize = 18.0f;
constexpr char16_t kFallbackFace[] = u"Helvetica";
constexpr float kDialLabelInner = 82.0f;
constexpr float kDialLabelOuter = 100.0f;
constexpr int kDialLabelOpacity = 140;
constexpr int kFillOpacity = 77;
// The soft edge of the fill at the rim, narrower than near the corner.
constexpr float kFillEdge = 0.008f;
constexpr char16_t kAutoTraceFont[] = u"TN3_BaseFont";
constexpr int kAutoTraceFontPixels = 24;
constexpr int kAutoTraceOpacity = 180;

// The text rendered as coverage into a new image of its size; null when
// it has none or cannot be drawn.
std::unique_ptr<CImage8> RenderLine(CTextRenderer& renderer, const tCString& text, int width,
                                    int height) {
  // A text that measures nothing yields null here. A non-zero result of DrawTextAt is a failure,
  // and the unique_ptr then frees the image.
  if (width <= 0 || height <= 0) return nullptr;
  std::unique_ptr<CImage8> image(new (std::nothrow) CImage8(width, height));
  if (!image || !image->HasPixels()) return nullptr;
  const float origin[2] = {0.0f, 0.0f};
  if (renderer.DrawTextAt(text, image.get(), origin, 0)) return nullptr;
  return image;
}

// Makes a black mask of the holder's size that is not yet attached. The caller owns it until
// AddChild succeeds and must delete it if that fails. A mask without an image is dropped here, so
// callers can use GetImage() without another test.
CMaskWidget* NewLabelMask(CWidget* holder, int opacity) {
  std::unique_ptr<CMaskWidget> label(new (std::nothrow) CMaskWidget());
  if (!label) return nullptr;
  if (label->SetSize(static_cast<float>(holder->GetWidth()),
                     static_cast<float>(holder->GetHeight()), 0) ||
      !label->GetImage())
    return nullptr;
  label->SetOpacity(opacity, 0);
  label->SetVisible(1, 0);
  label->SetActive(0);
  label->SetColour(0xFF000000u, 0);
  return label.release();
}

// The result may lie outside the widget, so PickMetallicAt clamps it before use.
tCPoint CursorIn(CWidget* widget) {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  widget->RootToLocalPoint(point);
  return point;
}

}  // namespace

// Halves round to the even neighbour: 0.125 gives 12.5 and shows 12%, while 0.375 gives 37.5 and
// shows 38%.
tCString CTN3PodColourPicker::MetallicLabel(float value) {
  tCString text = AppString(kDialLabelString);
  text.Append(u" ");
  text.Append(tCString(RoundHalfEvenToInt(value * 100.0f)));
  text.Append(u"%");
  return text;
}

// Redraws the curved label and then the fill for a value from 0 to 1. The label mask and the fill
// effect are made on the first draw and found again on later ones, so just their pixels change.
int CTN3PodColourPicker::DrawMetallicDial(float value, int repaint) {
  // This test has to come before the clamp, which would let a NaN through.
  if (!std::isfinite(value)) return kResultBadParameter;
  value = std::clamp(value, 0.0f, 1.0f);
  if (!m_dial) return 0;
  const int width = m_dial->GetWidth();
  const int height = m_dial->GetHeight();
  // A dial no wider than its inner radius has no band to fill.
  if (width <= kDialInnerRadius || height <= 0) return 0;
  // The label in the interface font, or without it in the interface's own
  // face.
  CAppBase* app = GetApp();
  tCResourceObject* font =
      app ? app->GetResources().FindResourceById(kFontPool, kDialFontId) : nullptr;
  {
    const tCString text = MetallicLabel(value);
    CTextRenderer renderer;
    renderer.SetFaceName(font ? font->GetName() : tCString(kFallbackFace));
    renderer.SetPointSize(kDialFontSize);
    renderer.SetPixelSize(0);
    tCFont* face = nullptr;
    const int textWidth = renderer.GetTextWidth(text);
    renderer.PrepareFace(&face);
    const int textHeight = RoundToInt(renderer.GetLineHeight());
    // A child of this id that is not a mask counts as missing, and a new label is made.
    auto* label = dynamic_cast<CMaskWidget*>(m_dial->FindChildById(kLabelWidgetId));
    if (!label) {
      label = NewLabelMask(m_dial, kDialLabelOpacity);
      if (!label) return kResultOutOfMemory;
      label->SetId(kLabelWidgetId);
      // The dial takes the label over only when AddChild returns 0; until then it has to be
      // deleted here.
      if (m_dial->AddChild(label, 0)) {
        delete label;
        return kResultOutOfMemory;
      }
    }
    // If the text cannot be rendered, the label keeps its former pixels and the fill is still
    // drawn.
    if (std::unique_ptr<CImage8> rendered = RenderLine(renderer, text, textWidth, textHeight)) {
      if (label->IsImageCompressed()) label->DecompressImage();
      // The text's share of the outer circle, times pi, is half the angle it spans, and 90 percent
      // of that is used. A text 100 pixels wide gives 100 / 628.3 * 0.9 * pi, about 0.45 radians.
      const float half =
          static_cast<float>(textWidth) / (2.0f * kPi * kDialLabelOuter) * 90.0f / 100.0f * kPi;
      BendTextIntoMask(label->GetImage(), rendered.get(), kDialLabelInner, kDialLabelOuter, half);
      label->Invalidate(0);
    }
  }
  // The fill from the bottom edge up to the value.
  auto* fill = dynamic_cast<CWidgetEffectTexture*>(m_dial->GetContentEffect(0));
  if (!fill) {
    std::unique_ptr<CWidgetEffectTexture> made(new (std::nothrow) CWidgetEffectTexture());
    std::unique_ptr<CImage8> shape(new (std::nothrow) CImage8(width, height));
    if (!made || !shape || !shape->HasPixels()) return kResultOutOfMemory;
    // The image passes to the effect here, but the effect itself stays with its unique_ptr until
    // SetContentEffect has succeeded, so a failure frees it.
    made->SetImage(shape.release(), 0);
    made->SetColour(0xFF000000u, 0);
    made->SetOpacity(kFillOpacity, 0);
    if (m_dial->SetContentEffect(made.get(), 0, 0)) return kResultOutOfMemory;
    fill = made.release();
  }
  auto* shape = dynamic_cast<CImage8*>(fill->GetImage());
  if (!shape) return kResultOutOfMemory;
  {
    // The block ends the navigator's access to the pixels before the effect is applied below.
    CImNav8 nav(shape);
    if (!nav.IsValid()) return kResultOutOfMemory;
    const int side = nav.GetWidth();
    // Squared radii spare a square root for each pixel. The band runs from the inner radius to the
    // picture's width, and pixels outside it are left as they are.
    const float inner2 = static_cast<float>(kDialInnerRadius * kDialInnerRadius);
    const float outer2 = static_cast<float>(side) * static_cast<float>(side);
    for (int y = 0; y < nav.GetHeight(); ++y) {
      uint8_t* row = nav.GetRow(y);
      for (int x = 0; x < side; ++x) {
        const SCornerPoint p = CornerPointOf(x, y, side, nav.GetHeight());
        const float d2 = p.u * p.u + p.v * p.v;
        if (d2 < inner2 || d2 > outer2) continue;
        // An angle covers a longer arc further from the corner, so the soft edge shrinks with
        // distance: 0.008 at the corner, and 0.008 / e, about 0.0029, at a distance of one side.
        const float edge = kFillEdge / std::exp(p.distance / static_cast<float>(side));
        // Full below the value and empty above it, with a linear ramp across the edge: 1 at value
        // - edge, 0.5 at the value itself and 0 at value + edge.
        if (p.angle < value - edge)
          row[x] = 255;
        else if (p.angle > value + edge)
          row[x] = 0;
        else
          row[x] = ChannelByte((value + edge - p.angle) / (2.0f * edge));
      }
    }
  }
  m_dial->ApplyEffect(fill, 0);
  m_dial->Invalidate(repaint);
  return 0;
}

int CTN3PodColourPicker::OnMetallicMessage(const float* value) {
  // A value that is no number is refused; one out of range shows clamped.
  if (!value || !std::isfinite(*value)) return 0;
  const float clamped = std::clamp(*value, 0.0f, 1.0f);
  // The clamped value is compared, so 1.2 followed by 1.5 draws the dial once.
  if (clamped == m_metallic) return 0;
  m_metallic = clamped;
  return DrawMetallicDial(m_metallic, 1);
}

// Turns a point of the dial into a value and sends it out. It does not set m_metallic or draw;
// OnMetallicMessage does both.
int CTN3PodColourPicker::PickMetallicAt(tCPoint point, bool) {
  if (!m_dial) return 0;
  // The max keeps the upper bound from falling below 0 on an empty dial, where std::clamp would be
  // undefined. A pointer dragged outside counts as the nearest edge pixel.
  point.x = std::clamp(point.x, 0, std::max(0, m_dial->GetWidth() - 1));
  point.y = std::clamp(point.y, 0, std::max(0, m_dial->GetHeight() - 1));
  if (point == m_drag.last) return 0;
  m_drag.last = point;
  // The angle is measured at the bottom right corner, from the bottom edge upwards, and a quarter
  // turn is scaled to 1. On a dial of 101 by 101, the point (50, 50) gives atan2(50, 50) = pi / 4,
  // so 0.5. The bottom row gives 0 and the right column 1.
  float value = std::atan2(static_cast<float>(m_dial->GetHeight() - point.y - 1),
                           static_cast<float>(m_dial->GetWidth() - point.x - 1)) /
                kPi * 2.0f;
  value = std::clamp(value, 0.0f, 1.0f);
  SendToBackbone(kMessageMetallic, this, PayloadOf(&value));
  return 0;
}

// The event form reads the cursor itself: the record's point is not used.
int CTN3PodColourPicker::PickMetallic(int phase) {
  if (phase != 0 && phase != 1) return kResultHandled;
  // A new press must not be compared with the last point of the drag before it.
  if (phase == 0) m_drag = SDrag();
  if (m_dial) PickMetallicAt(CursorIn(m_dial), phase == 0);
  return kResultHandled;
}

int CTN3PodColourPicker::TrackMetallic() { return Track(PickKind::kMetallic, m_dial); }

// Draws the two halves of one string as centred lines and bends them together along an arc. It
// does not look for an earlier label, so each successful call adds another one to the holder.
void CTN3PodColourPicker::MakeAutoTraceLabel() {
  CWidget* content = GetWidget();
  CWidget* holder = content ? content->FindChildById(kAutoTraceLabelId) : nullptr;
  if (!holder) return;
  tCString first, second;
  AppString(kAutoTraceString).SplitAtSeparator(first, second, u"|", 0);
  CTextRenderer renderer;
  renderer.SetFaceName(kAutoTraceFont);
  renderer.SetPixelSize(kAutoTraceFontPixels);
  tCFont* face = nullptr;
  const int firstWidth = renderer.GetTextWidth(first);
  const int secondWidth = renderer.GetTextWidth(second);
  renderer.PrepareFace(&face);
  const int textWidth = std::max(firstWidth, secondWidth);
  const int textHeight = RoundToInt(2.0f * renderer.GetLineHeight());
  CMaskWidget* label = NewLabelMask(holder, kAutoTraceOpacity);
  if (!label) return;
  AttachShadow(label, 3.0f, {1, 0}, 140);
  if (holder->AddChild(label, 0)) {
    delete label;
    return;
  }
  // The label now belongs to the holder, so the returns from here on leave it attached without
  // deleting it.
  if (textWidth <= 0 || textHeight <= 0) return;
  std::unique_ptr<CImage8> text(new (std::nothrow) CImage8(textWidth, textHeight));
  if (!text || !text->HasPixels()) return;
  // The wider line starts at 0 and the narrower one is centred in whole pixels: 101 against 80
  // starts at 21 / 2 = 10.
  const float firstAt[2] = {static_cast<float>((textWidth - firstWidth) / 2), 0.0f};
  const float secondAt[2] = {static_cast<float>((textWidth - secondWidth) / 2),
                             static_cast<float>(textHeight / 2)};
  if (renderer.DrawTextAt(first, text.get(), firstAt, 0) ||
      renderer.DrawTextAt(second, text.get(), secondAt, 0))
    return;
  // A holder 230 pixels wide gives an outer radius of 200. The band is two thirds of the text's
  // height, so 56 pixels of text go into 37.
  const float outer = static_cast<float>(RoundToInt(holder->GetWidth() * 5.0f / 5.75f));
  const float inner = outer - static_cast<float>((2 * textHeight) / 3);
  // As for the dial's label, but with three quarters of the natural angle: a text 200 pixels wide
  // at radius 200 gives 0.375 radians.
  const float half = static_cast<float>(textWidth) / (2.0f * kPi * outer) * 3.0f / 4.0f * kPi;
  BendTextIntoMask(label->GetImage(), text.get(), inner, outer, half);
  // The shadow was attached before the mask held its text, so the effects are renewed now that it
  // does.
  label->RefreshEffects(0);
}
