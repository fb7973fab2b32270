// The setters of a running script's transform and colour.
#include <algorithm>
#include <cmath>

#include "framework/base/Result.h"
#include "script/interpreter/ScriptBuiltinArguments.h"
#include "script/interpreter/ScriptBuiltinProcedures.h"
#include "script/interpreter/ScriptTypedEvaluation.h"
#include "script/recorder/ScriptManager.h"

namespace {

// Follows the order of ScriptDrawStateSetterNames, whose positions arrive here as ids; a change to
// one needs the same change to the other.
enum SetterId { kScale, kCentre, kOffset, kRotation, kHLS, kRGB, kMetal };

constexpr float kMinScale = 0.001f;
constexpr float kMaxScale = 1000.0f;

// Two is the answer for scale, centre and offset, so a new setter gets two unless it is named
// here.
int ArgumentCount(int id) {
  if (id == kHLS || id == kRGB) return 3;
  return id == kRotation || id == kMetal ? 1 : 2;
}

float Unit(float value) { return std::clamp(value, 0.0f, 1.0f); }

// Expects as many finite values as ArgumentCount gives for the id.
void Act(int id, const float* a, CScriptManager& manager) {
  ScriptDrawState& state = manager.GetDrawState();
  switch (id) {
    case kScale:
      // Keeps the scale positive and bounded: SetTransScale(0, 2000) stores 0.001 and 1000.
      state.scaleX = std::clamp(a[0], kMinScale, kMaxScale);
      state.scaleY = std::clamp(a[1], kMinScale, kMaxScale);
      break;
    case kCentre: state.centreX = a[0], state.centreY = a[1]; break;
    case kOffset: state.offsetX = a[0], state.offsetY = a[1]; break;
    case kRotation: state.rotation = a[0]; break;
    case kMetal: state.metal = Unit(a[0]); break;
    case kHLS: {
      // Hue wraps round where the other parts are clamped: 2.25 becomes 0.25, and -0.25 stays
      // negative after fmod, so adding 1 makes it 0.75.
      float hue = std::fmod(a[0], 1.0f);
      if (hue < 0.0f) hue += 1.0f;
      state.SetColourHLS(hue, Unit(a[1]), Unit(a[2]));
      // Sent after the state has changed, so that the packed colour is the new one.
      manager.SendToBackbone(CScriptManager::kNoticeColourChanged, &manager,
                             state.GetColourPacked());
      break;
    }
    default:
      state.SetColourRGB(Unit(a[0]), Unit(a[1]), Unit(a[2]));
      manager.SendToBackbone(CScriptManager::kNoticeColourChanged, &manager,
                             state.GetColourPacked());
      break;
  }
}

}  // namespace

// Arguments that are not finite are refused before anything changes: they
// would spread through every point mapped afterwards.
int CallDrawStateSetter(int id, tCString& text, const ScriptEvalContext& context) {
  if (!TakeBuiltinOpening(text)) return kResultBadParameter;
  float arguments[3] = {};
  const int count = ArgumentCount(id);
  for (int i = 0; i < count; ++i) {
    // The separator is required here, unlike between the arguments of a user function.
    if (i > 0 && !TakeBuiltinSeparator(text)) return kResultBadParameter;
    if (const int read = EvaluateToReal(&arguments[i], text, context)) return read;
    if (!std::isfinite(arguments[i])) return kResultBadParameter;
  }
  CScriptManager* manager = GetApplicationScriptManager();
  if (!manager) return kResultNotImplemented;
  // All arguments are read by now, so a bad third one leaves the first two unapplied as well.
  Act(id, arguments, *manager);
  return TakeBuiltinClosing(text) ? kResultSuccess : kResultBadParameter;
}
