#pragma once

// The operator codes a variable applies. Value operators (sum to logical or)
// leave both operands alone and make a new variable; assignments change the
// left one in place. Increment and decrement are statements, refused inside
// an expression.
enum ScriptOperatorCode : int {
  kScriptOpNone = -1,  // text that begins with no operator
  kScriptOpSum = 0,
  kScriptOpDifference = 1,
  kScriptOpProduct = 2,
  kScriptOpQuotient = 3,
  kScriptOpRemainder = 4,
  kScriptOpBitAnd = 5,
  kScriptOpBitOr = 6,
  kScriptOpBitXor = 7,
  kScriptOpShiftLeft = 8,
  kScriptOpShiftRight = 9,
  kScriptOpEqual = 10,
  kScriptOpNotEqual = 11,
  kScriptOpGreater = 12,
  kScriptOpLess = 13,
  kScriptOpGreaterOrEqual = 14,
  kScriptOpLessOrEqual = 15,
  kScriptOpLogicalAnd = 16,
  kScriptOpLogicalOr = 17,
  kScriptOpAssign = 18,
  kScriptOpAddTo = 19,
  kScriptOpSubtractFrom = 20,
  kScriptOpMultiplyBy = 21,
  kScriptOpDivideBy = 22,
  kScriptOpRemainderBy = 23,
  kScriptOpBitAndWith = 24,
  kScriptOpBitOrWith = 25,
  kScriptOpBitXorWith = 26,
  kScriptOpShiftLeftBy = 27,
  kScriptOpShiftRightBy = 28,
  kScriptOpIncrement = 29,
  kScriptOpDecrement = 30,
};

// A compound assignment applies the value operator of the same family:
// "+=" is "+", ">>=" is ">>".
inline bool IsCompoundAssignment(int code) {
  return code >= kScriptOpAddTo && code <= kScriptOpShiftRightBy;
}
inline int ValueOperatorOf(int compoundCode) { return compoundCode - kScriptOpAddTo; }

inline bool IsComparison(int code) { return code >= kScriptOpEqual && code <= kScriptOpLessOrEqual; }
inline bool IsLogical(int code) { return code == kScriptOpLogicalAnd || code == kScriptOpLogicalOr; }
// Sum, difference, product, quotient, remainder.
inline bool IsArithmetic(int code) { return code >= kScriptOpSum && code <= kScriptOpRemainder; }
inline bool IsDivision(int code) { return code == kScriptOpQuotient || code == kScriptOpRemainder; }
