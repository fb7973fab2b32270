#pragma once
#include <fstream>
#include <string>

#include "framework/base/MemFile.h"
#include "framework/base/StringFileWriter.h"
#include "framework/base/StringTable.h"

// The immutable strings as they ship (file signatures, keywords, key
// names), from their source: "id<TAB>key<TAB>text" lines. The target names
// the source by TINTORA_IMMUTABLE_STRINGS.
inline void LoadShippedStrings(tCStringTable& table) {
  std::ifstream source(TINTORA_IMMUTABLE_STRINGS);
  tCMemFile file;
  tCStringFileWriter writer(&file);
  std::string line;
  while (std::getline(source, line)) {
    const size_t key = line.find('\t');
    const size_t text = key == std::string::npos ? key : line.find('\t', key + 1);
    if (line.empty() || line[0] == '#' || text == std::string::npos) continue;
    tCString name, value;
    name.AssignNarrow(line.substr(key + 1, text - key - 1).c_str());
    value.AssignNarrow(line.substr(text + 1).c_str());
    writer.WriteEntry(static_cast<int>(std::stoul(line.substr(0, key), nullptr, 0)), name, value);
  }
  file.SeekToStart();
  table.Load(&file, 1);
}
