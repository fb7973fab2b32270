#pragma once
#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"

// "x, y": the form in which script files carry points, so the script reader
// depends on exactly this spelling. The output's old text is replaced; a text
// that finds no memory stays empty.
tCString& FormatPoint(tCString& out, tCPoint point);
tCString& FormatPointF(tCString& out, tCPointF point);
