/*
 * Turns numbers, points, transforms, waits and quoted values into the text of script lines, and
 * tests whether a file has the script extension. The event recorders join these pieces into their
 * lines. Larger formats are built from smaller ones: a transform uses the pair format, which uses
 * the single real, so a change to FormatScriptReal shows in all of them.
 */
#include "script/recorder/ScriptTextFormats.h"

#include <cmath>
#include <string>

#include "framework/app/AppBase.h"
#include "framework/base/FileRef.h"
#include "platform/NumberText.h"
#include "script/recorder/ScriptManager.h"

namespace {

constexpr int kScriptFilePatternText = 292;

void AppendUnsigned(tCString& text, uint64_t value) {
  const std::string digits = std::to_string(value);
  tCString wide;
  wide.AssignNarrow(digits.c_str());
  text += wide;
}

}  // namespace

tCString FormatHex32(uint32_t value) {
  static constexpr tChar kDigits[] = u"0123456789ABCDEF";
  tChar text[12] = u"0x0";
  // The highest four bits come first and leading zeros stay, so 255 gives 0x0000000FF.
  for (int i = 0; i < 8; ++i) text[3 + i] = kDigits[(value >> (4 * (7 - i))) & 0xFu];
  text[11] = 0;
  return tCString(text);
}

// Digits alone read as an integer: beyond the integer range a point keeps
// the value a real.
tCString FormatScriptReal(float value) {
  tChar text[platform::kMaxRoundTripChars];
  tCString real(text, platform::PrintRoundTrip(text, value));
  const bool integral = real.View().find(u'.') == std::u16string_view::npos;
  // 2147483648 is 2^31, the first value past the int range: 3000000000 becomes "3000000000.0",
  // while 5 stays "5". The test for finite values keeps the suffix off infinity and NaN.
  if (integral && std::isfinite(value) && std::fabs(value) >= 2147483648.0f) real += u".0";
  return real;
}

tCString FormatScriptRealPair(float x, float y) {
  tCString text(u"(");
  text += FormatScriptReal(x);
  text += u", ";
  text += FormatScriptReal(y);
  text += u")";
  return text;
}

tCString FormatTransformFields(tCPointF scale, float rotation, tCPointF offset, int mirrorH,
                               int mirrorV) {
  tCString text(u"\tScale: ");
  text += FormatScriptRealPair(scale.x, scale.y);
  text += u"\tRot: ";
  text += FormatScriptReal(rotation);
  text += u"\tOff: ";
  text += FormatScriptRealPair(offset.x, offset.y);
  text += mirrorH ? u"\tMirH: YES" : u"\tMirH: NO";
  text += mirrorV ? u"\tMirV: YES" : u"\tMirV: NO";
  return text;
}

// Gives minutes only when there are some, and does not pad the seconds: 250 gives "0.250s" and
// 65250 gives "1:5.250s". There is no hour field, so an hour reads "60:0.000s".
tCString CScriptManager::FormatWaitTime(uint64_t milliseconds) {
  const uint64_t totalSeconds = milliseconds / 1000;
  const uint64_t minutes = totalSeconds / 60;
  const uint64_t seconds = totalSeconds - minutes * 60;
  const unsigned thousandths = static_cast<unsigned>(milliseconds % 1000);
  tCString text;
  if (minutes > 0) {
    AppendUnsigned(text, minutes);
    text += u":";
  }
  AppendUnsigned(text, seconds);
  const tChar fraction[] = {u'.', static_cast<tChar>(u'0' + thousandths / 100),
                            static_cast<tChar>(u'0' + thousandths / 10 % 10),
                            static_cast<tChar>(u'0' + thousandths % 10), u's', 0};
  text += fraction;
  return text;
}

// The backslash goes first, so the backslashes the later steps add are not
// doubled; no line end survives, so a quoted value stays on its line.
void CScriptManager::EscapeQuotedText(tCString& text) {
  static constexpr const tChar* kEscapes[][2] = {
      {u"\\", u"\\\\"}, {u"\"", u"\\\""}, {u"\t", u"\\t"},
      {u"\n", u"\\n"},  {u"\r", u"\\r"},  {u"%", u"\\%"},
  };
  for (const auto& escape : kEscapes) text.Replace(tCString(escape[0]), tCString(escape[1]));
}

int IsScriptFileWithPattern(const tCFRef* file, const tCString& pattern) {
  if (!file || !FileExists(*file)) return 0;
  const tCString extension = file->GetExtension();
  // Drops the pattern's first character, so "*.ext" is compared as ".ext", without regard to case.
  // Where nothing is left, only a file without an extension matches.
  const tCString wanted = pattern.Tail(1);
  if (wanted.IsEmpty()) return extension.IsEmpty() ? 1 : 0;
  return WideCompareNoCase(wanted.GetText(), extension.GetText()) == 0 ? 1 : 0;
}

int IsScriptFile(const tCFRef* file) {
  tCString pattern;
  // Without an application object the pattern stays empty and is handed on like that; a missing
  // file still gives 0.
  if (CAppBase* app = GetApp()) app->GetString(pattern, kScriptFilePatternText);
  return IsScriptFileWithPattern(file, pattern);
}

tCString KeyedLine(const tChar* key, const tCString& value) {
  tCString line(key);
  line += value;
  return line;
}

tCString QuotedLine(const tChar* key, tCString value) {
  // The value is a copy, so the caller's text stays as it was. Escaping comes before the outer
  // quotes are added, which would otherwise be escaped as well.
  CScriptManager::EscapeQuotedText(value);
  tCString line(key);
  line += u"\"";
  line += value;
  line += u"\"";
  return line;
}
