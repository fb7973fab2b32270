#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"

class tCFRef;

// "0x0" and eight upper-case hexadecimal digits: always 11 characters.
tCString FormatHex32(uint32_t value);

// A header line: the key (with its indent) and the value as it is.
tCString KeyedLine(const tChar* key, const tCString& value);
// The same with the value quoted, its quotes and backslashes escaped.
tCString QuotedLine(const tChar* key, tCString value);

// A real as script text: plain decimal digits, never an exponent, and as
// many as it takes to read back as the same float.
tCString FormatScriptReal(float value);
// Two of them as a point: "(x, y)".
tCString FormatScriptRealPair(float x, float y);
// A transform's fields as the layer and sticker events carry them:
// "\tScale: (x, y)\tRot: r\tOff: (x, y)\tMirH: YES\tMirV: NO".
tCString FormatTransformFields(tCPointF scale, float rotation, tCPointF offset, int mirrorH,
                               int mirrorV);

// 1 when the reference names an existing file with the script extension,
// which the interface text 292 gives after its first character.
int IsScriptFile(const tCFRef* file);
// The same against a pattern of one's own, such as "*.ext".
int IsScriptFileWithPattern(const tCFRef* file, const tCString& pattern);
