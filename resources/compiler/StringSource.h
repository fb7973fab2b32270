#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/WideString.h"

// One entry of a string file as its source gives it.
struct tCStringSourceEntry {
  int id = 0;
  tCString key;
  tCString text;
  int line = 0;
};

// Reads the source of a string file: one entry a line, "id<TAB>key<TAB>text".
// The id is decimal or "0x" hexadecimal and may use all 32 bits (the
// interface ids lie above 3,000,000,000); the key is not empty and holds no
// tab; the text is the rest of the line and may be empty or hold "|" fields.
// 0; 20 for a line that cannot be read; 29 for an id or a key that an
// earlier line already gave. The error names the line.
int ParseStringSource(std::string_view source, std::vector<tCStringSourceEntry>& entries,
                      std::string& error);
