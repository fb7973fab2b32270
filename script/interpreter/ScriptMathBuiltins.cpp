/*
 * Computes the script's one- and two-argument maths functions. The two Call functions read the
 * bracketed arguments as floats, Unary or Binary does the sum in double as the id directs, and the
 * result is narrowed to float again. A value outside a function's domain is no error here: the
 * square root of -1 gives not a number with kResultSuccess.
 */
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "script/interpreter/ScriptBuiltinArguments.h"
#include "script/interpreter/ScriptBuiltinFunctions.h"

namespace {

double Unary(int id, double x) {
  switch (id) {
    case 0: return std::sin(x);
    case 1: return std::cos(x);
    case 2: return std::tan(x);
    case 3: return std::asin(x);
    case 4: return std::acos(x);
    case 5: return std::atan(x);
    case 6: return std::sqrt(x);
    // Widened first: the absolute value of the smallest int has no int.
    case 7: return static_cast<double>(std::llabs(TruncateToInt(x)));
    // Keeps the fraction that case 7 drops: -2.5 gives 2.5 here and 2 there.
    case 8: return std::fabs(x);
    case 9: return std::exp(x);
    case 10: return std::log(x);
    default: return std::log10(x);
  }
}

// The int remainder has no value for a zero divisor: not a number, as the
// real remainder gives. The smallest int by -1 leaves 0.
double IntRemainder(int32_t a, int32_t b) {
  if (b == 0) return std::numeric_limits<double>::quiet_NaN();
  // For the smallest int the quotient by -1 does not fit an int, which makes % undefined in C++,
  // so the division is never tried.
  if (b == -1) return 0.0;
  return static_cast<double>(a % b);
}

double Binary(int id, double a, double b) {
  switch (id) {
    case 12: return std::pow(a, b);
    case 13: return std::atan2(a, b);
    // Both operands lose their fractions first: 7.5 by 2.5 becomes 7 % 2 and gives 1, where fmod
    // gives 0. A divisor of 0.5 becomes 0 and so gives not a number.
    case 14: return IntRemainder(TruncateToInt(a), TruncateToInt(b));
    default: return std::fmod(a, b);
  }
}

}  // namespace

int CallUnaryMathBuiltin(int id, float* result, tCString& text, const ScriptEvalContext& context) {
  if (!TakeBuiltinOpening(text)) return kResultBadParameter;
  float x = 0.0f;
  if (const int read = ReadBuiltinNumber(&x, text, context)) return read;
  *result = static_cast<float>(Unary(id, x));
  return TakeBuiltinClosing(text) ? kResultSuccess : kResultBadParameter;
}

int CallBinaryMathBuiltin(int id, float* result, tCString& text,
                          const ScriptEvalContext& context) {
  if (!TakeBuiltinOpening(text)) return kResultBadParameter;
  float a = 0.0f;
  if (const int read = ReadBuiltinNumber(&a, text, context)) return read;
  if (!TakeBuiltinSeparator(text)) return kResultBadParameter;
  float b = 0.0f;
  if (const int read = ReadBuiltinNumber(&b, text, context)) return read;
  *result = static_cast<float>(Binary(id, a, b));
  return TakeBuiltinClosing(text) ? kResultSuccess : kResultBadParameter;
}
