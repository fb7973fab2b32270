/*
 * Answers the script functions that read one property of a layer chosen by its index.
 * CallLayerPropertyBuiltin evaluates the index, finds the canvas through CurrentCanvas, checks the
 * index against the layer count and has NewPropertyValue wrap the property picked by the id in a
 * new variable. Failures come back as result codes, and an index out of range is also reported
 * with its value.
 */
#include <new>

#include "canvas/Canvas.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "paint/LayerBase.h"
#include "paint/layers/LayerManager.h"
#include "script/interpreter/ScriptBuiltinArguments.h"
#include "script/interpreter/ScriptBuiltinFunctions.h"
#include "script/interpreter/ScriptTypedEvaluation.h"
#include "script/recorder/ScriptManager.h"
#include "script/values/ScalarOperands.h"
#include "script/values/ScriptRealVariable.h"

using CScriptVarDef::CVariable;

namespace {

// Any id outside 0 to 5 reads the transparency lock, so a further property needs a case of its
// own. The caller checks for null, which a failed allocation gives.
CVariable* NewPropertyValue(int id, const CLayerBase& layer) {
  switch (id) {
    case 0: return CScriptVarDef::NewStringResult(layer.GetName());
    case 1: return new (std::nothrow) CScriptVarDef::CRealVariable(layer.GetOpacity());
    case 2: return CScriptVarDef::NewFlagResult(layer.IsVisible());
    case 3: return CScriptVarDef::NewIntResult(layer.GetBlendMode());
    case 4: return CScriptVarDef::NewIntResult(layer.GetBumpBlendMode());
    case 5: return CScriptVarDef::NewIntResult(layer.GetKind());
    default: return CScriptVarDef::NewFlagResult(layer.GetTransparencyLock());
  }
}

// The query writes through the payload; the pointer stays null if nothing answers it.
CCanvas* CurrentCanvas() {
  CCanvas* canvas = nullptr;
  tCCmdTarget asker;
  asker.QueryBackbone(CScriptManager::kQueryCanvas, &asker, PayloadOf(&canvas));
  return canvas;
}

}  // namespace

// Only reads: nothing here changes a layer.
int CallLayerPropertyBuiltin(int id, CVariable** result, tCString& text,
                             const ScriptEvalContext& context) {
  if (!TakeBuiltinOpening(text)) return kResultBadParameter;
  int32_t index = 0;
  if (const int read = EvaluateToInt(&index, text, context)) return read;
  CCanvas* canvas = CurrentCanvas();
  if (!canvas) return kResultBadParameter;
  const CLayerManager& layers = *canvas->GetLayerManager();
  // Indexes count from 0: with three layers, 0 to 2 pass while -1 and 3 are refused.
  if (index < 0 || index >= layers.GetLayerCount()) {
    ReportError(kResultBadParameter, tCString(u"Layer index out of range:  ") + index);
    return kResultBadParameter;
  }
  const CLayerBase* layer = layers.GetLayer(index);
  if (!layer) return kResultBadParameter;
  *result = NewPropertyValue(id, *layer);
  if (!*result) return kResultCreateFailed;
  return TakeBuiltinClosing(text) ? kResultSuccess : kResultBadParameter;
}
