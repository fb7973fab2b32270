/*
 * Answers the messages sent to a tool: property listing and access, nib sizes, and the mixer state
 * that the global g_paintColourMixer holds. The set argument chooses between writing and reading,
 * and the code decides how the payload is interpreted. Property lists, property writes and refused
 * values return at once; the rest goes on to OnToolMessage, whose answer becomes the result.
 */
#include <algorithm>
#include <cmath>

#include "paint/blend/PaintColourMixer.h"
#include "tools/base/ToolBase.h"
#include "tools/base/ToolProperty.h"

namespace {

void ExchangeMixerColours(int64_t payload, int set) {
  auto* colours = PointerOf<PixelARGB>(payload);
  if (!colours) return;
  if (set) {
    g_paintColourMixer.SetReferenceColours(colours);
  } else {
    const PixelARGB* kept = g_paintColourMixer.GetReferenceColours();
    std::copy(kept, kept + CPaintColourMixer::kReferenceCount, colours);
  }
}

void ExchangeRealBlending(int64_t payload, int set) {
  // A write carries the flag in the payload itself, so 0 is a value to store here; only a read
  // treats the payload as an address.
  if (set) {
    g_paintColourMixer.SetRealBlending(static_cast<int32_t>(payload));
  } else if (auto* flag = PointerOf<int32_t>(payload)) {
    *flag = g_paintColourMixer.GetRealBlending();
  }
}

}  // namespace

int CToolBase::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  auto* value = PointerOf<float>(payload);
  switch (code) {
    case kMessageListProperties:
      return ListProperties(PointerOf<tCArray<CToolProperty*>>(payload));
    case kMessageProperty:
    case kMessagePropertyQuiet:
    case kMessagePropertyToggle: {
      auto* property = PointerOf<SPropertyValue>(payload);
      if (!property) return 6;
      if (!set) {
        property->value = GetProperty(property->id);
        break;
      }
      // A value that is no number would spread through every dab.
      if (!std::isfinite(property->value)) return 6;
      // The backdrop is told before the value changes. The quiet and toggle codes and the size
      // property skip this notice.
      if (code == kMessageProperty && property->id != CToolProperty::kSizeId) {
        SendToBackdrop(kMessageSettingChanging, this, 0);
      }
      return SetProperty(property->id, property->value);
    }
    case kMessageResetToDefaults:
      SendToBackdrop(kMessageSettingChanging, this, 0);
      ResetToDefaults();
      break;
    case kMessageMinNibSize:
      if (value) *value = GetMinNibSize();
      break;
    case kMessageMaxNibSize:
      if (value) *value = GetMaxNibSize();
      break;
    case kMessageSize:
      if (!value) break;
      if (set) {
        const int result = SetSize(*value);
        // Only 6 ends the message here; any other result is dropped and OnToolMessage still runs.
        if (result == 6) return result;
      } else {
        *value = GetSize();
      }
      break;
    case kMessageMixerReferenceColours:
      ExchangeMixerColours(payload, set);
      break;
    case kMessageRealBlending:
      ExchangeRealBlending(payload, set);
      break;
    case kNotifyColourChanged:
      settingsChanged = 1;
      break;
    default:
      break;
  }
  return OnToolMessage(code, sender, payload, set);
}
