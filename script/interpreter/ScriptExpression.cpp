#include "script/interpreter/ScriptExpression.h"

#include <string_view>

#include "framework/base/Result.h"
#include "script/interpreter/ScriptCharacterSets.h"
#include "script/interpreter/ScriptNesting.h"
#include "script/interpreter/ScriptOperatorTokens.h"
#include "script/interpreter/ScriptTypedEvaluation.h"
#include "script/interpreter/ScriptValueHolder.h"

using CScriptVarDef::CVariable;

namespace {

bool EndsExpression(const tCString& text) {
  return std::u16string_view(ScriptExpressionStops).find(text.GetText()[0]) !=
         std::u16string_view::npos;
}

// The operand after an operator: a group or anything else ParseOperand
// reads; every failure of the latter counts as a refusal.
int ReadFollowingOperand(ScriptValueHolder& operand, tCString& text,
                         const ScriptEvalContext& context) {
  const int group = EvaluateParenthesised(operand.Slot(), text, context);
  if (group == kResultSuccess) {
    if (ParseOperand(operand.Slot(), text, context) != kResultSuccess) return kResultBadParameter;
  } else if (group != kResultHandled) {
    return group;
  }
  return operand ? kResultSuccess : kResultBadParameter;
}

// Applies the operator to the two values on top of the stack, leaving the
// result in the left one's place. An assignment changes its left operand
// (a copy) and answers with it.
int ApplyTop(tCArray<CVariable*>& values, int& valueCount, int code) {
  CVariable*& left = values[valueCount - 2];
  CVariable*& right = values[valueCount - 1];
  CVariable* const applied = left->ApplyOperator(code, *right);
  if (!applied) return kResultBadParameter;
  if (applied != left) {
    delete left;
    left = applied;
  }
  delete right;
  right = nullptr;
  --valueCount;
  return kResultSuccess;
}

// Applies the operators in the order of their levels: each time the first
// operator (from the left) that binds at least as tightly as the one after
// it, or the last one. The operands and operators are stacked in place
// within their own lists, so every operator is applied once, however long
// the expression.
int Reduce(tCArray<CVariable*>& values, tCArray<int>& operators) {
  int valueCount = 1;
  int pendingCount = 0;
  for (int next = 0; next < operators.GetCount(); ++next) {
    const int code = operators[next];
    while (pendingCount > 0 && ScriptOperatorPrecedence[operators[pendingCount - 1]] <=
                                   ScriptOperatorPrecedence[code]) {
      if (const int result = ApplyTop(values, valueCount, operators[pendingCount - 1]))
        return result;
      --pendingCount;
    }
    operators[pendingCount++] = code;
    if (valueCount != next + 1) {
      values[valueCount] = values[next + 1];
      values[next + 1] = nullptr;
    }
    ++valueCount;
  }
  for (; pendingCount > 0; --pendingCount) {
    if (const int result = ApplyTop(values, valueCount, operators[pendingCount - 1])) return result;
  }
  return kResultSuccess;
}

}  // namespace

int EvaluateExpression(CVariable** result, tCString& text, const ScriptEvalContext& context) {
  *result = nullptr;
  const ScriptNestingLevel level;
  if (level.TooDeep()) return kResultBadParameter;

  ScriptValueHolder first;
  int read = EvaluateParenthesised(first.Slot(), text, context);
  if (read == kResultSuccess) {
    read = ParseOperand(first.Slot(), text, context);
  } else if (read == kResultHandled) {
    read = kResultSuccess;
  }
  if (read != kResultSuccess) return read;
  if (!first || first.Get()->GetType() == kScriptVarNone) return kResultBadParameter;
  if (text.IsEmpty()) {
    *result = first.Release();
    return kResultSuccess;
  }

  ScriptValueArray operands;
  tCArray<int> operators;
  if (operands.Add(first.Release()) != kResultSuccess) return kResultOutOfMemory;
  while (!text.IsEmpty() && !EndsExpression(text)) {
    if (text.View().substr(0, 2) == u"//") {
      text.Empty();
      break;
    }
    const int code = TakeLeadingOperator(text);
    if (code == kScriptOpNone) break;
    if (operators.Add(code) != kResultSuccess) return kResultOutOfMemory;
    ScriptValueHolder operand;
    if (const int next = ReadFollowingOperand(operand, text, context)) return next;
    if (operands.Add(operand.Release()) != kResultSuccess) return kResultOutOfMemory;
  }

  tCArray<CVariable*>& values = operands.Values();
  if (const int reduced = Reduce(values, operators)) return reduced;
  *result = values[0];
  values[0] = nullptr;
  return kResultSuccess;
}
