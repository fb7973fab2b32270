/*
 * Answers script calls that read the program's live state or ask for a random or noise number.
 * CallSystemVariableBuiltin takes the opening, lets ComputeValue choose the source by id, wraps
 * the outcome in a new script variable and takes the closing. In between, an SValue carries the
 * number with its kind. Painting, tool and layer values come from backbone queries that fill a
 * local variable, keys and pen button from the application, draw state and mouse sample from the
 * manager. Only the tool setting, the yes/no box and the random and noise calls read arguments
 * from the text.
 */
#include <new>

#include "document/project/ProjectInfo.h"
#include "framework/app/AppBase.h"
#include "framework/app/DesktopServices.h"
#include "framework/app/TabletManager.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/NoiseKindFunctions.h"
#include "framework/imaging/PerlinNoise.h"
#include "script/interpreter/ScriptBuiltinArguments.h"
#include "script/interpreter/ScriptBuiltinFunctions.h"
#include "script/interpreter/ScriptExpression.h"
#include "script/interpreter/ScriptRandomSource.h"
#include "script/interpreter/ScriptTypedEvaluation.h"
#include "script/interpreter/ScriptValueHolder.h"
#include "script/recorder/ScriptManager.h"
#include "script/values/ScalarOperands.h"
#include "script/values/ScriptIntVariable.h"
#include "script/values/ScriptRealVariable.h"
#include "script/values/ScriptStringVariable.h"
#include "tools/base/ToolBase.h"

using CScriptVarDef::CVariable;

namespace {

// The number lies beyond the largest int, so it is held as the negative value with the same 32
// bits, -1294966662.
constexpr int kYesNoCaptionString = static_cast<int>(3000000634u);
constexpr uint32_t kQueryCurrentLayer = 0xFF001004u;
constexpr uint32_t kQueryLayerCount = 0xFF001002u;

// Ids 0 to 13 index the draw state directly, so only the last has a name. Random, Noise and Cloud
// must stay consecutive, as their distance from kRandomId selects the kind.
enum SystemId {
  kLastDrawStateId = 13,
  kPaintingWidthId = 14,
  kPaintingHeightId = 15,
  kPaintingDpiId = 16,
  kMouseXId = 17,
  kMouseYId,
  kMousePressureId,
  kMouseTiltId,
  kMouseOrientationId,
  kMouseInvertedId,
  kMouseEventTypeId,
  kMouseButtonId,
  kShiftId,
  kControlId,
  kAltId,
  kToolIdId,
  kToolSettingId,
  kCurrentLayerId,
  kLayerCountId,
  kYesNoBoxId,
  kRandomId,
  kNoiseId,
  kCloudId,
};

enum class Kind { kReal, kInt, kFlag };

// A value of one of the three result kinds.
struct SValue {
  // The kind tells which field counts: real for kReal, integer for both kInt and kFlag.
  Kind kind = Kind::kReal;
  float real = 0.0f;
  int32_t integer = 0;
};

SValue Real(float value) { return {Kind::kReal, value, 0}; }
SValue Int(int32_t value) { return {Kind::kInt, 0.0f, value}; }
SValue Flag(int32_t value) { return {Kind::kFlag, 0.0f, value ? 1 : 0}; }

CVariable* NewValue(const SValue& value) {
  switch (value.kind) {
    case Kind::kReal: return new (std::nothrow) CScriptVarDef::CRealVariable(value.real);
    case Kind::kInt: return CScriptVarDef::NewIntResult(value.integer);
    default: return CScriptVarDef::NewFlagResult(value.integer);
  }
}

// The order of the list is the meaning of the id: 0 is scaleX, 6 is rotation, 13 is metal. The id
// must lie in 0 to 13, as it is not checked here.
float DrawStateField(const ScriptDrawState& state, int id) {
  const float fields[] = {state.scaleX,  state.scaleY,    state.centreX,    state.centreY,
                          state.offsetX, state.offsetY,   state.rotation,   state.hue,
                          state.lightness, state.saturation, state.red,     state.green,
                          state.blue,    state.metal};
  return fields[id];
}

// The default also takes any id that neither this switch nor ComputeValue has a case for, and
// gives it the event kind.
SValue MouseField(const SStylusPoint& sample, int id) {
  switch (id) {
    case kMouseXId: return Real(sample.x);
    case kMouseYId: return Real(sample.y);
    case kMousePressureId: return Real(sample.pressure);
    case kMouseTiltId: return Real(sample.tilt);
    case kMouseOrientationId: return Real(sample.rotation);
    case kMouseInvertedId: return Flag(sample.inputState);
    default: return Int(sample.eventKind);
  }
}

int PaintingField(CScriptManager& manager, int id, SValue* out) {
  CProjectInfo* project = nullptr;
  manager.QueryBackbone(CScriptManager::kQueryPaintingDescription, &manager,
                        PayloadOf(&project));
  // The pointer stays null when nothing answers the query, and the call then fails instead of
  // giving a size of 0.
  if (!project) return kResultBadParameter;
  if (id == kPaintingWidthId) *out = Int(project->width);
  if (id == kPaintingHeightId) *out = Int(project->height);
  if (id == kPaintingDpiId) *out = Int(TruncateToInt(project->resolution));
  return kResultSuccess;
}

CToolBase* CurrentTool(CScriptManager& manager) {
  CToolBase* tool = nullptr;
  manager.QueryBackbone(CScriptManager::kQueryCurrentTool, &manager, PayloadOf(&tool));
  return tool;
}

// Without a tool the argument is left unread, so that the ")" check fails
// on it.
int ToolSetting(CScriptManager& manager, tCString& text, const ScriptEvalContext& context,
                SValue* out) {
  *out = Real(0.0f);
  CToolBase* tool = CurrentTool(manager);
  if (!tool) return kResultSuccess;
  int32_t property = 0;
  if (const int read = EvaluateToInt(&property, text, context)) return read;
  // The one structure carries the property number to the tool and the value back; if the tool does
  // not fill it in, the setting reads as 0.
  CToolBase::SPropertyValue setting{property, 0.0f};
  tool->OnMessage(CToolBase::kMessageProperty, &manager, PayloadOf(&setting), 0);
  *out = Real(setting.value);
  return kResultSuccess;
}

// Taking the query as a member pointer lets the three modifier keys share one check for a missing
// application, which reads as not held.
int LiveFlag(int (CAppBase::*query)()) {
  CAppBase* app = GetApp();
  return app ? (app->*query)() : 0;
}

int ButtonIsDown() {
  CAppBase* app = GetApp();
  CTabletManager* tablet = app ? app->GetTabletManager() : nullptr;
  return tablet ? tablet->PumpPenEvents() : 0;
}

// A query that nobody answers gives 0.
int32_t AskedInt(CScriptManager& manager, uint32_t query) {
  int32_t answer = 0;
  manager.QueryBackbone(query, &manager, PayloadOf(&answer));
  return answer;
}

// Asks before the ")" is checked: a call without it shows the box and then
// fails.
int CallYesNoBoxBuiltin(int32_t* answer, const tCString& caption, tCString& text,
                        const ScriptEvalContext& context) {
  ScriptValueHolder question;
  if (const int evaluated = EvaluateExpression(question.Slot(), text, context)) return evaluated;
  // The question must already be a string; a number is refused, not converted.
  if (!question || question.Get()->GetType() != kScriptVarString) return kResultBadParameter;
  const auto& message = static_cast<const CScriptVarDef::CStringVariable&>(*question.Get());
  *answer = AskYesNo(message.GetValue(), caption) == 1 ? 1 : 0;
  return kResultSuccess;
}

// Kind 0 Random, 1 Noise, 2 Cloud. The ")" is checked, not taken.
int CallRandomNoiseBuiltin(float* result, int kind, tCString& text,
                           const ScriptEvalContext& context) {
  // Random without arguments. The ")" is only looked at, since CallSystemVariableBuiltin takes it
  // after the value is made.
  if (kind == 0 && BeginsWith(text, u')')) {
    *result = DrawScriptRandom();
    return kResultSuccess;
  }
  float a = 0.0f;
  if (const int read = ReadBuiltinNumber(&a, text, context)) return read;
  // With a single number, Random scales its draw by it, while Noise and Cloud keep the 0 that
  // ComputeValue put in the result.
  if (TakeBuiltinSeparator(text)) {
    float b = 0.0f;
    if (const int read = ReadBuiltinNumber(&b, text, context)) return read;
    // The gradients are those of the noise textures, made once.
    if (kind != 0) FillPerlinGradientTable();
    // With a = 2 and b = 6 a draw of 0.25 gives 3. The bounds may come in either order: 6 and 2
    // give 5.
    if (kind == 0) *result = a + DrawScriptRandom() * (b - a);
    if (kind == 1) *result = static_cast<float>(PerlinNoise(a, b)) / 65535.0f;
    // The mask keeps the low 16 bits, 0 to 65535, so the quotient runs from 0 to 1.
    if (kind == 2) *result = static_cast<float>(NoisePerlinClouds(a, b) & 0xFFFF) / 65535.0f;
  } else if (kind == 0) {
    *result = DrawScriptRandom() * a;
  }
  return BeginsWith(text, u')') ? kResultSuccess : kResultBadParameter;
}

int ComputeValue(int id, CScriptManager& manager, tCString& text,
                 const ScriptEvalContext& context, SValue* out) {
  // This has to precede the switch, which has no cases for the draw state ids.
  if (id <= kLastDrawStateId) {
    *out = Real(DrawStateField(manager.GetDrawState(), id));
    return kResultSuccess;
  }
  switch (id) {
    case kPaintingWidthId:
    case kPaintingHeightId:
    case kPaintingDpiId:
      return PaintingField(manager, id, out);
    case kMouseButtonId: *out = Flag(ButtonIsDown()); return kResultSuccess;
    case kShiftId: *out = Flag(LiveFlag(&CAppBase::IsShiftDown)); return kResultSuccess;
    case kControlId: *out = Flag(LiveFlag(&CAppBase::IsControlDown)); return kResultSuccess;
    case kAltId: *out = Flag(LiveFlag(&CAppBase::IsAltDown)); return kResultSuccess;
    case kToolIdId: {
      CToolBase* tool = CurrentTool(manager);
      *out = Int(tool ? tool->GetToolId() : 0);
      return kResultSuccess;
    }
    case kToolSettingId: return ToolSetting(manager, text, context, out);
    case kCurrentLayerId: *out = Int(AskedInt(manager, kQueryCurrentLayer)); return kResultSuccess;
    case kLayerCountId: *out = Int(AskedInt(manager, kQueryLayerCount)); return kResultSuccess;
    case kYesNoBoxId: {
      tCString caption;
      if (CAppBase* app = GetApp()) app->GetString(caption, kYesNoCaptionString);
      *out = Flag(0);
      // The answer is written straight into the integer field, so the value must be made a flag
      // beforehand for its kind to be right.
      return CallYesNoBoxBuiltin(&out->integer, caption, text, context);
    }
    case kRandomId:
    case kNoiseId:
    case kCloudId:
      *out = Real(0.0f);
      // The ids 33, 34 and 35 become the kinds 0, 1 and 2. The result goes into the real field of
      // a value already marked real.
      return CallRandomNoiseBuiltin(&out->real, id - kRandomId, text, context);
    default:
      *out = MouseField(manager.GetRequestedPoint(), id);
      return kResultSuccess;
  }
}

}  // namespace

int CallSystemVariableBuiltin(int id, CVariable** result, tCString& text,
                              const ScriptEvalContext& context) {
  if (!TakeBuiltinOpening(text)) return kResultBadParameter;
  CScriptManager* manager = GetApplicationScriptManager();
  if (!manager) return kResultBadParameter;
  SValue value;
  // A failure up to this point leaves *result untouched.
  if (const int computed = ComputeValue(id, *manager, text, context, &value)) return computed;
  *result = NewValue(value);
  if (!*result) return kResultCreateFailed;
  // The value is stored before the ")" is checked, so *result can hold a new value even when
  // kResultBadParameter comes back; it belongs to the caller either way.
  return TakeBuiltinClosing(text) ? kResultSuccess : kResultBadParameter;
}
