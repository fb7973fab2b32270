/*
 * Turns the raw text between a literal's quotes into its final characters, in place.
 * ExpandStringLiteral rewrites the escapes, then ReplaceReferences walks the "%%" marks from left
 * to right, looks each name up through the context and splices in the text that ValueText or
 * ElementText makes. An error returns at once and leaves the text partly rewritten.
 */
#include "script/interpreter/ScriptStringLiteral.h"

#include <string_view>

#include "framework/base/Result.h"
#include "script/interpreter/ScriptCharacterSets.h"
#include "script/interpreter/ScriptExpression.h"
#include "script/interpreter/ScriptText.h"
#include "script/interpreter/ScriptTypedEvaluation.h"
#include "script/interpreter/ScriptValueHolder.h"
#include "script/values/ScriptValueConversion.h"

using CScriptVarDef::CVariable;

namespace {

constexpr int kReferenceLengthLimit = 10000;

// Relies on the array type codes standing together, from the real array to the flag array.
bool IsArray(const CVariable& variable) {
  const int type = variable.GetType();
  return type >= kScriptVarRealArray && type <= kScriptVarFlagArray;
}

// The value's text as a string assignment makes it: empty for a kind that
// has none.
int ValueText(const CVariable& value, tCString* text) {
  const int converted = CScriptVarDef::ConvertToString(value, text);
  if (converted == kResultOutOfMemory) return converted;
  if (converted != kResultSuccess) text->Empty();
  return kResultSuccess;
}

// The element of "[index]" at the front of the tail, which is left after the
// "]": 0 with its text.
int ElementText(CVariable& array, tCString& tail, const ScriptEvalContext& context,
                tCString* text) {
  ConsumeScriptText(tail, 1);
  uint32_t index = 0;
  if (const int read = EvaluateToIntCopy(&index, tail, context)) return read;
  if (!BeginsWith(tail, u']')) return kResultBadParameter;
  ConsumeScriptText(tail, 1);
  ScriptValueHolder element;
  if (const int got = array.GetElement(element.Slot(), static_cast<int>(index))) return got;
  if (!element) return kResultBadParameter;
  return ValueText(*element.Get(), text);
}

// Replaces the references from the first "%%" on; what a reference inserts
// is passed over.
int ReplaceReferences(tCString& text, const ScriptEvalContext& context) {
  size_t found = text.View().find(u"%%");
  // The length is tested before each replacement, so the last value inserted may carry the text
  // past the limit.
  while (found != std::u16string_view::npos && text.GetLength() < kReferenceLengthLimit) {
    const int at = static_cast<int>(found);
    const int start = at + 2;
    if (start >= text.GetLength()) return kResultBadParameter;
    int end = FindFirstOfSet(text, start, kScriptNameDelimiterSet);
    if (end == -1) end = text.GetLength();
    const tCString name = text.Mid(start, end - start).Trimmed(ScriptWhiteSpace);
    CVariable* variable =
        name.IsEmpty() ? nullptr
                       : FindScriptVariable(name, context.variables, context.scopes,
                                            context.globals);
    // Where no variable has the name, the search goes on right behind the marks.
    int next = at + 2;
    if (variable && !IsArray(*variable)) {
      tCString value;
      if (const int made = ValueText(*variable, &value)) return made;
      if (text.ReplaceRange(at, end - at, value) != kResultSuccess) return kResultOutOfMemory;
      // With n holding 12, "a%%n" has at 1 and end 4, becomes "a12", and the search resumes at 3,
      // behind the value.
      next = at + value.GetLength();
    } else if (variable) {
      // The index is evaluated on a copy, so a failure there leaves the text itself whole. An
      // array without a subscript stays as written.
      tCString tail = text.Tail(end);
      next = end;
      if (BeginsWith(tail, u'[')) {
        tCString value;
        if (const int read = ElementText(*variable, tail, context, &value)) return read;
        tCString rebuilt = text.Left(at);
        if (rebuilt.Append(value) != kResultSuccess || rebuilt.Append(tail) != kResultSuccess)
          return kResultOutOfMemory;
        text = std::move(rebuilt);
        // What remains of the tail follows the value, so counting back from the end finds the
        // place behind it.
        next = text.GetLength() - tail.GetLength();
      }
    }
    found = next < text.GetLength() ? text.View().find(u"%%", static_cast<size_t>(next))
                                    : std::u16string_view::npos;
  }
  return kResultSuccess;
}

}  // namespace

int ExpandStringLiteral(tCString& literal, const ScriptEvalContext& context) {
  static constexpr struct {
    const tChar* escape;
    const tChar* character;
  } kEscapes[] = {{u"\\\"", u"\""}, {u"\\t", u"\t"}, {u"\\n", u"\n"}, {u"\\r", u"\r"},
                  {u"\\\\", u"\\"}};
  // Each rewrite shortens the text, so none needs memory.
  for (const auto& rewrite : kEscapes) literal.Replace(rewrite.escape, rewrite.character);
  if (const int replaced = ReplaceReferences(literal, context)) return replaced;
  // This comes last so that a freed "%" cannot form a mark: "\%\%n" holds no "%%" during the
  // search and ends as "%%n".
  literal.Replace(u"\\%", u"%");
  return kResultSuccess;
}
