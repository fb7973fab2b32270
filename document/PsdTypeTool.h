#pragma once
#include <cstdint>
#include <memory>

#include "document/PsdIO.h"
#include "framework/base/MemFile.h"
#include "framework/text/RichText.h"

class tCStream;

// The text a PSD layer record carries in its type-tool block: 'TySh' (a
// descriptor whose engine data holds text, styles and fonts) or 'tySh' (the
// older form of explicit faces, styles and lines).
struct PsdTextData {
  PsdTextData() { text.SetDefaultFontFace(tCString(u"Arial")); }

  CRichText text;
  // The type transform's translation: where the first baseline starts (or
  // is centred or ends, by the alignment), in document pixels.
  float x = 0.0f;
  float y = 0.0f;
  float rotation = 0.0f;  // turns, 0 to 1, clockwise on the page
  // The block as it stood in the file ("8BIM", key, big-endian length, the
  // data), so that an unedited text is written back as it came.
  std::unique_ptr<tCMemFile> rawBlock;
};

inline constexpr uint32_t kPsdTypeToolKey = PsdKey('T', 'y', 'S', 'h');
inline constexpr uint32_t kPsdOldTypeToolKey = PsdKey('t', 'y', 'S', 'h');

// Reads the block data at the stream's position (up to its end) into the
// record's text data, made when there is none (5 when it cannot be). A
// version the reader does not know ends it with 0 and the text read so far;
// a text read whole gets its placement. 17 for a transform that is not
// finite or not invertible or places the text farther than a million
// pixels, for descriptors nested deeper than 32 and for
// counts the bytes left cannot hold; 10 for a mirrored transform, which a
// text layer cannot show; 16 for data cut off or a string over its limit;
// the engine data's failure.
int PsdReadTypeTool(tCStream* stream, tCPsdIO::CLayerRecord* record, uint32_t key);

// A descriptor at the stream's position. With the mode key 'TxLr' its
// 'tdta' item is engine data read into the record's text. 0 also for an
// item type it does not know, which ends the reading of the whole block
// (*stopped set), as nothing after it can be found.
int PsdReadDescriptor(tCStream* stream, tCPsdIO::CLayerRecord* record, uint32_t modeKey,
                      int depth, bool* stopped);

// A descriptor's id: a four-character code (length 0) or up to 255 bytes
// into buffer (at least 256 bytes, zero-terminated); longer ones are
// skipped. Both start empty.
int PsdReadDescriptorId(tCStream* stream, uint32_t* code, char* buffer);

// Appends the record's text as a 'TySh' block: a text descriptor with the
// characters and engine data, then the warp settings (none). Nothing
// without text data or text; the stream's code.
int PsdWriteTypeToolDescriptor(tCStream* stream, const tCPsdIO::CLayerRecord& record);

// Appends the record's text as a 'tySh' block. Nothing without text data or
// text; 6 (nothing written) for more than 65535 styles or lines, which the
// block's counts cannot hold; the stream's code.
int PsdWriteTypeTool(tCStream* stream, const tCPsdIO::CLayerRecord& record);

// The block's data after its transform: faces, styles, text and lines,
// colour. 0, 6 for counts over 65535, or the stream's code.
int PsdWriteTypeToolBody(tCMemFile* stream, CRichText text);
