/*
 * Lets the user edit a copy of a drop shadow and sends it back when the dialog closes by OK.
 * Refresh copies the setup's record into m_settings, and the edits from sliders, colour pickers
 * and the preview drag land there. After an edit UpdateControls carries the record out again to
 * the controls and to the sample's shadow effect. Until Refresh has made the record, the edit
 * methods change nothing. OnClosing hands the finished record to the requester.
 */
#include "ui/dialogs/ShadowEditPane.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/WidgetEffectShadow.h"
#include "ui/kit/BlockSlider.h"
#include "ui/kit/Button.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/kit/PressHold.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kMessageSound = 0xFF00001Fu;
constexpr int kOpeningSound = 2;

// low and high go to the slider's creator, while the values passed in messages run from 0 to 1. A
// blur of 25 pixels is therefore sent as 0.5.
struct SSliderRow {
  int id;
  float low;
  float high;
  int unitString;
  int percent;
};
constexpr SSliderRow kSliders[] = {
    {CTN3ShadowEditPane::kBlurSlider, 0.0f, 50.0f, CTN3ShadowEditPane::kPixelsUnitString, 0},
    {CTN3ShadowEditPane::kOpacitySlider, 0.0f, 1.0f, -1, 1},
    {CTN3ShadowEditPane::kOffsetXSlider, -50.0f, 50.0f, CTN3ShadowEditPane::kPixelsUnitString, 0},
    {CTN3ShadowEditPane::kOffsetYSlider, -50.0f, 50.0f, CTN3ShadowEditPane::kPixelsUnitString, 0},
};

tCPoint Pointer() {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  return point;
}

int ClampOffset(int offset) {
  return std::clamp(offset, -CTN3ShadowEditPane::kMaxOffset, CTN3ShadowEditPane::kMaxOffset);
}

}  // namespace

CTN3ShadowEditPane::CTN3ShadowEditPane() {
  m_layoutId = kPaneId;
  m_titleStringId = kPaneId;
  m_modal = 1;
  m_releaseAfterClose = 1;
}

CTN3ShadowEditPane::~CTN3ShadowEditPane() = default;

int CTN3ShadowEditPane::BuildControls(int64_t, int64_t) {
  if (!m_body) return 0;
  if (CWidget* preview = m_body->FindChildById(kPreview))
    m_controls.Bind<CTN2Button>(preview, this, 0, kPreview);
  CTN2Control* sliders[std::size(kSliders)] = {};
  for (size_t i = 0; i < std::size(kSliders); ++i) {
    const SSliderRow& row = kSliders[i];
    CTN3BlockSliderCreator creator(row.unitString, row.percent, 1, row.low, row.high, 1);
    sliders[i] = m_controls.Bind<CTN3BlockSlider>(m_body->FindChildById(row.id), this,
                                                  PayloadOf(&creator), row.id);
  }
  const size_t count = std::size(sliders);
  // Links the sliders into a ring: with four, the first has the last as its previous, (0 + 4 - 1)
  // % 4 = 3. A slider the layout lacks leaves its neighbours a null link.
  for (size_t i = 0; i < count; ++i) {
    auto* slider = dynamic_cast<CTN3BlockSlider*>(sliders[i]);
    if (!slider) continue;
    slider->SetNextSlider(dynamic_cast<CTN3BlockSlider*>(sliders[(i + 1) % count]));
    slider->SetPreviousSlider(dynamic_cast<CTN3BlockSlider*>(sliders[(i + count - 1) % count]));
  }
  if (CWidget* swatch = m_body->FindChildById(kSwatch))
    m_controls.Bind<CTN2Button>(swatch, this, 0, kSwatch);
  // The sample shows the shadow as its under effect; a layout without one
  // gets it here.
  if (CWidget* sample = m_body->FindChildById(kSample); sample && !sample->GetUnderEffect(0)) {
    auto* shadow = new (std::nothrow) CWidgetEffectShadow();
    // A non-zero result means the sample did not take the effect, so it is still ours to delete.
    if (shadow && sample->SetUnderEffect(shadow, 0, 0)) delete shadow;
  }
  return 0;
}

int CTN3ShadowEditPane::Refresh(int, int, int64_t first, int64_t) {
  const auto* setup = PointerOf<const CTN3ShadowEditSetup>(first);
  if (!setup || !setup->settings) return kResultBadParameter;
  // The record is made once and overwritten by later calls.
  if (!m_settings) {
    m_settings.reset(new (std::nothrow) ShadowSettings());
    if (!m_settings) return kResultCreateFailed;
  }
  *m_settings = *setup->settings;
  m_tag = setup->tag;
  UpdateControls(-1, 0);
  SendToBackdrop(kMessageSound, this, kOpeningSound);
  return 0;
}

int CTN3ShadowEditPane::OnClosing(int, int, int64_t first, int64_t second) {
  // The payload points at the pane's own record, so a requester that keeps the values must copy
  // them while the pane lives.
  if (first == kOkId && second == 0 && m_requester && m_settings)
    m_requester->OnMessage(kMessageShadowChosen, this, PayloadOf(m_settings.get()), 1);
  return 0;
}

int CTN3ShadowEditPane::Accept(int buttonId) { return Close(0, 1, buttonId, 0); }

// Pushes the record outwards without changing it. With an id that is neither a slider's nor the
// swatch's, such as kPreview, the sample alone is updated.
void CTN3ShadowEditPane::UpdateControls(int id, int repaint) {
  if (!m_settings) return;
  const ShadowSettings& shadow = *m_settings;
  const auto value = [&](int control) {
    switch (control) {
      case kBlurSlider: return shadow.blur / kMaxBlur;
      case kOpacitySlider: return shadow.opacity;
      // Offsets are shifted to start at zero: 2 becomes (2 + 50) / 100 = 0.52.
      case kOffsetXSlider: return static_cast<float>(shadow.offsetX + kMaxOffset) / 100.0f;
      case kOffsetYSlider: return static_cast<float>(shadow.offsetY + kMaxOffset) / 100.0f;
      default: return 0.0f;
    }
  };
  for (const SSliderRow& row : kSliders) {
    if (id != -1 && id != row.id) continue;
    float v = value(row.id);
    if (CTN2Control* slider = FindControl(row.id))
      slider->OnMessage(CTN3BlockSlider::kMessageValue, this, PayloadOf(&v), 1);
  }
  if (id == -1 || id == kSwatch)
    if (CTN2Control* swatch = FindControl(kSwatch))
      if (auto* colour = dynamic_cast<CCoWidget*>(swatch->GetWidget()))
        colour->SetColour(shadow.colour | 0xFF000000u, 0);
  CWidget* sample = m_body ? m_body->FindChildById(kSample) : nullptr;
  if (auto* effect = sample ? dynamic_cast<CWidgetEffectShadow*>(sample->GetUnderEffect(0)) : nullptr) {
    // The effect keeps its own top byte; the record's opacity goes in separately below, where 0.5
    // becomes 127.5 and rounds to 128.
    effect->SetColour((shadow.colour & 0x00FFFFFFu) | (effect->GetColour() & 0xFF000000u), 0);
    effect->SetBlurRadius(shadow.blur, 0);
    sample->ApplyEffect(effect, 0);
    effect->SetOpacity(static_cast<int>(std::lround(shadow.opacity * 255.0f)), 0);
    effect->SetOffset({shadow.offsetX, shadow.offsetY}, 0);
  }
  if (repaint && m_content) m_content->Present();
}

// The inverse of the scaling in UpdateControls. A value that is not finite is dropped first,
// because clamp would pass NaN on and rounding it to an integer has no defined result.
void CTN3ShadowEditPane::SetFromSlider(int id, float v) {
  if (!m_settings || !std::isfinite(v)) return;
  v = std::clamp(v, 0.0f, 1.0f);
  switch (id) {
    case kBlurSlider:
      m_settings->blur = v * kMaxBlur;
      break;
    case kOpacitySlider:
      m_settings->opacity = v;
      break;
    case kOffsetXSlider:
      // 0.523 gives 2.3 and is stored as 2; UpdateControls then sends 0.52 back, so the slider
      // follows the whole pixels of the record.
      m_settings->offsetX = static_cast<int>(std::lround(v * 100.0f - kMaxOffset));
      break;
    case kOffsetYSlider:
      m_settings->offsetY = static_cast<int>(std::lround(v * 100.0f - kMaxOffset));
      break;
    default:
      return;
  }
  UpdateControls(id, 1);
}

int CTN3ShadowEditPane::OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int) {
  switch (code) {
    case CTN3BlockSlider::kMessageValueChosen: {
      const auto* control = dynamic_cast<CTN2Control*>(sender);
      const float* value = PointerOf<const float>(payload);
      if (control && value) SetFromSlider(control->GetControlId(), *value);
      return 0;
    }
    case kMessageColourChosen:
      // This message counts when it names the pane itself as sender, while kMessageItemColour is
      // accepted from any sender. Both carry the colour in the low 32 bits.
      if (sender != this) return 0;
      [[fallthrough]];
    case kMessageItemColour:
      if (!m_settings) return 0;
      m_settings->colour = static_cast<uint32_t>(payload & 0xFFFFFFFF);
      UpdateControls(kSwatch, 1);
      UpdateControls(kPreview, 1);
      return 0;
    default:
      return 0;
  }
}

int CTN3ShadowEditPane::OnControlClicked(CTN2Control* control, int64_t) {
  if (control->GetControlId() != kSwatch || !m_settings) return 0;
  if (CTN3UIManager* manager = GetUIManager())
    manager->ExecuteCommand(kShowPreciseColourForItem, CommandParameter::Record(&m_settings->colour),
                            this);
  return 0;
}

int CTN3ShadowEditPane::OnControlPressed(CTN2Control* control, int64_t payload) {
  const int id = control->GetControlId();
  // Without a record the press is swallowed, so that no click follows.
  if (id == kSwatch) return m_settings ? TrackSwatchHold(control) : kResultHandled;
  if (id == kPreview && m_settings && m_body && m_body->FindChildById(kSample)) {
    const tCPoint* point = PointerOf<const tCPoint>(payload);
    return TrackPreviewDrag(control, point ? *point : tCPoint{0, 0});
  }
  return 0;
}

// Works from the offset at the start of the drag, not from the current one, so that movement past
// the limit does not shift the result: from 2, a way of 100 gives 50, and coming back to 10 gives
// 12.
void CTN3ShadowEditPane::DragOffsetBy(tCPoint start, tCPoint moved, int repaint) {
  if (!m_settings) return;
  const int x = ClampOffset(start.x + moved.x);
  const int y = ClampOffset(start.y + moved.y);
  if (x == m_settings->offsetX && y == m_settings->offsetY) return;
  m_settings->offsetX = x;
  m_settings->offsetY = y;
  // The first call skips the repaint so that both offsets appear in one.
  UpdateControls(kOffsetXSlider, 0);
  UpdateControls(kOffsetYSlider, repaint);
}

namespace {

// Lives on the stack of TrackPreviewDrag and reaches each step as an integer, so the pointer holds
// good just for that call.
struct SPreviewDrag {
  CTN3ShadowEditPane* pane;
  tCPoint pressed;
  tCPoint startOffset;
};

int PreviewDragStep(intptr_t data, CWidget*) {
  auto& drag = *reinterpret_cast<SPreviewDrag*>(data);
  const tCPoint now = Pointer();
  drag.pane->DragOffsetBy(drag.startOffset, {now.x - drag.pressed.x, now.y - drag.pressed.y}, 1);
  return 0;
}

}  // namespace

// The pointer's way in screen pixels moves the offset; the preview is not
// scaled against the screen.
int CTN3ShadowEditPane::TrackPreviewDrag(CTN2Control* preview, tCPoint) {
  // Start and steps both read Pointer(), which keeps their difference in one coordinate system.
  SPreviewDrag drag{this, Pointer(), {m_settings->offsetX, m_settings->offsetY}};
  CModalPointerLoop::Run(preview->GetWidget(), CModalPointerLoop::kLeftButton, PreviewDragStep,
                         reinterpret_cast<intptr_t>(&drag));
  return kResultHandled;
}

// A click opens the precise colour picker (the click follows); a hold of
// more than half a second the floating one, and no click follows.
int CTN3ShadowEditPane::TrackSwatchHold(CTN2Control* swatch) {
  if (!WaitForLongPress(swatch->GetWidget(), kHoldMilliseconds)) return 0;
  // This picker is given the colour by value, where the precise one gets the address of the colour
  // inside the record.
  if (CTN3UIManager* manager = GetUIManager())
    manager->ExecuteCommand(kTriggerFloatingColour,
                            CommandParameter::Integer(m_settings->colour), this);
  return kResultHandled;
}
