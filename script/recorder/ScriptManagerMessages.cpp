/*
 * Turns application messages into script lines while a recording runs, and at other times keeps
 * the draw state in step with the application's colour and metallic value. OnMessage picks the
 * path by mode. ApplyDrawColour works the other way, sending the draw state out to the backbone.
 */
#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "script/recorder/ScriptManager.h"
#include "script/recorder/ScriptTextFormats.h"

namespace {

// The payload of kMessageToolProperty is read through a pointer to this, so field order and sizes
// must match what the sender points at.
struct ToolPropertyChange {
  int32_t id;
  float value;
};

tCString ToolPropertyText(const ToolPropertyChange& change) {
  tCString name;
  if (CAppBase* app = GetApp()) app->GetString(name, change.id);
  tCString text = FormatHex32(static_cast<uint32_t>(change.id));
  text += u" (";
  text += name;
  text += u"), ";
  text += tCString(change.value);
  return text;
}

// For colour 0x00FF8000 and shift 8 the byte is 0x80, giving 128 / 255, about 0.502.
float ChannelOf(uint32_t colour, int shift) {
  return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f;
}

}  // namespace

// Every message goes on being handled elsewhere: the answer is always 0.
int CScriptManager::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  if (m_mode == kScriptRecording) {
    RecordWhileRecording(code, payload, set);
  } else if (sender != this) {
    // The manager's own announcements must not come back to it.
    FollowApplication(code, payload, set);
  }
  return kResultSuccess;
}

void CScriptManager::RecordWhileRecording(uint32_t code, int64_t payload, int set) {
  if (code == kNoticeColourChanged) {
    RecordGenericCommand(u"SetForeColour", u"Pixel", FormatHex32(static_cast<uint32_t>(payload)));
    return;
  }
  // The colour notice carries its value in the payload itself, so 0 is valid there and is handled
  // above. The messages below carry a pointer, which must not be null.
  if (!set || payload == 0) return;
  switch (code) {
    case kMessageAutoCleanTool:
      RecordGenericCommand(u"AutoCleanTool", u"flag",
                           *PointerOf<int32_t>(payload) ? u"true" : u"false");
      break;
    case kMessageToolWeight:
      RecordGenericCommand(u"SetToolWeight", u"real", FormatScriptReal(*PointerOf<float>(payload)));
      break;
    case kMessageToolProperty:
      RecordGenericCommand(u"SetToolProperty", u"ToolProp",
                           ToolPropertyText(*PointerOf<ToolPropertyChange>(payload)));
      break;
    case kMessageMetallicValue:
      RecordGenericCommand(u"SetMetallicValue", u"real",
                           FormatScriptReal(*PointerOf<float>(payload)));
      break;
    default:
      break;
  }
}

void CScriptManager::FollowApplication(uint32_t code, int64_t payload, int set) {
  if (!set) return;
  if (code == kMessageMetallicValue && payload != 0) {
    m_drawState.metal = *PointerOf<float>(payload);
  } else if (code == kNoticeColourChanged) {
    const uint32_t colour = static_cast<uint32_t>(payload);
    if (ChannelOf(colour, 16) != m_drawState.red || ChannelOf(colour, 8) != m_drawState.green ||
        ChannelOf(colour, 0) != m_drawState.blue)
      m_drawState.SetColourPacked(colour);
  }
}

int CScriptManager::ApplyDrawColour(int force) {
  const uint32_t colour = m_drawState.GetColourPacked();
  if (!force) {
    // Unless forced, nothing is sent when the application already has these values. The top byte
    // of the colour is masked out, so a difference there alone sends nothing.
    float metal = 0.0f;
    uint32_t current = 0;
    QueryBackbone(kMessageMetallicValue, this, PayloadOf(&metal));
    QueryBackbone(kQueryCurrentColour, this, PayloadOf(&current));
    if (metal == m_drawState.metal && (current & 0xFFFFFFu) == (colour & 0xFFFFFFu))
      return kResultSuccess;
  }
  SendToBackbone(kNoticeColourChanged, this, colour);
  SendToBackbone(kMessageMetallicValue, this, PayloadOf(&m_drawState.metal));
  return kResultSuccess;
}
