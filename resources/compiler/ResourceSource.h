#pragma once
#include <string>
#include <string_view>

// What the source of a resource file gives, one directive a line: for now
// "version <number>", the file's version record, exactly once. The record
// kinds join as their resource classes arrive.
struct tCResourceSource {
  int version = 0;
};

// 0, or 20 for a line that cannot be read, an unknown directive or a
// missing or repeated version; the error names the line.
int ParseResourceSource(std::string_view source, tCResourceSource& parsed, std::string& error);
