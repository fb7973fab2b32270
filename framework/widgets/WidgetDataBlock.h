#pragma once
#include <cstdint>
#include <functional>

class CWidget;
class tCMemFile;
class tCStream;
class tCString;

// The frame of a widget data block: an int32 byte count, then chunks of a
// 32-bit tag and a payload whose layout the tag decides. Each chunk goes to
// the parser, which reads exactly its payload; a non-zero answer ends the
// read. The block must lie before recordEnd, the end of the widget's record.
// Failures are reported (code 23) and their code answered.
using WidgetChunkParser = std::function<int(int32_t tag, tCMemFile* chunk)>;
int ReadWidgetDataBlock(tCStream* file, int64_t recordEnd, const WidgetChunkParser& parse);

// A chunk's string: UTF-16 units up to a zero unit.
int ReadChunkString(tCMemFile* chunk, tCString* text);

// The chunks every widget understands: visibility, activity, opacity and
// the geometry of both axes. Any other tag is reported as unrecognised and
// answers 6.
int ParseCommonWidgetChunk(CWidget& widget, int32_t tag, tCMemFile* chunk);
