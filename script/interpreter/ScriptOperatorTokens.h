#pragma once
#include <array>
#include <cstdint>

#include "framework/base/WideString.h"
#include "script/values/ScriptOperatorCode.h"

struct ScriptOperatorToken {
  const tChar* token;
  int code;
  int32_t level;  // a smaller level binds tighter
};

// In the order they are tried: a longer token before every shorter one that
// begins it, so the first match is the longest.
inline constexpr ScriptOperatorToken kScriptOperatorTokens[] = {
    {u"+=", kScriptOpAddTo, 16},        {u"-=", kScriptOpSubtractFrom, 16},
    {u"*=", kScriptOpMultiplyBy, 16},   {u"/=", kScriptOpDivideBy, 16},
    {u"%=", kScriptOpRemainderBy, 16},  {u"&=", kScriptOpBitAndWith, 16},
    {u"|=", kScriptOpBitOrWith, 16},    {u"^=", kScriptOpBitXorWith, 16},
    {u"<<=", kScriptOpShiftLeftBy, 16}, {u">>=", kScriptOpShiftRightBy, 16},
    {u"++", kScriptOpIncrement, 2},     {u"--", kScriptOpDecrement, 2},
    {u"+", kScriptOpSum, 6},            {u"-", kScriptOpDifference, 6},
    {u"*", kScriptOpProduct, 5},        {u"/", kScriptOpQuotient, 5},
    {u"%", kScriptOpRemainder, 5},      {u"<<", kScriptOpShiftLeft, 7},
    {u">>", kScriptOpShiftRight, 7},    {u"==", kScriptOpEqual, 9},
    {u"!=", kScriptOpNotEqual, 9},      {u">=", kScriptOpGreaterOrEqual, 8},
    {u"<=", kScriptOpLessOrEqual, 8},   {u"&&", kScriptOpLogicalAnd, 13},
    {u"||", kScriptOpLogicalOr, 14},    {u">", kScriptOpGreater, 8},
    {u"<", kScriptOpLess, 8},           {u"&", kScriptOpBitAnd, 10},
    {u"|", kScriptOpBitOr, 12},         {u"^", kScriptOpBitXor, 11},
    {u"=", kScriptOpAssign, 16},
};
inline constexpr int kScriptOperatorCount = std::size(kScriptOperatorTokens);

// The level of each operator code, from the token table.
inline constexpr std::array<int32_t, kScriptOperatorCount> ScriptOperatorPrecedence = [] {
  std::array<int32_t, kScriptOperatorCount> levels{};
  for (const ScriptOperatorToken& row : kScriptOperatorTokens) levels[row.code] = row.level;
  return levels;
}();

// Takes the operator at the very front of the text (white space before it
// is not skipped) and the white space after it; its code, or -1 with the
// text unchanged.
int TakeLeadingOperator(tCString& text);
