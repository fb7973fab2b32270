#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/WideString.h"

// The host before the first ":" and the port after it (0 without one).
void SplitHostPort(const tCString& text, tCString* host, uint16_t* port);

// Appends each pair as a line (the name, then " " and the value when there
// is one, then CR LF) and an empty line after the last; 1 when the lists
// differ in length.
int JoinHeaderLines(const tCArray<tCString>& names, const tCArray<tCString>& values,
                    tCString* text);

// The first line, then each line up to the empty one as a name (before the
// first ":", trimmed and upper-cased) and a value (after it, trimmed); 1
// when a line end or the empty line is missing.
int SplitHeaderLines(const tCString& text, tCString* firstLine, tCArray<tCString>* names,
                     tCArray<tCString>* values);
