#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/WideString.h"

// The lines of a resource source that carry content: UTF-8 text, with an
// optional byte-order mark at its start and LF or CR LF line ends. Empty
// lines and lines starting with "#" are for the person editing the source.
struct tCSourceLine {
  int number = 0;  // from 1, for messages that point into the source
  std::string_view text;
};

std::vector<tCSourceLine> SplitSourceLines(std::string_view source);

// The line's bytes as text; 20 for bytes that are no UTF-8 or for a text
// that would not read back as one line (a zero or a byte-order mark).
int DecodeSourceText(std::string_view bytes, tCString& text);

// "line <number>: <message>", the form every refusal of a source takes.
std::string SourceError(const tCSourceLine& line, std::string_view message);
