// The command events a recording keeps of the commands run: the command's
// table name with its parameter's type and value as text. Nothing is
// written unless the script system records, so a command played from a
// script is not written again.
#include <cinttypes>
#include <cstdio>

#include "ui/manager/AppString.h"
#include "ui/manager/ScriptControl.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kCanvasZoomIn = 0xB2DFA088u;
constexpr uint32_t kCanvasZoomOut = 0xB2DFA089u;

template <class... Values>
tCString Printed(const char* format, Values... values) {
  char text[32];
  std::snprintf(text, sizeof text, format, values...);
  tCString wide;
  wide.AssignNarrow(text);
  return wide;
}

tCString Unsigned(int32_t value) { return Printed("%u", static_cast<uint32_t>(value)); }

// "%g" with a decimal point whatever the user's locale: a script recorded in
// one locale plays the same in another.
tCString Real(float value) { return tCString(value); }

tCString Joined(const tCString& first, const tCString& second) {
  tCString text = first;
  text.Append(u", ");
  text.Append(second);
  return text;
}

}  // namespace

CTN3ScriptControl* CTN3UIManager::RecordingScript() const {
  return m_scriptControl && m_scriptControl->GetMode() == CTN3ScriptControl::kRecording
             ? m_scriptControl
             : nullptr;
}

void CTN3UIManager::RecordTyped(uint32_t id, const tChar* type, const tCString& value) {
  if (CTN3ScriptControl* script = RecordingScript())
    script->RecordGenericCommand(GetCommandName(static_cast<int32_t>(id)), type, value);
}

void CTN3UIManager::RecordFlagParam(uint32_t id, int32_t flag) {
  RecordTyped(id, u"flag", flag ? u"true" : u"false");
}

void CTN3UIManager::RecordRealParam(uint32_t id, float value) {
  RecordTyped(id, u"real", Real(value));
}

void CTN3UIManager::RecordInt32Param(uint32_t id, int32_t value) {
  RecordTyped(id, u"int32", Printed("%d", value));
}

void CTN3UIManager::RecordUInt32Param(uint32_t id, int32_t value) {
  RecordTyped(id, u"uint32", Unsigned(value));
}

void CTN3UIManager::RecordPixelParam(uint32_t id, uint32_t colour) {
  RecordTyped(id, u"Pixel", Printed("0x%08" PRIX32, colour));
}

void CTN3UIManager::RecordLayerPropParam(uint32_t id, int32_t index, float value) {
  RecordTyped(id, u"LayerProp", Joined(Unsigned(index), Real(value)));
}

void CTN3UIManager::RecordLayerTwoOpParam(uint32_t id, int32_t first, int32_t second) {
  RecordTyped(id, u"LayerTwoOp", Joined(Unsigned(first), Unsigned(second)));
}

void CTN3UIManager::RecordToolParam(uint32_t id, int32_t toolId) {
  if (!RecordingScript()) return;
  tCString text = Unsigned(toolId);
  text.Append(u" (");
  text.Append(AppString(toolId));
  text.Append(u")");
  RecordTyped(id, u"ToolID", text);
}

void CTN3UIManager::RecordPlainCommand(uint32_t id) {
  CTN3ScriptControl* script = RecordingScript();
  if (!script || id == kCanvasZoomIn || id == kCanvasZoomOut) return;
  script->RecordCommandId(GetCommandName(static_cast<int32_t>(id)));
}
