#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class CWidgetBlock;
class tCSourceWords;

// The fields of a chunk (letters as in WidgetChunkTable.h) from the words
// of its source line into the block, behind the chunk's tag; false with the
// problem for words that do not give them. Children are given on child
// lines, never as fields.
bool EncodeChunkFields(const char* fields, tCSourceWords& words, CWidgetBlock& block,
                       std::string& problem);

// The tag of a source word: four characters.
bool SourceTag(std::string_view word, int32_t& tag);
