/*
 * Runs the small pane that moves the view. Clicks reset the view, ask for a typed number or set a
 * quarter turn, while presses on the pan and zoom buttons go on to the drags. SetZoom and
 * SetRotation send their change to the backbone and do not touch the readouts; those follow when
 * the zoom or rotation message arrives in OnUIMessage while the pane is shown. Such a change is
 * framed by the interactive-change message, 0 then 1, and recorded afterwards. The dial is redrawn
 * from an angle and a colour, mixed by a hover amount that OnDialTick keeps in the dial's user
 * value 0.
 */
#include "ui/panes/CanvasMoverPane.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>
#include <string>

#include "framework/app/AppBase.h"
#include "framework/app/TimeStep.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/text/TextRenderer.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetEvents.h"
#include "canvas/Canvas.h"
#include "canvas/CanvasScriptRecorder.h"
#include "canvas/ViewChangeGuard.h"
#include "ui/kit/BevelEffects.h"
#include "ui/kit/Button.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/StringPromptSetup.h"
#include "ui/kit/TintRule.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/CanvasMoverMessages.h"
#include "ui/panes/PaneText.h"
#include "ui/panes/PointerPosition.h"

using namespace canvas_mover;

namespace {

tCString Number(int value) { return tCString(value); }

// The quarter-turn buttons' angles and degrees, by widget.
struct SQuarterTurn {
  int widgetId;
  float angle;
  int degrees;
};
// The last entry turns the view upright again. The ids 128050 to 128052 are also spelled out in
// OnControlPress, so a new id here has to be considered there.
constexpr SQuarterTurn kQuarterTurns[] = {
    {128050, 0.25f, 90}, {128051, 0.5f, 180}, {128052, 0.75f, 270}, {128053, 0.0f, 0}};

// Null for an id outside the table, including the -1 that WidgetIdOf gives, which OnControlClick
// takes as nothing to do.
const SQuarterTurn* QuarterTurnOf(int widgetId) {
  for (const SQuarterTurn& turn : kQuarterTurns)
    if (turn.widgetId == widgetId) return &turn;
  return nullptr;
}

// -1 stands for no control or no widget. OnUIMessage passes on the result of a dynamic_cast
// unchecked, so a sender that is no control ends in the default cases instead of being
// dereferenced.
int WidgetIdOf(const CTN2Control* control) {
  return control && control->GetWidget() ? control->GetWidget()->GetId() : -1;
}

// The dial takes the highlight only where it is light and coloured enough.
constexpr STintLimits kDialTintLimits{0.2f, false, 1.0f, 0.2f};

}  // namespace

// The finite test has to come first, because a NaN passes through std::clamp unchanged and has no
// defined rounding. A zoom of 0.333 gives 33, one of 10 is held at 8 and gives 800, and a NaN
// gives 100.
int CTN3CanvasMoverPane::ZoomPercent(float zoom) {
  if (!std::isfinite(zoom)) zoom = 1.0f;
  return static_cast<int>(std::lround(std::clamp(zoom, kMinimumZoom, kMaximumZoom) * 100.0f));
}

// fmod keeps the sign of its argument, so -0.25 stays -0.25 and is lifted to 0.75, giving 270.
// Rounding can reach the full turn, as 0.999 does with 359.64, and that 360 is turned into 0.
int CTN3CanvasMoverPane::AngleDegrees(float angle) {
  if (!std::isfinite(angle)) return 0;
  double turn = std::fmod(static_cast<double>(angle), 1.0);
  if (turn < 0.0) turn += 1.0;
  const int degrees = static_cast<int>(std::lround(turn * 360.0));
  return degrees == 360 ? 0 : degrees;
}

// Reads up to the first character outside ASCII and ignores what follows the number: "150%" gives
// 150, and "90" followed by a degree sign gives 90. Empty or blank text gives none.
std::optional<double> CTN3CanvasMoverPane::LeadingNumber(const tCString& text) {
  std::string narrow;
  for (char16_t unit : text.View()) {
    if (unit > 0x7F) break;
    narrow.push_back(static_cast<char>(unit));
  }
  const size_t first = narrow.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  const char* begin = narrow.data() + first;
  // from_chars takes a minus sign but no plus, so the plus is stepped over by hand. A lone "+"
  // leaves an empty range, which from_chars refuses.
  if (*begin == '+') ++begin;
  double value = 0.0;
  // from_chars reads as the "C" locale does, whatever the user's is.
  const std::from_chars_result read =
      std::from_chars(begin, narrow.data() + narrow.size(), value, std::chars_format::general);
  // from_chars also reads "inf" and "nan", which the finite test turns away; "1e999" fails earlier
  // with an out-of-range error.
  if (read.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// 150 gives 1.5, 2 is raised to 0.05 and 1000 is lowered to 8.
float CTN3CanvasMoverPane::ZoomFromPercent(double percent) {
  return static_cast<float>(std::clamp(percent / 100.0, static_cast<double>(kMinimumZoom),
                                       static_cast<double>(kMaximumZoom)));
}

// 90 gives 0.25, while 450 ends at 1 and -90 at 0. A result of 1 is the upright view again, which
// AngleDegrees shows as 0.
float CTN3CanvasMoverPane::AngleFromDegrees(double degrees) {
  return static_cast<float>(std::clamp(degrees / 360.0, 0.0, 1.0));
}

// One step is 15 degrees: 0.26 times 24 is 6.24, which rounds to 6 and gives 0.25.
float CTN3CanvasMoverPane::SnappedAngle(float angle, bool snap) {
  return snap ? std::round(angle * 24.0f) / 24.0f : angle;
}

CTN3CanvasMoverPane::CTN3CanvasMoverPane() : CTN3Pane(kPaneId) {
  m_stateTag = kStateTag;
  m_titleStringId = kPaneId;
  m_hasFrameMenu = 0;
  m_hasCloseButton = 0;
}

CTN3CanvasMoverPane::~CTN3CanvasMoverPane() { m_controls.Clear(); }

// The pointers are cleared along with the controls, since ShowZoom, ShowAngle and RedrawDial test
// them for null and so do nothing until Build has found widgets again.
int CTN3CanvasMoverPane::DestroyWidgets() {
  m_controls.Clear();
  m_zoomText = nullptr;
  m_angleText = nullptr;
  m_dial = nullptr;
  return CTN3Pane::DestroyWidgets();
}

// A button or readout that the layout lacks is left out without an error. Build fails without
// content, or when the dial's image, effects or first drawing cannot be made.
int CTN3CanvasMoverPane::Build(int64_t, int64_t) {
  if (!m_content) return kResultCreateFailed;
  // The pane travels as an integer and OnKeyDown casts it straight back, so both ends must name
  // the same class. The dial's handlers below work the same way.
  m_content->SetKeyDownHandler(OnKeyDown, reinterpret_cast<intptr_t>(this));
  const struct {
    int id;
    int label;
  } pushButtons[] = {{kPanButtonId, kPanLabel}, {kZoomButtonId, kZoomLabel}, {kCloseButtonId, 0}};
  for (const auto& button : pushButtons) {
    if (CWidget* widget = m_content->FindChildById(button.id))
      m_controls.Bind<CTN3PushButton>(widget, this, button.label, button.id);
  }
  for (const SQuarterTurn& turn : kQuarterTurns) {
    auto* widget = dynamic_cast<CTxWidget*>(m_content->FindChildById(turn.widgetId));
    if (!widget) continue;
    tCString label = PaneText(kQuarterTurnPrefix);
    label += Number(turn.degrees);
    label += PaneText(kDegreeUnit);
    widget->SetText(label, 0, 0);
    if (auto* button = m_controls.Bind<CTN2Button>(widget, this, 0, turn.widgetId))
      button->SetHoverOpacity(kQuarterTurnHoverOpacity);
  }
  // The zoom readout is a container: clicks are bound to it, while the text goes to a child. The
  // angle readout further down is itself the text widget and serves for both.
  if (CWidget* readout = m_content->FindChildById(kZoomReadoutId)) {
    m_zoomText = dynamic_cast<CTxWidget*>(readout->FindChildById(kZoomTextId));
    m_controls.Bind<CTN2Button>(readout, this, 0, kZoomReadoutId);
  }
  m_dial = dynamic_cast<CImWidget*>(m_content->FindChildById(kDialId));
  // A dial without a size gets no image, effects or handlers. RedrawDial then finds no image and
  // returns 0.
  if (m_dial && m_dial->GetWidth() > 0 && m_dial->GetHeight() > 0) {
    auto* image = new (std::nothrow) CImage(m_dial->GetWidth(), m_dial->GetHeight());
    // A non-zero result from SetImage leaves the image with this code, which deletes it. After
    // success the widget has it, and image is merely borrowed for the effects below.
    if (!image || !image->HasPixels() || m_dial->SetImage(image, 0, 0)) {
      delete image;
      return kResultOutOfMemory;
    }
    // The effects take their shape from the ring.
    if (const int result = CutRing(*image, 1.0f, kInnerRing)) return result;
    // The shift is a fraction of the dial's size: (1 - 0.735) / 4 is about 0.066, upwards. The
    // ring is 0.265 of the radius thick, or about 0.133 of the size, so the rim moves by half the
    // ring's thickness.
    const tCPointF rim(0.0f, -(1.0f - kInnerRing) / 4.0f);
    if (const int result = AddRingHighlight(m_dial, *image, rim, 2)) return result;
    if (const int result = AttachCutout(m_dial, kDialCutoutRadius, {0, 0}, kDialCutoutOpacity, 0))
      return result;
    if (const int result = AttachShading(m_dial, kDialShadingOpacity, 1)) return result;
    // This comes after the effects are attached and while the image still holds the bare ring; the
    // redraw that follows paints the dial into the same image.
    m_dial->RefreshEffects(0);
    if (const int result = RedrawDial(0.0f, kPlainDialColour)) return result;
    m_dial->SetLeftDownHandler(OnDialLeftDown, reinterpret_cast<intptr_t>(this));
    m_dial->SetTickHandler(OnDialTick, reinterpret_cast<intptr_t>(this));
    m_dial->EnableEvents(kEventTick, 1);
  }
  // A failed allocation costs only the glow, as OnDialTick returns at once without a time step.
  m_hover.reset(new (std::nothrow) CTimeStep(0.0f, 0.0f, 1.0f, 1.0f, 1));
  m_angleText = dynamic_cast<CTxWidget*>(m_content->FindChildById(kAngleReadoutId));
  if (m_angleText) m_controls.Bind<CTN2Button>(m_angleText, this, 0, kAngleReadoutId);
  // ApplyTint colours the bound controls, so it follows the last Bind.
  if (CTN3UIManager* manager = GetUIManager()) ApplyTint(manager->GetInterfaceTint(), 0);
  return 0;
}

int CTN3CanvasMoverPane::BuildAngleLabels() {
  CTextRenderer renderer;
  renderer.SetFaceName(tCString(kLabelFace));
  renderer.SetPixelSize(kLabelPixels);
  // The order is that of AngleLabels, and RedrawDial hands the images on by the same index.
  const char16_t* texts[] = {u"270", u"180", u"90"};
  for (size_t i = 0; i < m_labels.size(); ++i) {
    auto label = std::unique_ptr<CImage8>(new (std::nothrow) CImage8());
    if (!label) return kResultOutOfMemory;
    if (const int result = renderer.DrawText(tCString(texts[i]), label.get(), 1)) return result;
    m_labels[i] = std::move(label);
  }
  return 0;
}

// Starts from an empty image each time: the ring is cut first and the dial drawn onto it, so
// nothing of the former angle remains. Returns 0 without a dial or image, which spares callers the
// check.
int CTN3CanvasMoverPane::RedrawDial(float angle, uint32_t colour) {
  CImage* image = m_dial ? m_dial->GetImage() : nullptr;
  if (!image) return 0;
  if (!m_labels[0]) {
    if (const int result = BuildAngleLabels()) return result;
  }
  image->Clear();
  if (const int result = CutRing(*image, 1.0f, kInnerRing)) return result;
  const AngleLabels labels{m_labels[0].get(), m_labels[1].get(), m_labels[2].get()};
  if (const int result = DrawDial(*image, kInnerRing, angle, colour, labels)) return result;
  m_dial->Invalidate(0);
  return 0;
}

// The redraw after ShowAngle puts the dial back to its plain colour, where ShowAngle used the
// hover colour. It also covers a pane without an angle readout, for which ShowAngle returns before
// reaching the dial.
int CTN3CanvasMoverPane::Refresh(int, int, int64_t, int64_t) {
  for (int i = 0; i < m_controls.GetCount(); ++i) m_controls.GetAt(i)->ResetHighlight();
  ShowZoom(-9999.0f, 0);
  ShowAngle(-1.0f, 0);
  if (const int result = RedrawDial(QueryAngle(), kPlainDialColour)) return result;
  if (CTN3UIManager* manager = GetUIManager()) ApplyTint(manager->GetInterfaceTint(), 0);
  return 0;
}

// The dial is not redrawn here; OnDialTick uses the stored colour the next time the hover amount
// changes.
void CTN3CanvasMoverPane::ApplyTint(uint32_t colour, int present) {
  m_controls.SetTint(colour);
  m_dialColour = TintsInOwnHue(colour, kDialTintLimits) ? colour : kNeutralGlowColour;
  if (present && m_content) m_content->Present();
}

// The answer is written into the local through the payload, so 1, the unscaled view, remains if
// nothing answers.
float CTN3CanvasMoverPane::QueryZoom() {
  float zoom = 1.0f;
  QueryBackbone(kMessageZoom, this, PayloadOf(&zoom));
  return zoom;
}

float CTN3CanvasMoverPane::QueryAngle() {
  float angle = 0.0f;
  QueryBackbone(kMessageRotation, this, PayloadOf(&angle));
  return angle;
}

int CTN3CanvasMoverPane::ShowZoom(float zoom, int present) {
  if (!m_zoomText) return 0;
  if (zoom <= -9999.0f) zoom = QueryZoom();
  tCString text = Number(ZoomPercent(zoom));
  text += PaneText(kPercentUnit);
  return m_zoomText->SetText(text, 0, present);
}

int CTN3CanvasMoverPane::ShowAngle(float angle, int present) {
  if (!m_angleText) return 0;
  // The exact comparison works because callers pass the literal -1. Other negative angles are
  // shown as they are, -0.25 as 270.
  if (angle == -1.0f) angle = QueryAngle();
  tCString text = Number(AngleDegrees(angle));
  text += PaneText(kDegreeUnit);
  m_angleText->SetText(text, 0, 0);
  // An angle that is not finite shows as 0 in the text and leaves the dial as it was.
  if (std::isfinite(angle) && m_dial) {
    const uint32_t tint = GetUIManager() ? GetUIManager()->GetInterfaceTint() : kNeutralGlowColour;
    // Using the amount last drawn keeps the glow, so a dial turned under the pointer does not drop
    // back to plain with each new angle.
    const int hover = m_dial->GetUserValue(0);
    if (const int result = RedrawDial(angle, MixDialColour(DialHighlight(tint), hover)))
      return result;
  }
  if (present && m_content) m_content->Present();
  return 0;
}

// A press returns what its drag reports, whereas clicks always return 0 here.
int CTN3CanvasMoverPane::OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  switch (code) {
    case CTN2Control::kMessageLeftPressed:
      return OnControlPress(dynamic_cast<CTN2Control*>(sender));
    case CTN2Control::kMessageLeftClicked:
      OnControlClick(dynamic_cast<CTN2Control*>(sender));
      return 0;
    case CTN3UIManager::kMessagePromptReply:
      if (const tCString* text = PointerOf<const tCString>(payload))
        return OnPromptReply(sender, *text);
      return 0;
    case kMessageZoom:
      // The same code serves queries and changes; without the test of set, a query's payload would
      // be shown as a new zoom.
      if (const float* zoom = PointerOf<const float>(payload); set && zoom && IsShown())
        ShowZoom(*zoom, 1);
      return 0;
    case kMessageRotation:
      if (const float* angle = PointerOf<const float>(payload); set && angle && IsShown())
        ShowAngle(*angle, 1);
      return 0;
    case kMessagePaintingResized:
    case kMessageViewFitted:
      // ShowZoom leaves presenting to ShowAngle, so both readouts change on the screen together.
      if (set && IsShown()) {
        ShowZoom(-9999.0f, 0);
        ShowAngle(-1.0f, 1);
      }
      return 0;
    default:
      return 0;
  }
}

int CTN3CanvasMoverPane::OnControlPress(CTN2Control* control) {
  switch (WidgetIdOf(control)) {
    case kPanButtonId:
    case kZoomButtonId: {
      // Alt leaves the press to the pane, as any button's.
      CAppBase* app = GetApp();
      if (app && app->IsAltDown()) return 0;
      return WidgetIdOf(control) == kPanButtonId ? TrackPanDrag(control) : TrackZoomDrag(control);
    }
    case kAngleReadoutId:
    case 128050:
    case 128051:
    case 128052:
      return TrackQuarterTurnPress(control);
    default:
      return 0;
  }
}

// A click on the pan or zoom button resets what dragging that button changes.
int CTN3CanvasMoverPane::OnControlClick(CTN2Control* control) {
  const int id = WidgetIdOf(control);
  CTN3UIManager* manager = GetUIManager();
  switch (id) {
    case kPanButtonId:
      if (manager) manager->ExecuteCommand(kResetPositionCommand, CommandParameter(), nullptr);
      return 0;
    case kZoomButtonId:
      if (manager) manager->ExecuteCommand(kResetScaleCommand, CommandParameter(), nullptr);
      return 0;
    case kCloseButtonId:
      return Close(1, 1, 0, 0);
    case kZoomReadoutId:
    case kAngleReadoutId:
      return AskNumber(id);
    default:
      break;
  }
  if (const SQuarterTurn* turn = QuarterTurnOf(id)) SetRotation(turn->angle);
  return 0;
}

// Offers the present value in whole units, a zoom of 1.5 as 150 and an angle of 0.25 as 90. The
// readout's id travels with the prompt as custom data, because both questions are answered by the
// same message and OnPromptReply tells them apart by it.
int CTN3CanvasMoverPane::AskNumber(int controlId) {
  CTN3UIManager* manager = GetUIManager();
  if (!manager) return 0;
  const bool zoom = controlId == kZoomReadoutId;
  const int value = zoom ? static_cast<int>(std::lround(QueryZoom() * 100.0f))
                         : static_cast<int>(std::lround(QueryAngle() * 360.0f));
  CTN3StringPromptSetup setup(zoom ? kZoomQuestion : kAngleQuestion, -1, -1, Number(value),
                              CTN3StringPromptSetup::kAnyText, tCString(), -1);
  CTN3StringPromptCustomData entry;
  entry.key = kPromptKey;
  entry.value = controlId;
  setup.customData.Add(entry);
  return manager->ExecuteCommand(kShowStringPrompt, CommandParameter::Record(&setup), this);
}

// A prompt without this pane's key is ignored. A reply of 45 to the angle question sets 0.125 of a
// turn.
int CTN3CanvasMoverPane::OnPromptReply(tCCmdTarget* prompt, const tCString& text) {
  auto* pane = dynamic_cast<CTN3Pane*>(prompt);
  const PromptCustomData* entry = pane ? pane->FindCustomData(kPromptKey) : nullptr;
  if (!entry) return 0;
  // Text that is no number, or a number that is none, changes nothing.
  const std::optional<double> number = LeadingNumber(text);
  if (!number) return 0;
  if (entry->value == kZoomReadoutId) SetZoom(ZoomFromPercent(*number));
  if (entry->value == kAngleReadoutId) SetRotation(AngleFromDegrees(*number));
  return 0;
}

void CTN3CanvasMoverPane::SetZoom(float zoom) {
  SendToBackbone(kMessageViewChangingInteractively, this, 0);
  {
    const CViewChangeGuard changing(QueryCanvas());
    SendToBackbone(kMessageZoom, this, PayloadOf(&zoom));
  }
  SendToBackbone(kMessageViewChangingInteractively, this, 1);
  RecordView();
}

void CTN3CanvasMoverPane::SetRotation(float angle) {
  SendToBackbone(kMessageViewChangingInteractively, this, 0);
  SendRotation(angle);
  // Turned, the view is drawn again in full.
  if (CCanvas* canvas = QueryCanvas(); canvas && canvas->GetWidget()) canvas->GetWidget()->Invalidate(0);
  SendToBackbone(kMessageViewChangingInteractively, this, 1);
  RecordView();
}

// The drag flag is put back to its former value, not cleared, so a call during a running drag does
// not end it. The guard's block closes before that, while the flag still stands.
void CTN3CanvasMoverPane::SendRotation(float angle) {
  CCanvas* canvas = QueryCanvas();
  const int held = canvas ? canvas->GetViewDragActive() : 0;
  if (canvas) canvas->SetViewDragActive(1);
  {
    const CViewChangeGuard changing(canvas);
    SendToBackbone(kMessageRotation, this, PayloadOf(&angle));
  }
  if (canvas) canvas->SetViewDragActive(held);
}

CCanvas* CTN3CanvasMoverPane::QueryCanvas() {
  CCanvas* canvas = nullptr;
  QueryBackbone(CCanvas::kQueryCanvas, this, PayloadOf(&canvas));
  return canvas;
}

void CTN3CanvasMoverPane::RecordView() {
  CCanvas* canvas = QueryCanvas();
  CCanvasScriptRecorder* recorder = GetCanvasScriptRecorder();
  if (canvas && recorder) recorder->RecordCanvasXForm(*canvas);
}

// Moves the hover amount towards 255 or 0 and redraws only when its rounded value differs from the
// one last drawn, which keeps an idle dial from being drawn on every tick.
int CTN3CanvasMoverPane::OnDialTick(intptr_t data, CWidget* dial) {
  auto* pane = reinterpret_cast<CTN3CanvasMoverPane*>(data);
  CTimeStep* hover = pane->m_hover.get();
  if (!hover) return 0;
  // While the dial is the top modal widget it counts as hovered, so it stays lit when the pointer
  // leaves it during a turn.
  const bool hovered = GetTopModalWidget() == dial || IsPointerOver(dial);
  const float target = hovered ? 255.0f : 0.0f;
  // A run starts only when the target changes; otherwise every tick would begin it anew. It starts
  // from the present value with the remaining distance: leaving at 100 runs 100 back to 0, without
  // a jump to 255.
  if (hover->GetTarget() != target) {
    const float from = hover->GetValue();
    hover->Start(from, target, std::abs(target - from), 1.0f);
  }
  const int amount = static_cast<int>(std::lround(hover->GetValue()));
  if (amount == dial->GetUserValue(0)) return 0;
  dial->SetUserValue(0, amount);
  if (const int result = pane->RedrawDial(pane->QueryAngle(),
                                          MixDialColour(DialHighlight(pane->m_dialColour), amount)))
    return result;
  dial->Invalidate(1);
  return 0;
}

// Enter and Escape do the same, since changes take effect at once and nothing is left to confirm
// or undo.
int CTN3CanvasMoverPane::OnKeyDown(intptr_t data, CWidget*, CWidget** handled, int key) {
  auto* pane = reinterpret_cast<CTN3CanvasMoverPane*>(data);
  if (key != kEnterKey && key != kEscapeKey) return 0;
  if (handled) *handled = pane->m_content;
  return pane->Close(1, 1, 0, 0);
}
