// What a stencil does with the entries of its menus (the stencil pane's
// and its own context menu) and with the rotation typed into the prompt
// one of them opens.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "content/stencils/FrisketHost.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketRecording.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/base/WideString.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/StringPromptSetup.h"
#include "ui/manager/UIManager.h"

namespace {

// Turns menu entries and typed text into changes of a stencil. Most choices become messages on the
// backbone, carrying a StencilValueRequest or the stencil itself, which CTN3FrisketManager answers
// by changing the stencil; ruler units, mask saving and show/hide are handled by the stencil
// directly. Rotation takes two steps: OpenRotationPrompt shows the present angle in degrees, and
// TakeTypedRotation later turns the answer into a fraction of a turn. MenuStates reads the same
// fields to tell which entries are checked or disabled.
constexpr uint32_t kCommandRemoveSpecificStencil = 0xB2DFA179u;
constexpr uint32_t kCommandShowStringPrompt = 0xB2DFA160u;
constexpr int kRotationPromptTitle = static_cast<int>(0xB2D05F61u);

// The request is a local copy passed by address, so its pointer is good only until SendToBackbone
// returns.
int StencilRequest(CFrisketWidget* stencil, uint32_t code, StencilValueRequest request) {
  request.stencil = stencil;
  return stencil->SendToBackbone(code, stencil, PayloadOf(&request));
}

// For mode, flips and invert, whose handler reads value.i; a real value must go through
// RealRequest instead.
int IntRequest(CFrisketWidget* stencil, uint32_t code, int value) {
  StencilValueRequest request;
  request.value.i = value;
  return StencilRequest(stencil, code, request);
}

int RealRequest(CFrisketWidget* stencil, uint32_t code, float value) {
  StencilValueRequest request;
  request.value.f = value;
  return StencilRequest(stencil, code, request);
}

}  // namespace

// Only adds to the two arrays and never empties them, so the caller decides what they hold
// beforehand.
void CFrisketWidget::MenuStates(tCArray<int>& checked, tCArray<int>& disabled) const {
  if (shape == kShapeRuler) {
    disabled.Add(static_cast<int>(kEntryInvert));
    disabled.Add(static_cast<int>(kEntrySaveMask));
  }
  // The check mark stands for hidden: a visible stencil leaves the entry unchecked.
  if (!IsVisible()) checked.Add(static_cast<int>(kEntryShowHide));
  static constexpr uint32_t kModeEntries[3] = {kEntryStencilMode, kEntryRulerMode,
                                               kEntryGuideMode};
  // The range test guards the table index; a mode outside 0 to 2 checks no mode entry.
  if (mode >= 0 && mode < 3) checked.Add(static_cast<int>(kModeEntries[mode]));
  if (shape != kShapeRuler) return;
  if (rulerUnitB == 1) checked.Add(static_cast<int>(kEntryInches));
  if (rulerUnitB == 2) checked.Add(static_cast<int>(kEntryMillimetres));
  if (rulerUnitB == 3) checked.Add(static_cast<int>(kEntryCentimetres));
}

// The old mode is kept before the request goes out, because the comparisons after it need to know
// which mode was left.
int CFrisketWidget::ChooseMode(int newMode) {
  const int oldMode = mode;
  if (newMode == oldMode) return 0;
  if (const int result = IntRequest(this, CTN3FrisketManager::kMessageMode, newMode)) return result;
  if (m_host) {
    // Leaving the edges or newly only leading strokes: the image that the
    // stencil no longer takes part in is made again without it.
    if (newMode == kModeStencil && oldMode != kModeStencil)
      if (const int result = m_host->RebuildEdges(GetFrame())) return result;
    if (newMode == kModeGuide && oldMode != kModeGuide)
      if (const int result = m_host->RebuildProtection(GetCanvasBounds())) return result;
  }
  Invalidate(1);
  return 0;
}

int CFrisketWidget::OnMenuCommand(int menuId, uint32_t entry) {
  if ((menuId != kPaneMenu && menuId != kContextMenu) || !m_host) return 0;
  switch (entry) {
    case kEntryInches:
      // The unit numbers must match those MenuStates tests: 1 inches, 2 millimetres, 3
      // centimetres.
      return SetRulerUnit(1, 1);
    case kEntryCentimetres:
      return SetRulerUnit(3, 1);
    case kEntryMillimetres:
      return SetRulerUnit(2, 1);
    case kEntryRemove:
      if (CTN3UIManager* ui = GetUIManager())
        return ui->ExecuteCommand(kCommandRemoveSpecificStencil,
                                  CommandParameter::Integer(PayloadOf(this)), this);
      return 0;
    case kEntryStencilMode:
      return ChooseMode(kModeStencil);
    case kEntryRulerMode:
      return ChooseMode(kModeRuler);
    case kEntryGuideMode:
      return ChooseMode(kModeGuide);
    case kEntryFlipHorizontal:
      // The request carries the opposite of the present state, and the manager sends the
      // will-change message and records the result.
      IntRequest(this, CTN3FrisketManager::kMessageFlipHorizontal, flipHorizontal ? 0 : 1);
      Invalidate(1);
      return 0;
    case kEntryFlipVertical:
      IntRequest(this, CTN3FrisketManager::kMessageFlipVertical, flipVertical ? 0 : 1);
      Invalidate(1);
      return 0;
    case kEntryInvert:
      IntRequest(this, CTN3FrisketManager::kMessageInvert, invert ? 0 : 1);
      Invalidate(1);
      return 0;
    case kEntrySaveMask:
      return OnSaveMaskCommand();
    case kEntryShowHide: {
      // Showing and hiding bypasses the manager's property messages, so the announcement is sent
      // here, before the state changes.
      SendToBackbone(CTN3FrisketManager::kMessageWillChange, this, PayloadOf(this));
      SetShown(IsVisible() ? 0 : 1, 1, 1);
      return RecordStencilShown(*this);
    }
    case kEntryScaleBack:
      // The manager resets scale and aspect to 1 for this code without reading the value sent.
      return RealRequest(this, CTN3FrisketManager::kMessageResetSize, 1.0f);
    case kEntryPinToCentre:
      return SendToBackbone(CTN3FrisketManager::kMessageResetPin, this, PayloadOf(this));
    case kEntryRotation:
      return OpenRotationPrompt();
    default:
      return 0;
  }
}

int CFrisketWidget::OpenRotationPrompt() {
  CTN3UIManager* ui = GetUIManager();
  if (!ui) return 0;
  // Rotation is stored in turns, so 0.125 is shown as 45; rounding drops fractions of a degree.
  const int degrees = static_cast<int>(std::lround(rotation * 360.0f));
  tCString title;
  if (CAppBase* app = GetApp()) app->GetString(title, kRotationPromptTitle);
  tCPoint corner = GetFrame().TopLeft();
  if (CWidget* parent = GetParent()) parent->LocalToRootPoint(corner);
  CTN3StringPromptSetup setup(-1, corner.x, corner.y, tCString() + degrees,
                              CTN3StringPromptSetup::kAnyText, title, -1);
  // The requester receives the typed text: the host may name itself and pass the answer on, and
  // without a host the stencil gets it directly.
  tCCmdTarget* requester = m_host ? m_host->TakeRequestsFor(this) : this;
  return ui->ExecuteCommand(kCommandShowStringPrompt, CommandParameter::Record(&setup), requester);
}

int CFrisketWidget::TakeTypedRotation(const tCString& text) {
  // Only a whole finite number counts: "abc", "12abc" and overflowing
  // values leave the rotation as it is.
  const std::string narrow = text.ToNarrow();
  char* end = nullptr;
  const double degrees = std::strtod(narrow.c_str(), &end);
  // An end pointer still at the start means no number was read; infinities and NaN parse but are
  // refused here.
  if (narrow.empty() || end == narrow.c_str() || !std::isfinite(degrees)) return 0;
  while (*end == ' ') ++end;
  if (*end != '\0') return 0;
  // Out-of-range angles are clamped, not wrapped: 450 becomes 360 and -90 becomes 0.
  const double turns = std::clamp(degrees, 0.0, 360.0) / 360.0;
  // A full turn folds to zero: 90 gives 0.25, while 360 gives 1.0 and then 0.
  float value = static_cast<float>(std::fmod(turns, 1.0));
  // Narrowing to float can round a value just below one up to 1.0, which would leave the range [0,
  // 1).
  if (value < 0.0f || value >= 1.0f) value = 0.0f;
  return RealRequest(this, CTN3FrisketManager::kMessageRotation, value);
}

// By default the stencil takes its own answers; the manager's version remembers the stencil and
// returns the manager.
tCCmdTarget* CFrisketHost::TakeRequestsFor(CFrisketWidget* stencil) { return stencil; }
