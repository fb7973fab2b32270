// Reads arbitrary UTF-16 text (little-endian, after the options byte) as an
// event line through every field reader, from a start the options byte
// chooses, and as a stroke point and a stroke head line under a turned and
// scaled script transform. A failed single value leaves its target alone;
// a read stroke position is finite or none, and the pen values lie in 0..1.
// A real or flag field reads to the very value the evaluators give its text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSilentMessageBox.h"
#include "script/interpreter/ScriptCharacterSets.h"
#include "script/interpreter/ScriptText.h"
#include "script/interpreter/ScriptTypedEvaluation.h"
#include "script/recorder/ScriptManager.h"
#include "script/values/ScriptIntVariable.h"

namespace {

struct Script {
  Script() {
    auto* width = new CScriptVarDef::CIntVariable(640);
    width->SetName(u"width");
    FUZZ_CHECK(manager.GetContext().frame.current.variables.AddKey(width) == 0);
    SetApplicationScriptManager(&manager);
    ScriptDrawState& state = manager.GetDrawState();
    state.centreX = state.centreY = 50.0f;
    state.scaleX = 3.0f;
    state.rotation = 1.0f;
    manager.SetPlaybackScale({2.0f, 0.5f});
  }

  tCFuzzSilentMessageBox box;
  CScriptManager manager;
};

template <class T>
void ExpectKeptOnFailure(int result, const T& value, const T& before) {
  if (result != 0) FUZZ_CHECK(value == before);
}

bool InUnitRange(float value) { return value >= 0.0f && value <= 1.0f; }

// The single value's text as the field readers hand it to the evaluators:
// from the start, front-trimmed, cut at white space unless it opens a group
// (the script's search for white space ends at an embedded zero).
tCString SingleValueText(const tCString& line, int start) {
  tCString text = start >= 0 && start < line.GetLength() ? line.Tail(start) : tCString();
  TrimScriptSpace(text);
  if (text.IsEmpty() || text.GetText()[0] == u'(') return text;
  const int end = FindFirstOfSet(text, 0, ScriptWhiteSpace);
  return end < 0 ? text : text.Left(end);
}

template <class T, class Evaluate>
void ExpectEvaluatorsValue(int result, const T& value, const tCString& line, int start,
                           Evaluate evaluate, ScriptEvalContext context) {
  tCString text = SingleValueText(line, start);
  T evaluated{};
  const int expected = evaluate(&evaluated, text, context);
  FUZZ_CHECK(result == expected);
  if (result == 0) FUZZ_CHECK(std::memcmp(&value, &evaluated, sizeof value) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Script script;
  if (size == 0) return 0;
  std::u16string wide;
  for (size_t i = 1; i + 1 < size; i += 2)
    wide += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  const tCString line(wide.data(), static_cast<int>(wide.size()));
  CScriptManager& manager = script.manager;
  const int start = static_cast<int>(data[0] % 16) - 2;

  tCString text(u"kept");
  int32_t integer = -5;
  uint32_t bits = 7;
  float real = 0.25f;
  ExpectKeptOnFailure(manager.ReadStringField(text, line, start), text, tCString(u"kept"));
  ExpectKeptOnFailure(manager.ReadIntField(integer, line, start), integer, -5);
  integer = -5;
  ExpectKeptOnFailure(manager.ReadFlagField(integer, line, start), integer, -5);
  ExpectKeptOnFailure(manager.ReadUIntField(bits, line, start), bits, 7u);
  ExpectKeptOnFailure(manager.ReadRealField(real, line, start), real, 0.25f);
  int32_t flag = 0;
  ExpectEvaluatorsValue(manager.ReadFlagField(flag, line, start), flag, line, start,
                        EvaluateToFlag, manager.GetEvalContext());
  float exact = 0.0f;
  ExpectEvaluatorsValue(manager.ReadRealField(exact, line, start), exact, line, start,
                        EvaluateToReal, manager.GetEvalContext());
  tCPoint point;
  tCPointF pointF;
  ScriptPoint3<int32_t> point3;
  ScriptPoint3<float> point3F;
  tCRect rect;
  tCRectF rectF;
  manager.ReadPoint2DField(point, line, start);
  manager.ReadRPoint2DField(pointF, line, start);
  manager.ReadPoint3DField(point3, line, start);
  manager.ReadRPoint3DField(point3F, line, start);
  manager.ReadRectField(rect, line, start);
  manager.ReadRRectField(rectF, line, start);

  manager.GetCurrentLine() = line;
  SStylusPoint stylus;
  stylus.x = stylus.y = CScriptManager::kNoPoint;
  if (manager.ReadStrokePointFields(stylus) == 0) {
    FUZZ_CHECK((std::isfinite(stylus.x) && std::isfinite(stylus.y)) ||
               (stylus.x == CScriptManager::kNoPoint && stylus.y == CScriptManager::kNoPoint));
    FUZZ_CHECK(InUnitRange(stylus.pressure) && InUnitRange(stylus.tilt));
    FUZZ_CHECK(stylus.rotation >= 0.0f && stylus.rotation <= 1.0f);
  }
  SStrokeInputState head;
  head.Reset();
  manager.ReadStrokeStateFields(head);
  FUZZ_CHECK(manager.GetCurrentLine() == line);
  return 0;
}
