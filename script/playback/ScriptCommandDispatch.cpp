// A command event of a playing script is, in this order, one of the five
// settings, one of the events that carry their own fields, or a command of
// the command table. Table commands run through their executor directly:
// no pre-command broadcast, no error box; the result goes back to the
// statement loop. The parameter is built as the tagged kind its command
// takes, so a number from a script is never taken for an address.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "paint/layers/LayerMessages.h"
#include "script/interpreter/ScriptCharacterSets.h"
#include "script/playback/ScriptPoint3.h"
#include "script/interpreter/ScriptText.h"
#include "script/interpreter/ScriptTypedEvaluation.h"
#include "script/recorder/ScriptManager.h"
#include "tools/base/ToolBase.h"
#include "ui/command/CommandParameter.h"
#include "ui/command/CommandTable.h"
#include "ui/manager/ParamCommands.h"
#include "ui/manager/UIManager.h"

namespace {

// The tool picker shows the tool's values again.
constexpr uint32_t kMessageToolPickerRefresh = 0xFF001045u;
// One layer's opacity, from a layer and value record.
constexpr uint32_t kMessageLayerOpacity = 0xFF00100Eu;
constexpr uint32_t kSetSpecificLayerOpacity = 0xB2DFA14Du;
constexpr uint32_t kFirstPlainCommand = 0xB2DFA041u;
// The tool properties whose values are lengths on the painting.
constexpr int32_t kScaledToolProperties[] = {static_cast<int32_t>(3000000060u),
                                              static_cast<int32_t>(3000000085u),
                                              static_cast<int32_t>(3000000100u)};

int32_t Signed(uint32_t id) { return static_cast<int32_t>(id); }

bool TypeBegins(const tCString& type, std::u16string_view prefix) {
  return BeginsWithText(type, prefix);
}

// NaN would pass a clamp untouched.
float ClampUnit(float value) { return std::isnan(value) ? 0.0f : std::fmin(std::fmax(value, 0.0f), 1.0f); }

void PresentMain() {
  if (CBackdrop* backdrop = GetMainBackdrop()) backdrop->Present();
}

// The settings.

int SetForeColour(CScriptManager& manager, const tCString& value) {
  uint32_t colour = 0;
  if (const int read = manager.ReadUIntField(colour, value, 0)) return read;
  colour |= 0xFF000000u;
  manager.SendToBackbone(CScriptManager::kNoticeColourChanged, &manager, colour);
  const auto channel = [colour](int shift) {
    return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f;
  };
  manager.GetDrawState().SetColourRGB(channel(16), channel(8), channel(0));
  return kResultSuccess;
}

int AutoCleanTool(CScriptManager& manager, const tCString& value) {
  int32_t flag = 0;
  if (const int read = manager.ReadFlagField(flag, value, 0)) return read;
  manager.SendToBackbone(CScriptManager::kMessageAutoCleanTool, &manager, PayloadOf(&flag));
  return kResultSuccess;
}

template <uint32_t message>
int SendUnitReal(CScriptManager& manager, const tCString& value) {
  float real = 0.0f;
  if (const int read = manager.ReadRealField(real, value, 0)) return read;
  real = ClampUnit(real);
  manager.SendToBackbone(message, &manager, PayloadOf(&real));
  return kResultSuccess;
}

// "id (name), value": the id is read up to its first white space, so the
// name in parentheses is never read.
int SetToolProperty(CScriptManager& manager, const tCString& value) {
  if (value.IsEmpty()) return kResultFailure;
  const size_t comma = value.View().find(u',');
  if (comma == std::u16string_view::npos) return kResultHandled;
  CToolBase::SPropertyValue property{};
  int32_t id = 0;
  if (const int read = manager.ReadIntField(id, value.Left(static_cast<int>(comma)), 0))
    return read;
  tCString number = value.Tail(static_cast<int>(comma) + 1);
  TrimScriptSpace(number);
  float real = 0.0f;
  if (const int read = manager.ReadRealField(real, number, 0)) return read;
  for (const int32_t scaled : kScaledToolProperties)
    if (id == scaled) real *= manager.GetDrawState().PlaybackScale(manager.GetPlaybackScale());
  property.id = id;
  property.value = real;
  manager.SendToBackbone(CScriptManager::kMessageToolProperty, &manager, PayloadOf(&property));
  manager.SendToBackdrop(kMessageToolPickerRefresh, &manager, 0);
  return kResultSuccess;
}

struct SettingEvent {
  const tChar* name;
  const tChar* type;
  int (*apply)(CScriptManager&, const tCString&);
};

constexpr SettingEvent kSettingEvents[] = {
    {u"SetForeColour", u"Pixel", SetForeColour},
    {u"AutoCleanTool", u"flag", AutoCleanTool},
    {u"SetMetallicValue", u"real", SendUnitReal<CScriptManager::kMessageMetallicValue>},
    {u"SetToolWeight", u"real", SendUnitReal<CScriptManager::kMessageToolWeight>},
    {u"SetToolProperty", u"ToolProp", SetToolProperty},
};

// The events with fields of their own, by the beginning of the name text
// (exact characters; "TextLayerAutoAdded" before "TextLayer", whose text
// is its beginning).
struct EventCommand {
  std::u16string_view name;
  int (CScriptManager::*replay)(const tCString&);
};

constexpr EventCommand kEventCommands[] = {
    {u"LayerXForm", &CScriptManager::ReplayLayerXForm},
    {u"LayerName", &CScriptManager::ReplayLayerName},
    {u"PaperChange", &CScriptManager::ReplayPaperChange},
    {u"CanvasXForm", &CScriptManager::ReplayCanvasXForm},
    {u"ToolPreset", &CScriptManager::ReplayToolPreset},
    {u"StickerAdded", &CScriptManager::ReplayStickerAdded},
    {u"StickerXForm", &CScriptManager::ReplayStickerXForm},
    {u"StickerDelete", &CScriptManager::ReplayStickerDelete},
    {u"LoadTraceImage", &CScriptManager::ReplayLoadTraceImage},
    {u"TracingXForm", &CScriptManager::ReplayTracingXForm},
    {u"LoadReferenceImage", &CScriptManager::ReplayLoadReferenceImage},
    {u"DeleteReferenceImage", &CScriptManager::ReplayDeleteReferenceImage},
    {u"ShowReferenceImage", &CScriptManager::ReplayShowReferenceImage},
    {u"ReferenceImageXForm", &CScriptManager::ReplayReferenceImageXForm},
    {u"LayerAdjustment", &CScriptManager::ReplayLayerAdjustment},
    {u"FrisketLoaded", &CScriptManager::ReplayFrisketLoaded},
    {u"ShowFrisket", &CScriptManager::ReplayShowFrisket},
    {u"DeleteFrisket", &CScriptManager::ReplayDeleteFrisket},
    {u"FrisketXForm", &CScriptManager::ReplayFrisketXForm},
    {u"SelectionQuad", &CScriptManager::ReplaySelectionQuad},
    {u"SelectionEllipse", &CScriptManager::ReplaySelectionEllipse},
    {u"SelectionPolygon", &CScriptManager::ReplaySelectionPolygon},
    {u"SelectionMagicWand", &CScriptManager::ReplaySelectionMagicWand},
    {u"SelectionPan", &CScriptManager::ReplaySelectionPan},
    {u"TextLayerAutoAdded", &CScriptManager::ReplayTextLayerAutoAdded},
    {u"TextLayer", &CScriptManager::ReplayTextLayer},
    {u"ExportLayer", &CScriptManager::ReplayExportLayer},
    {u"ImportLayer", &CScriptManager::ReplayImportLayer},
    {u"PaintingResize", &CScriptManager::ReplayPaintingResize},
};

// "first, second": the leading expression, a comma, then the second.
template <class Second>
int ReadPair(int32_t& first, Second& second, const tCString& value,
             int (*evaluateSecond)(Second*, tCString&, const ScriptEvalContext&),
             const ScriptEvalContext& context) {
  tCString text = value;
  if (const int read = EvaluateToInt(&first, text, context)) return read;
  if (!ConsumeScriptPrefix(text, u",")) return kResultBadParameter;
  return evaluateSecond(&second, text, context);
}

// Runs a parameter command as the script may: a kind the command does not
// take is passed over, a command a script must not run is refused.
int RunParam(CTN3UIManager& ui, CScriptManager& manager, uint32_t id,
             const CommandParameter& parameter, bool present) {
  switch (ScriptMayRunParamCommand(id, parameter)) {
    case ScriptParamUse::kSkips: return kResultSuccess;
    case ScriptParamUse::kRefused: return kResultBadParameter;
    case ScriptParamUse::kRuns: break;
  }
  if (const int result = ui.ExecuteParamCommand(id, parameter, &manager)) return result;
  if (present) PresentMain();
  return kResultSuccess;
}

// The value of a type no command takes is still read, so that a bad one
// gives its reader's error.
int ReadUnusedValue(CScriptManager& manager, const tCString& type, const tCString& value) {
  if (type == u"Point2D") {
    tCPoint point;
    return manager.ReadPoint2DField(point, value, 0);
  }
  if (type == u"RPoint2D") {
    tCPointF point;
    return manager.ReadRPoint2DField(point, value, 0);
  }
  if (type == u"Point3D") {
    ScriptPoint3<int32_t> point{};
    return manager.ReadPoint3DField(point, value, 0);
  }
  if (type == u"RPoint3D") {
    ScriptPoint3<float> point{};
    return manager.ReadRPoint3DField(point, value, 0);
  }
  if (type == u"Rect") {
    tCRect rect;
    return manager.ReadRectField(rect, value, 0);
  }
  if (type == u"RRect") {
    tCRectF rect;
    return manager.ReadRRectField(rect, value, 0);
  }
  return kResultSuccess;
}

int RunTableCommand(CScriptManager& manager, const tCString& name, const tCString& type,
                    const tCString& value) {
  CTN3UIManager* const ui = GetUIManager();
  if (!ui) return kResultSuccess;
  const int32_t id = ui->FindCommandByName(name);
  if (id != -1 && id < Signed(kFirstPlainCommand)) return kResultSuccess;
  const auto command = static_cast<uint32_t>(id);
  if (id != -1 && id <= Signed(kLastPlainCommand)) return ui->ExecutePlainCommand(command, &manager);
  if (TypeBegins(type, u"int") || TypeBegins(type, u"uint") || TypeBegins(type, u"Pixel") ||
      TypeBegins(type, u"ToolID")) {
    uint32_t number = 0;
    if (const int read = manager.ReadUIntField(number, value, 0)) return read;
    return RunParam(*ui, manager, command, CommandParameter::Integer(number), true);
  }
  if (id == -1 || id > Signed(kLastParamCommand)) return kResultSuccess;
  if (TypeBegins(type, u"flag") || TypeBegins(type, u"Flag")) {
    int32_t flag = 0;
    if (const int read = manager.ReadFlagField(flag, value, 0)) return read;
    return RunParam(*ui, manager, command, CommandParameter::Record(&flag), true);
  }
  if (type == u"real" || type == u"real64") {
    float real = 0.0f;
    if (const int read = manager.ReadRealField(real, value, 0)) return read;
    return RunParam(*ui, manager, command, CommandParameter::Real(real), false);
  }
  if (type == u"LayerTwoOp") {
    LayerTwoOpRecord pair;
    if (const int read = ReadPair(pair.first, pair.second, value, EvaluateToInt,
                                  manager.GetEvalContext()))
      return read;
    return RunParam(*ui, manager, command, CommandParameter::Record(&pair), false);
  }
  if (type == u"LayerProp") {
    LayerPropRecord prop;
    if (const int read = ReadPair(prop.index, prop.number, value, EvaluateToReal,
                                  manager.GetEvalContext()))
      return read;
    // The layer opacity goes to the layer stack itself, within 0..1.
    if (command == kSetSpecificLayerOpacity) {
      prop.number = ClampUnit(prop.number);
      if (const int sent = manager.SendToBackbone(kMessageLayerOpacity, &manager, PayloadOf(&prop)))
        return sent;
      PresentMain();
      return kResultSuccess;
    }
    return RunParam(*ui, manager, command, CommandParameter::Record(&prop), false);
  }
  return ReadUnusedValue(manager, type, value);
}

}  // namespace

int CScriptManager::DispatchCommand(const tCString& name, const tCString& type,
                                    const tCString& value) {
  for (const SettingEvent& setting : kSettingEvents) {
    if (WideCompareNoCase(name.GetText(), setting.name) != 0) continue;
    if (WideCompareNoCase(type.GetText(), setting.type) != 0) return kResultReadWriteFailed;
    return setting.apply(*this, value);
  }
  for (const EventCommand& event : kEventCommands) {
    if (!BeginsWithText(name, event.name)) continue;
    return (this->*event.replay)(name);
  }
  return RunTableCommand(*this, name, type, value);
}
