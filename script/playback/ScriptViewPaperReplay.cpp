// The canvas view, paper and tool preset events played back: the view as
// recorded (its zoom eased by a larger painting), the paper of the canvas
// or a layer with its values kept in range, and the recorded tool with its
// settings, which follow as the block "Tool Data".
#include <cmath>
#include <cstdint>

#include "canvas/Canvas.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "paint/layers/LayerMessages.h"
#include "script/interpreter/ScriptText.h"
#include "script/playback/ScriptEventFields.h"
#include "script/recorder/ScriptManager.h"
#include "script/values/ScriptScopeStack.h"
#include "ui/manager/UIManager.h"

namespace {

// A value from a script kept to the range; NaN takes the low end.
float Limited(float value, float low, float high) {
  return std::isnan(value) ? low : std::fmin(std::fmax(value, low), high);
}

}  // namespace

// Opens the named block at the end of an event line. The text after the key must start with "{";
// without it the call fails before the scope is pushed, so a malformed event leaves the scope
// stack as it was.
int CScriptManager::OpenEventBlock(const tCString& text, int keyEnd, const tCString& name) {
  tCString opening = text.Tail(keyEnd);
  TrimScriptSpace(opening);
  if (!BeginsWith(opening, u'{')) return kResultBadParameter;
  ScriptScopeStack::Push(m_context.frame, tCString());
  BeginBinaryBlock(name);
  return kResultSuccess;
}

// Keys that are absent leave zoom 1, rotation 0 and offset 0. Rotation and offset reach the canvas
// as read; only the zoom depends on the playback scale.
int CScriptManager::ReplayCanvasXForm(const tCString& text) {
  float zoom = 1.0f;
  float rotation = 0.0f;
  tCPointF position{0.0f, 0.0f};
  if (const int at = FindKeyValue(text, u"Scale:"); at >= 0) {
    if (const int read = ReadRealField(zoom, text, at)) return read;
  }
  const float scale = m_drawState.PlaybackScale(m_playbackScale);
  // At playback scale 4 a recorded zoom of 2 becomes 0.5, so the larger painting takes the same
  // room on screen. At scale 0.5 the zoom stays 2.
  if (scale > 1.0f) zoom /= scale;
  if (const int at = FindKeyValue(text, u"Rot:"); at >= 0) {
    if (const int read = ReadRealField(rotation, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Off:"); at >= 0) {
    if (const int read = ReadRPoint2DField(position, text, at)) return read;
  }
  // Cleared before the query, so that a failed one does not leave the canvas of an earlier event
  // in the replay state.
  m_replay.canvas = nullptr;
  CCanvas* canvas = nullptr;
  QueryBackbone(kQueryCanvas, this, PayloadOf(&canvas));
  if (!canvas) return kResultCancelled;
  m_replay.canvas = canvas;
  const float offset[2] = {position.x, position.y};
  canvas->SetViewTransform(zoom, rotation, offset);
  return kResultSuccess;
}

// Works directly in m_blockRecords rather than in locals, so the values read here outlast this
// call when a grain image block follows.
int CScriptManager::ReplayPaperChange(const tCString& text) {
  CCanvasInfo& paper = m_blockRecords.paper;
  int32_t& index = m_blockRecords.paperIndex;
  index = kCanvasPaper;
  if (const int at = FindKeyValue(text, u"Idx:"); at >= 0) {
    if (const int read = ReadIntField(index, text, at)) return read;
  }
  // Must come after the index, which picks the paper asked about. The answer fills the record
  // first, so a key the event lacks keeps that paper's present value.
  if (const int asked = QueryPaperSettings(*this, &paper, index)) return asked;
  if (const int at = FindKeyValue(text, u"Colour:"); at >= 0) {
    if (const int read = ReadUIntField(paper.colour, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Opac:"); at >= 0) {
    float opacity = 0.0f;
    if (const int read = ReadRealField(opacity, text, at)) return read;
    // 0.5 gives 127.5 and is stored as 128; 1.5 gives 382.5 and is held at 255.
    paper.opacity = RoundHalfEvenToInt(Limited(opacity * 255.0f, 0.0f, 255.0f));
  }
  if (const int at = FindKeyValue(text, u"Scale:"); at >= 0) {
    float grainScale = paper.grainScale;
    if (const int read = ReadRealField(grainScale, text, at)) return read;
    grainScale *= m_drawState.PlaybackScale(m_playbackScale);
    // A scale that is no number keeps the paper's own.
    if (std::isfinite(grainScale)) paper.grainScale = grainScale;
  }
  // This array and the keys below run in parallel, and depth must stay first: index 0 alone may go
  // down to -1. A value of -3 becomes -1 for depth but 0 for shine.
  float* const limited[] = {&paper.grainDepth, &paper.shine, &paper.reflect};
  const std::u16string_view keys[] = {u"Depth:", u"Shine:", u"Reflect:"};
  for (int i = 0; i < 3; ++i) {
    const int at = FindKeyValue(text, keys[i]);
    if (at < 0) continue;
    if (const int read = ReadRealField(*limited[i], text, at)) return read;
    *limited[i] = Limited(*limited[i], i == 0 ? -1.0f : 0.0f, 1.0f);
  }
  int32_t noGrain = 0;
  if (const int at = FindKeyValue(text, u"NoGrain:"); at >= 0) {
    if (const int read = ReadFlagField(noGrain, text, at)) return read;
  }
  if (noGrain) paper.grainImage = nullptr;
  const int grainAt = FindKeyValue(text, u"Grain Image:");
  // With no image to wait for, the settings are sent at once. Otherwise they stay in the record,
  // unsent, while the block is opened.
  if (grainAt < 0) {
    SendPaperSettings(*this, &paper, index);
    return kResultSuccess;
  }
  // An event that both drops the grain and brings an image contradicts itself and is refused, with
  // nothing sent.
  if (noGrain) return kResultBadParameter;
  return OpenEventBlock(text, grainAt, u"Grain Image");
}

int CScriptManager::ReplayToolPreset(const tCString& text) {
  if (const int at = FindKeyValue(text, u"ToolID:"); at >= 0) {
    uint32_t id = 0;
    if (const int read = ReadUIntField(id, text, at)) return read;
    int32_t tool = static_cast<int32_t>(id);
    // Only ids above 3000000000 are translated as commands. One such as 2500000000 turns negative
    // in the cast above, is not translated and is refused by the check below.
    if (id > 3000000000u) tool = CTN3UIManager::ToolIdFromCommand(static_cast<int32_t>(id));
    if (tool < 0) return kResultBadParameter;
    SendToBackbone(layer_message::kToolSelected, this, tool);
  }
  // The tool is selected before its data block opens. An event without an id can still open the
  // block, and then no tool is selected here.
  const int dataAt = FindKeyValue(text, u"Tool Data:");
  return dataAt < 0 ? kResultSuccess : OpenEventBlock(text, dataAt, u"Tool Data");
}
