#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CWidgetBlock;
class tCSourceWords;

// The fields of a chunk (letters as in WidgetChunkTable.h) from the words
// of its source line into the block, behind the chunk's tag; false with the
// problem for words that do not give them. Children are given on child
// lines, never as fields.
bool EncodeChunkFields(const char* fields, tCSourceWords& words, CWidgetBlock& block,
                       std::string& problem);

// The same from name=value words in any order, for a chunk whose table entry names
// its fields: every field once, points as point=colour,position (any number,
// in order). False with the problem for a name the chunk has not, a field
// given twice or missing, or a value of the wrong kind.
bool EncodeNamedChunkFields(const char* fields, const char* names, tCSourceWords& words,
                            CWidgetBlock& block, std::string& problem);

// True when the words go on as name=value.
bool GivesNamedFields(tCSourceWords words);

// The tag of a source word: four characters.
bool SourceTag(std::string_view word, int32_t& tag);
