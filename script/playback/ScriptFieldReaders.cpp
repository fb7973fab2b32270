// A field's value is script text, not a number format: it may name a
// variable or hold an expression, so it goes to the evaluators of the
// script language, and only the text of the one value is handed to them.
#include <cstddef>

#include "framework/base/Result.h"
#include "script/interpreter/ScriptCharacterSets.h"
#include "script/interpreter/ScriptText.h"
#include "script/interpreter/ScriptTypedEvaluation.h"
#include "script/recorder/ScriptManager.h"

namespace {

template <class T>
using Evaluator = int (*)(T*, tCString&, const ScriptEvalContext&);

// A value that begins with "(" may hold spaces, so it runs to the line's
// end: the evaluator takes just the group.
tCString ValueText(const tCString& line, int start, bool cutAtSpace) {
  tCString text = start >= 0 && start < line.GetLength() ? line.Tail(start) : tCString();
  TrimScriptSpace(text);
  if (cutAtSpace && !BeginsWith(text, u'(')) {
    const int end = FindFirstOfSet(text, 0, ScriptWhiteSpace);
    if (end >= 0) text = text.Left(end);
  }
  return text;
}

template <class T>
int ReadSingle(T& out, const tCString& line, int start, bool cutAtSpace, Evaluator<T> evaluate,
               const ScriptEvalContext& context) {
  tCString text = ValueText(line, start, cutAtSpace);
  T value = out;
  const int result = evaluate(&value, text, context);
  if (result == kResultSuccess) out = value;
  return result;
}

template <class T, size_t N>
int ReadTuple(T* const (&components)[N], const tCString& line, int start, Evaluator<T> evaluate,
              const ScriptEvalContext& context) {
  const int open = FindFirstOfSet(line, start, u"(");
  if (open < 0) return kResultReadWriteFailed;
  tCString rest = line.Tail(open + 1);
  for (size_t i = 0; i < N; ++i) {
    T value = *components[i];
    if (const int read = evaluate(&value, rest, context)) return read;
    *components[i] = value;
    const bool last = i + 1 == N;
    if (!BeginsWith(rest, last ? u')' : u',')) return kResultBadParameter;
    if (!last) ConsumeScriptText(rest, 1);
  }
  return kResultSuccess;
}

}  // namespace

int CScriptManager::ReadStringField(tCString& out, const tCString& line, int start) {
  return ReadSingle<tCString>(out, line, start, false, EvaluateToString, GetEvalContext());
}

int CScriptManager::ReadFlagField(int32_t& out, const tCString& line, int start) {
  return ReadSingle<int32_t>(out, line, start, true, EvaluateToFlag, GetEvalContext());
}

int CScriptManager::ReadIntField(int32_t& out, const tCString& line, int start) {
  return ReadSingle<int32_t>(out, line, start, true, EvaluateToInt, GetEvalContext());
}

int CScriptManager::ReadUIntField(uint32_t& out, const tCString& line, int start) {
  return ReadSingle<uint32_t>(out, line, start, true, EvaluateToIntCopy, GetEvalContext());
}

int CScriptManager::ReadRealField(float& out, const tCString& line, int start) {
  return ReadSingle<float>(out, line, start, true, EvaluateToReal, GetEvalContext());
}

int CScriptManager::ReadPoint2DField(tCPoint& out, const tCString& line, int start) {
  int32_t* const components[] = {&out.x, &out.y};
  return ReadTuple<int32_t>(components, line, start, EvaluateToInt, GetEvalContext());
}

int CScriptManager::ReadRPoint2DField(tCPointF& out, const tCString& line, int start) {
  float* const components[] = {&out.x, &out.y};
  return ReadTuple<float>(components, line, start, EvaluateToReal, GetEvalContext());
}

int CScriptManager::ReadPoint3DField(ScriptPoint3<int32_t>& out, const tCString& line, int start) {
  int32_t* const components[] = {&out.x, &out.y, &out.z};
  return ReadTuple<int32_t>(components, line, start, EvaluateToInt, GetEvalContext());
}

int CScriptManager::ReadRPoint3DField(ScriptPoint3<float>& out, const tCString& line, int start) {
  float* const components[] = {&out.x, &out.y, &out.z};
  return ReadTuple<float>(components, line, start, EvaluateToReal, GetEvalContext());
}

// Scripts give a rectangle's bottom before its right.
int CScriptManager::ReadRectField(tCRect& out, const tCString& line, int start) {
  int32_t* const components[] = {&out.left, &out.top, &out.bottom, &out.right};
  return ReadTuple<int32_t>(components, line, start, EvaluateToInt, GetEvalContext());
}

int CScriptManager::ReadRRectField(tCRectF& out, const tCString& line, int start) {
  float* const components[] = {&out.left, &out.top, &out.bottom, &out.right};
  return ReadTuple<float>(components, line, start, EvaluateToReal, GetEvalContext());
}

// A wait at the front of a line is read first; the event after it on the
// same line comes next.
void CScriptManager::DropFirstWord() {
  const int end = FindFirstOfSet(m_currentLine, 0, ScriptWhiteSpace);
  if (end < 0) {
    m_currentLine.Empty();
    return;
  }
  ConsumeScriptText(m_currentLine, end + 1);
}
