#include <new>
#include <string_view>

#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/base/WrappingInt.h"
#include "platform/NumberText.h"
#include "script/interpreter/ScriptBuiltinFunctions.h"
#include "script/interpreter/ScriptCharacterSets.h"
#include "script/interpreter/ScriptExpression.h"
#include "script/interpreter/ScriptStringLiteral.h"
#include "script/interpreter/ScriptText.h"
#include "script/interpreter/ScriptTypedEvaluation.h"
#include "script/interpreter/ScriptValueAccess.h"
#include "script/interpreter/ScriptValueHolder.h"
#include "script/values/ScalarOperands.h"
#include "script/values/ScriptFlagVariable.h"
#include "script/values/ScriptIntVariable.h"
#include "script/values/ScriptRealVariable.h"
#include "script/values/ScriptStringVariable.h"

using CScriptVarDef::CVariable;

namespace {

// The run of "-", "!" and "~" in front of an operand: whether a "!" or a
// "~" was seen at all, and whether each came an odd number of times.
struct Prefixes {
  int notSeen = 0;
  int complementSeen = 0;
  int negate = 0;
  int notOdd = 0;
  int complementOdd = 0;

  int ApplyTo(CVariable& value) const {
    return value.ApplyUnary(notSeen, complementSeen, negate, notOdd, complementOdd);
  }
};

Prefixes TakePrefixes(tCString& text) {
  Prefixes prefixes;
  while (BeginsWith(text, u'-') || BeginsWith(text, u'!') || BeginsWith(text, u'~')) {
    if (BeginsWith(text, u'-')) {
      ConsumeScriptText(text, 1);
      prefixes.negate ^= 1;
    }
    if (BeginsWith(text, u'!')) {
      ConsumeScriptText(text, 1);
      prefixes.notSeen = 1;
      prefixes.notOdd ^= 1;
    }
    if (BeginsWith(text, u'~')) {
      ConsumeScriptText(text, 1);
      prefixes.complementSeen = 1;
      prefixes.complementOdd ^= 1;
    }
  }
  return prefixes;
}

int Made(CVariable* value, CVariable** result, int noMemory = kResultCreateFailed) {
  *result = value;
  return value ? kResultSuccess : noMemory;
}

// A "!" turns an int into a flag.
int MakeIntOperand(int32_t value, const Prefixes& prefixes, CVariable** result) {
  if (prefixes.negate) value = WrappingNeg(value);
  if (prefixes.complementOdd) value = ~value;
  if (!prefixes.notSeen) return Made(CScriptVarDef::NewIntResult(value), result);
  return Made(CScriptVarDef::NewFlagResult((value != 0) != (prefixes.notOdd != 0)), result);
}

int MakeRealOperand(float value, const Prefixes& prefixes, CVariable** result) {
  if (prefixes.notSeen || prefixes.complementSeen) return kResultBadParameter;
  return Made(new (std::nothrow) CScriptVarDef::CRealVariable(prefixes.negate ? -value : value),
              result);
}

// The operand a variable gives: always a new value, never the variable.
int MakeOperandFrom(const CVariable& variable, const Prefixes& prefixes, CVariable** result) {
  using namespace CScriptVarDef;
  switch (variable.GetType()) {
    case kScriptVarReal:
      return MakeRealOperand(static_cast<const CRealVariable&>(variable).GetValue(), prefixes,
                             result);
    case kScriptVarInt:
      return MakeIntOperand(static_cast<const CIntVariable&>(variable).GetValue(), prefixes,
                            result);
    case kScriptVarString:
      if (prefixes.notSeen || prefixes.complementSeen || prefixes.negate)
        return kResultBadParameter;
      return Made(NewStringResult(static_cast<const CStringVariable&>(variable).GetValue()),
                  result);
    case kScriptVarFlag: {
      if (prefixes.complementSeen || prefixes.negate) return kResultBadParameter;
      const int32_t flag = static_cast<const CFlagVariable&>(variable).GetValue();
      return Made(NewFlagResult((flag != 0) != (prefixes.notOdd != 0)), result);
    }
    case kScriptVarFile:
    case kScriptVarRealArray:
    case kScriptVarIntArray:
    case kScriptVarStringArray:
    case kScriptVarFlagArray:
      if (prefixes.notSeen || prefixes.complementSeen || prefixes.negate)
        return kResultBadParameter;
      return Made(variable.Clone(), result, kResultOutOfMemory);
    default:
      return kResultBadParameter;
  }
}

// The text begins with a double quote. The literal ends at the first quote
// that no backslash stands directly before.
int ReadStringLiteral(CVariable** result, tCString& text, const ScriptEvalContext& context) {
  const std::u16string_view body = text.View().substr(1);
  size_t end = body.find(u'"');
  while (end != std::u16string_view::npos && end > 0 && body[end - 1] == u'\\')
    end = body.find(u'"', end + 1);
  if (end == std::u16string_view::npos) return kResultBadParameter;
  tCString literal(body.data(), static_cast<int>(end));
  if (literal.GetLength() != static_cast<int>(end)) return kResultCreateFailed;
  ConsumeScriptText(text, static_cast<int>(end) + 2);
  if (const int expanded = ExpandStringLiteral(literal, context)) return expanded;
  return Made(CScriptVarDef::NewStringResult(literal), result);
}

bool IsDigit(tChar c) { return c >= u'0' && c <= u'9'; }

// The length of a decimal literal with an exponent ("1e-05", "2.5E+3"):
// digits with at most one point, "e" or "E", an optional sign and digits,
// ended by a delimiter or the text's end; 0 for any other text.
size_t ExponentLiteralLength(std::u16string_view view) {
  size_t at = 0;
  bool point = false;
  bool digits = false;
  for (; at < view.size(); ++at) {
    if (IsDigit(view[at])) {
      digits = true;
    } else if (view[at] == u'.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits || at >= view.size() || (view[at] != u'e' && view[at] != u'E')) return 0;
  ++at;
  if (at < view.size() && (view[at] == u'+' || view[at] == u'-')) ++at;
  const size_t exponent = at;
  while (at < view.size() && IsDigit(view[at])) ++at;
  if (at == exponent) return 0;
  const bool ended = at == view.size() ||
                     std::u16string_view(ScriptNumberDelimiters).find(view[at]) !=
                         std::u16string_view::npos;
  return ended ? at : 0;
}

// Where a number literal ends. A real of one digit, a point, digits, "e",
// "-" and digits keeps its exponent; any other "-" ends the literal, as
// "+" always does.
int NumberLiteralEnd(const tCString& text) {
  int end = FindFirstOfSet(text, 0, ScriptNumberDelimiters);
  const std::u16string_view view = text.View();
  if (end != -1 && view.size() > 3 && view[1] == u'.') {
    const size_t e = view.find(u'e');
    if (e != std::u16string_view::npos && e < static_cast<size_t>(end) && view[e + 1] == u'-')
      end = FindFirstOfSet(text, static_cast<int>(e) + 2, ScriptNumberDelimiters);
  }
  return end;
}

// A literal beyond the float range becomes an infinity, as the C library
// narrows it.
int MakeRealLiteral(const tCString& literal, const Prefixes& prefixes, CVariable** result) {
  const float value = static_cast<float>(platform::ParseLeadingReal(literal.View()));
  return MakeRealOperand(value, prefixes, result);
}

int ReadNumber(CVariable** result, tCString& text, const Prefixes& prefixes) {
  // Reals written with an exponent read whole, whatever sign it has.
  if (const size_t length = ExponentLiteralLength(text.View())) {
    const tCString literal = text.Left(static_cast<int>(length));
    ConsumeScriptText(text, static_cast<int>(length));
    return MakeRealLiteral(literal, prefixes, result);
  }
  const int end = NumberLiteralEnd(text);
  const tCString literal = end == -1 ? text : text.Left(end);
  if (end == -1) {
    text.Empty();
  } else {
    ConsumeScriptText(text, end);
  }
  if (literal.IsInteger()) return MakeIntOperand(literal.ToInt(), prefixes, result);
  if (!literal.IsReal()) return kResultBadParameter;
  return MakeRealLiteral(literal, prefixes, result);
}

bool IsWord(const tCString& name, const tChar* word) {
  return name.GetLength() == WideLength(word) && WideCompareNoCase(name.GetText(), word) == 0;
}

// 1 or 0 for a boolean word, -1 for any other name.
int BooleanWordValue(const tCString& name) {
  if (IsWord(name, u"true") || IsWord(name, u"yes")) return 1;
  if (IsWord(name, u"false") || IsWord(name, u"no")) return 0;
  return -1;
}

// A variable with its optional subscript and method call. The element and
// the method's value are new values; the named variable stays as it is,
// also when they fail, and a method called without a subscript acts on it.
int ReadVariable(CVariable** result, CVariable& variable, tCString& text, const Prefixes& prefixes,
                 const ScriptEvalContext& context) {
  ScriptValueHolder derived;
  if (BeginsWith(text, u'[')) {
    if (const int taken = TakeSubscriptedElement(&derived, variable, text, context)) return taken;
    if (BeginsWith(text, u'.')) {
      ScriptValueHolder methodValue;
      if (const int called = CallMethodAfterDot(&methodValue, *derived.Get(), text, context))
        return called;
      if (!methodValue) return kResultBadParameter;
      derived.Reset(methodValue.Release());
    }
  } else if (BeginsWith(text, u'.')) {
    if (const int called = CallMethodAfterDot(&derived, variable, text, context)) return called;
    if (!derived) return kResultBadParameter;
  }
  return MakeOperandFrom(derived ? *derived.Get() : variable, prefixes, result);
}

int ReadUserFunctionValue(CVariable** result, const tCString& name, tCString& text,
                          const Prefixes& prefixes, const ScriptEvalContext& context) {
  ScriptValueHolder value;
  if (const int called = EvaluateUserFunctionCall(value.Slot(), name, text, context)) return called;
  if (!value) {
    ReportError(kResultBadParameter, name + u" : No such variable or function name.");
    return kResultBadParameter;
  }
  if (const int applied = prefixes.ApplyTo(*value.Get())) return applied;
  *result = value.Release();
  return kResultSuccess;
}

// Tried in this order: boolean word, built-in function, variable, user
// function.
int ReadName(CVariable** result, tCString& text, const Prefixes& prefixes,
             const ScriptEvalContext& context) {
  const int end = FindFirstOfSet(text, 0, kScriptNameDelimiterSet);
  tCString name;
  if (end == -1) {
    name = std::move(text);
    text.Empty();
  } else {
    if (name.Assign(text.GetText(), end) != kResultSuccess) return kResultOutOfMemory;
    ConsumeScriptText(text, end);
  }

  if (const int word = BooleanWordValue(name); word != -1)
    return Made(CScriptVarDef::NewFlagResult(word != prefixes.notOdd), result);

  const int builtin = CallBuiltinFunction(result, name, text, context);
  if (builtin == kResultHandled) {
    if (!*result) return kResultBadParameter;
    return prefixes.ApplyTo(**result);
  }
  if (builtin != kResultSuccess) return builtin;

  if (CVariable* variable =
          FindScriptVariable(name, context.variables, context.scopes, context.globals))
    return ReadVariable(result, *variable, text, prefixes, context);
  return ReadUserFunctionValue(result, name, text, prefixes, context);
}

}  // namespace

int ParseOperand(CVariable** result, tCString& text, const ScriptEvalContext& context) {
  if (BeginsWith(text, u'"')) return ReadStringLiteral(result, text, context);
  const Prefixes prefixes = TakePrefixes(text);

  const int group = EvaluateParenthesised(result, text, context);
  if (group == kResultHandled) return *result ? prefixes.ApplyTo(**result) : kResultSuccess;
  if (group != kResultSuccess) return group;

  const tChar first = text.GetText()[0];
  if (first == u'.' || (first >= u'0' && first <= u'9')) return ReadNumber(result, text, prefixes);
  return ReadName(result, text, prefixes, context);
}
