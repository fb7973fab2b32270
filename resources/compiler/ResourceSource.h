#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/WideString.h"

// One record of a resource file with its data as the program reads it.
struct tCSourceRecord {
  int32_t type = 0;
  int32_t id = 0;
  tCString name;
  std::string data;
  int line = 0;
};

// What the source of a resource file gives, one directive a line:
//   version <number>                     the file's version record, exactly once
//   font <id> "<name>" <font file>       a 'font' record of the file's bytes
//   text <id> "<name>" "<text>"          a 'text' record
//   txlt <id> "<name>"                   a 'txlt' record whose entries follow
//   item "<text>" [<value>]              an entry (versions 1 and 2)
//   item <string id> <part>              an entry (version 3)
//   txwg <id> "<name>"                   a widget data block of a text label,
//   fmwg, shwg, rrwg <id> "<name>"       a frame, shadow box or rounded
//                                        rectangle, whose chunks follow:
//   int <tag> <number>, float <tag> <number>, string <tag> "<text>"
//                                        (only the tags and kinds the kind
//                                        reads, see WidgetChunkKinds.h)
// Quoted texts are UTF-8; a backslash keeps the next character as it is.
struct tCResourceSource {
  int version = 0;
  std::vector<tCSourceRecord> records;
};

// Reads a file the source names into bytes; false when it cannot.
using tCSourceFileReader = std::function<bool(const std::string& path, std::string& bytes)>;

// 0, or 20 for a line that cannot be read, an unknown directive, a missing
// or repeated version, a record given twice (type with id or name) or a
// file that cannot be read; the error names the line.
int ParseResourceSource(std::string_view source, tCResourceSource& parsed, std::string& error,
                        const tCSourceFileReader& readFile = {});
