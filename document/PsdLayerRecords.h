#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "document/PsdIO.h"

class tCStream;
class tCString;

using PsdLayerRecordList = std::vector<std::unique_ptr<tCPsdIO::CLayerRecord>>;

// What a layer-info section may claim before any of its records is read.
struct PsdLayerSectionLimits {
  // Where the layer-info section ends in the stream.
  int64_t end = 0;
  // The cells every record costs at least (the tables of a layer of the
  // document's size), and how many cells the file may make in all.
  int64_t cellsPerRecord = 0;
  int64_t cellBudget = 0;
};

// Reads the layer records of a layer-info section from its layer count on;
// the channel data that follows is left to the caller, the stream standing
// at its start. A negative count sets mergedAlpha (the merged picture keeps
// transparency in its first extra channel). In a grey document channel 0
// is numbered 3. The Unicode name ('luni') replaces the length-prefixed
// one; 'lsct' gives the section type and, with its signature, the key;
// every other block is skipped.
// 0; 5 when the records could make more cells than the budget allows; 17
// for a record that leaves the section, a channel longer than the stream,
// more than 1000 channels or a blend signature that is not "8BIM"; 16 for
// data cut off.
int PsdReadLayerRecords(tCStream* stream, const PsdLayerSectionLimits& limits, int mode,
                        PsdLayerRecordList* records, int* mergedAlpha);

// A 32-bit count and that many big-endian UTF-16 units, taken up to the
// first NUL; a count of 0 leaves the text as it is. 16 for a count above
// highestCount or data cut off.
int PsdReadUnicodeString(tCStream* stream, tCString* text, uint32_t highestCount);
