#pragma once
#include <cstdint>
#include <span>

// What a widget class's chunk parser takes, kept as data beside the parser
// so that the resource compiler refuses a layout the program could not load.
//
// A chunk's fields, one letter each, in payload order: 'i' int32 (flags,
// counts, colours), 'f' float, 's' string (UTF-16 ended by a zero unit),
// 'h' the child list of 'hier' (an int32 count, then each child's name
// string and int32 type code), 'p' gradient points (an int32 count, then
// each point's int32 colour and float position). An empty text is a chunk
// without payload.
//
// A chunk of many fields may also name them, one word per letter, so that
// a layout can give them as name=value in any order.
struct SWidgetChunkSpec {
  int32_t tag;
  const char* fields;
  const char* names = nullptr;
};

// A class's own chunks and the table of its base class, whose chunks the
// class's parser passes on.
struct SWidgetChunkTable {
  std::span<const SWidgetChunkSpec> chunks;
  const SWidgetChunkTable* base;
};

// The chunk along the chain of tables; null when no class of it reads it.
inline const SWidgetChunkSpec* FindWidgetChunk(const SWidgetChunkTable& table, int32_t tag) {
  for (const SWidgetChunkTable* level = &table; level; level = level->base)
    for (const SWidgetChunkSpec& entry : level->chunks)
      if (entry.tag == tag) return &entry;
  return nullptr;
}
