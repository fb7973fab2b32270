/*
 * Runs the methods a script calls on a string value. CallMethod takes the opening, looks up the
 * name, reads the leading number where the method has one, does the work and takes the closing
 * last, consuming the text from the front as it goes. A method either hands back a new value
 * through the result or changes m_value and leaves the result null. The hexadecimal formatters
 * here also serve SetHex.
 */
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "framework/base/Result.h"
#include "script/interpreter/ScriptCharacterSets.h"
#include "script/interpreter/ScriptExpression.h"
#include "script/interpreter/ScriptText.h"
#include "script/interpreter/ScriptTypedEvaluation.h"
#include "script/recorder/ScriptTextFormats.h"
#include "script/values/ScalarOperands.h"
#include "script/values/ScriptMethodCall.h"
#include "script/values/ScriptStringVariable.h"

namespace CScriptVarDef {

namespace {

// The index found in this table is compared with the StringMethod values, so both lists must keep
// the same order: "Mid" at index 2 is kMid.
constexpr std::u16string_view kStringMethodNames[] = {
    u"Left", u"Right",    u"Mid",       u"ToUpper", u"ToLower", u"Trim",
    u"ClipLeft", u"ClipRight", u"Find", u"Length",  u"SetHex"};
enum StringMethod {
  kLeft, kRight, kMid, kToUpper, kToLower, kTrim, kClipLeft, kClipRight, kFind, kLength, kSetHex
};

// "0x0" and the given number of upper-case digits.
tCString FormatHexDigits(uint32_t value, int digits) {
  static constexpr tChar kDigits[] = u"0123456789ABCDEF";
  // Three prefix characters, at most eight digits and the terminating zero fill the twelve places.
  tChar text[12] = u"0x0";
  // Digits are taken from the highest down: for 0x2A with two digits the shifts are 4 and 0,
  // giving "2", then "A", and the text "0x02A".
  for (int i = 0; i < digits; ++i)
    text[3 + i] = kDigits[(value >> (4 * (digits - 1 - i))) & 0xFu];
  text[3 + digits] = 0;
  return tCString(text);
}

}  // namespace

tCString FormatHex8(uint8_t value) { return FormatHexDigits(value, 2); }
tCString FormatHex16(uint16_t value) { return FormatHexDigits(value, 4); }

// Counts and positions beyond the text are clamped to it: a method never
// reads outside the string, whatever numbers the script hands it.
int CStringVariable::CallMethod(CVariable** result, tCString& text,
                                const ScriptEvalContext& context) {
  *result = nullptr;
  tCString name;
  if (const int opened = TakeMethodOpening(text, &name)) return opened;
  const int method = FindMethodName(name, kStringMethodNames);
  // An unknown name returns 0 with a null result, before any argument is evaluated.
  if (method < 0) return kResultSuccess;

  const int64_t length = m_value.GetLength();
  int32_t n = 0;
  const bool takesNumber = method == kLeft || method == kRight || method == kMid ||
                           method == kClipLeft || method == kClipRight || method == kSetHex;
  if (takesNumber) {
    if (const int read = EvaluateToInt(&n, text, context)) return read;
  }
  // On "abc" a 10 becomes 3 and a -2 becomes 0. SetHex uses the unclamped n instead, since its
  // number is a value and not a count.
  const int count = static_cast<int>(std::clamp<int64_t>(n, 0, length));

  switch (method) {
    case kLeft:
      *result = NewStringResult(m_value.Left(count));
      break;
    case kRight:
      *result = NewStringResult(m_value.Right(count));
      break;
    case kMid: {
      if (!ConsumeScriptPrefix(text, u",")) return kResultBadParameter;
      int32_t wanted = 0;
      if (const int read = EvaluateToInt(&wanted, text, context)) return read;
      // The first number is a start counted from zero, and the second is limited to what remains
      // after it: on "hello", Mid(3, 9) has 5 - 3 = 2 units left and gives "lo".
      const int taken = static_cast<int>(std::clamp<int64_t>(wanted, 0, length - count));
      *result = NewStringResult(m_value.Mid(count, taken));
      break;
    }
    case kToUpper:
    case kToLower: {
      const tChar from = method == kToUpper ? u'a' : u'A';
      const tChar to = method == kToUpper ? u'A' : u'a';
      std::u16string changed(m_value.View());
      // Only the 26 unaccented Latin letters change; every other unit is kept as it is.
      for (char16_t& c : changed)
        if (c >= from && c < from + 26) c = static_cast<char16_t>(c - from + to);
      if (m_value.Assign(changed.data(), static_cast<int>(changed.size())) != kResultSuccess)
        return kResultOutOfMemory;
      break;
    }
    case kTrim:
      m_value.Trim(ScriptWhiteSpace);
      break;
    case kClipLeft:
      m_value.Delete(0, count);
      break;
    case kClipRight:
      // Deletes the last count units: clipping 2 from "abcde" deletes from index 3.
      m_value.Delete(static_cast<int>(length - count), count);
      break;
    case kFind: {
      CVariable* read = nullptr;
      const int evaluated = EvaluateExpression(&read, text, context);
      // Ownership is taken before the error is tested, so a value returned along with an error is
      // deleted too.
      std::unique_ptr<CVariable> value(read);
      if (evaluated) return evaluated;
      if (!value || value->GetType() != kScriptVarString) return kResultBadParameter;
      const tCString& wanted = static_cast<const CStringVariable&>(*value).GetValue();
      // The answer is an index from zero, or -1. An empty text counts as not found, although find
      // alone would report it at 0.
      const size_t at = wanted.IsEmpty() ? std::u16string_view::npos : m_value.View().find(wanted.View());
      *result = NewIntResult(at == std::u16string_view::npos ? -1 : static_cast<int32_t>(at));
      break;
    }
    case kLength:
      *result = NewIntResult(static_cast<int32_t>(length));
      break;
    default: {  // SetHex
      // The size of the number picks the width: 200 gives "0x0C8" and 300 gives "0x0012C". A
      // negative number fails both range tests and is formatted from its 32 bits.
      const tCString hex = n >= 0 && n <= 0xFF     ? FormatHex8(static_cast<uint8_t>(n))
                           : n >= 0 && n <= 0xFFFF ? FormatHex16(static_cast<uint16_t>(n))
                                                   : FormatHex32(static_cast<uint32_t>(n));
      if (m_value.Assign(hex) != kResultSuccess) return kResultOutOfMemory;
      break;
    }
  }
  const bool givesValue = method == kLeft || method == kRight || method == kMid ||
                          method == kFind || method == kLength;
  // For these methods a null result means the new value could not be made; for those that change
  // the string, null is the normal outcome.
  if (givesValue && !*result) return kResultCreateFailed;
  return TakeMethodClosing(text);
}

}  // namespace CScriptVarDef
