// A field's value is script text, not a number format: it may name a
// variable or hold an expression, so it goes to the evaluators of the
// script language, and only the text of the one value is handed to them.
// The recorder writes plain numbers and flag words, a stroke's every point
// line holds several: those are read where they stand, to the value the
// evaluators would give; anything else goes to the evaluators.
#include <cstddef>
#include <optional>
#include <string_view>

#include "framework/base/Result.h"
#include "script/interpreter/ScriptCharacterSets.h"
#include "script/interpreter/ScriptDecimals.h"
#include "script/interpreter/ScriptText.h"
#include "script/interpreter/ScriptTypedEvaluation.h"
#include "script/recorder/ScriptManager.h"

namespace {

template <class T>
using Evaluator = int (*)(T*, tCString&, const ScriptEvalContext&);

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool IsSpace(char16_t c) { return kScriptWhiteSpaceSet.Has(c); }

std::u16string_view TrimmedFront(std::u16string_view text) {
  return text.substr(SkipScriptWhiteSpace(text, 0));
}

// A number at the front of the text without exponent, hexadecimal digits
// or more than one sign, and with at most nine digits when it is whole:
// its value as an operand reads it, and the text after it. A digit must
// follow the sign and precede or follow the point; the number ends at the
// text's end, white space, a comma or a closing parenthesis.
struct PlainNumber {
  float value;
  std::u16string_view rest;
};

std::optional<PlainNumber> TakePlainNumber(std::u16string_view text) {
  const bool negative = !text.empty() && text[0] == u'-';
  const std::u16string_view number = text.substr(negative ? 1 : 0);
  size_t at = 0;
  size_t point = std::u16string_view::npos;
  int digits = 0;
  for (; at < number.size(); ++at) {
    if (IsDigit(number[at])) {
      ++digits;
    } else if (number[at] == u'.' && point == std::u16string_view::npos) {
      point = at;
    } else {
      break;
    }
  }
  if (digits == 0) return std::nullopt;
  if (at < number.size() && !IsSpace(number[at]) && number[at] != u',' && number[at] != u')')
    return std::nullopt;
  const std::u16string_view literal = number.substr(0, at);
  const std::u16string_view rest = number.substr(at);
  if (point != std::u16string_view::npos) {
    const std::optional<double> decimal = ReadPlainDecimal(literal);
    if (!decimal) return std::nullopt;
    const float value = static_cast<float>(*decimal);
    return PlainNumber{negative ? -value : value, rest};
  }
  if (digits > 9 || (digits > 1 && literal[0] == u'0')) return std::nullopt;
  int whole = 0;
  for (const char16_t c : literal) whole = whole * 10 + (c - u'0');
  // A whole number is negated before it becomes a real: "-0" reads 0.
  return PlainNumber{static_cast<float>(negative ? -whole : whole), rest};
}

// One value standing alone, cut at white space as the field reader cuts it.
bool ReadPlainValue(float& out, std::u16string_view token) {
  const std::optional<PlainNumber> number = TakePlainNumber(token);
  if (!number || !number->rest.empty()) return false;
  out = number->value;
  return true;
}

bool IsWordNoCase(std::u16string_view text, std::u16string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i] >= u'A' && text[i] <= u'Z' ? text[i] - u'A' + u'a' : text[i];
    if (c != word[i]) return false;
  }
  return true;
}

bool ReadPlainValue(int32_t& out, std::u16string_view token) {
  if (IsWordNoCase(token, u"yes") || IsWordNoCase(token, u"true")) {
    out = 1;
  } else if (IsWordNoCase(token, u"no") || IsWordNoCase(token, u"false")) {
    out = 0;
  } else {
    return false;
  }
  return true;
}

// The value's text as ValueText cuts it at white space, without a copy.
std::u16string_view ValueToken(const tCString& line, int start) {
  if (start < 0 || start >= line.GetLength()) return {};
  const std::u16string_view text = TrimmedFront(line.View().substr(static_cast<size_t>(start)));
  if (!text.empty() && text[0] == u'(') return {};
  size_t end = 0;
  while (end < text.size() && !IsSpace(text[end])) ++end;
  return text.substr(0, end);
}

// A tuple of plain numbers: "(" then the numbers, divided by commas and
// closed by ")", white space allowed around each.
template <size_t N>
bool ReadPlainTuple(float (&values)[N], const tCString& line, int start) {
  if (start < 0 || start >= line.GetLength()) return false;
  const size_t open = line.View().find(u'(', static_cast<size_t>(start));
  if (open == std::u16string_view::npos) return false;
  std::u16string_view rest = line.View().substr(open + 1);
  for (size_t i = 0; i < N; ++i) {
    const std::optional<PlainNumber> number = TakePlainNumber(TrimmedFront(rest));
    if (!number) return false;
    rest = TrimmedFront(number->rest);
    if (rest.empty() || rest[0] != (i + 1 == N ? u')' : u',')) return false;
    rest.remove_prefix(1);
    values[i] = number->value;
  }
  return true;
}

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
  if (ReadPlainValue(out, ValueToken(line, start))) return kResultSuccess;
  return ReadSingle<int32_t>(out, line, start, true, EvaluateToFlag, GetEvalContext());
}

int CScriptManager::ReadIntField(int32_t& out, const tCString& line, int start) {
  return ReadSingle<int32_t>(out, line, start, true, EvaluateToInt, GetEvalContext());
}

int CScriptManager::ReadUIntField(uint32_t& out, const tCString& line, int start) {
  return ReadSingle<uint32_t>(out, line, start, true, EvaluateToIntCopy, GetEvalContext());
}

int CScriptManager::ReadRealField(float& out, const tCString& line, int start) {
  if (ReadPlainValue(out, ValueToken(line, start))) return kResultSuccess;
  return ReadSingle<float>(out, line, start, true, EvaluateToReal, GetEvalContext());
}

int CScriptManager::ReadPoint2DField(tCPoint& out, const tCString& line, int start) {
  int32_t* const components[] = {&out.x, &out.y};
  return ReadTuple<int32_t>(components, line, start, EvaluateToInt, GetEvalContext());
}

int CScriptManager::ReadRPoint2DField(tCPointF& out, const tCString& line, int start) {
  if (float plain[2]; ReadPlainTuple(plain, line, start)) {
    out = {plain[0], plain[1]};
    return kResultSuccess;
  }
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
  const int end = FindFirstOfSet(m_currentLine, 0, kScriptWhiteSpaceSet);
  if (end < 0) {
    m_currentLine.Empty();
    return;
  }
  ConsumeScriptText(m_currentLine, end + 1);
}
