// The settings record of a tool: int32 tool id, a length-prefixed base
// block, a length-prefixed tool block. Presets, scripts and paintings carry
// it, so the reader takes it as outside data: lengths must lie within the
// bytes left and floats must be numbers, else nothing changes and it
// answers 16.
#include <algorithm>
#include <cmath>

#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Stream.h"
#include "paint/ToolSizeScale.h"
#include "tools/base/ToolBase.h"

namespace {

constexpr int kDamaged = 16;

// Writes a length word for what the writer puts after it.
template <class Write>
int WriteLengthPrefixed(tCStream* stream, Write write) {
  const int64_t start = stream->GetPosition();
  int result = stream->WriteInt32(0);
  if (result == 0) result = write();
  if (result != 0) return result;
  const int64_t end = stream->GetPosition();
  result = stream->SetPosition(start);
  if (result == 0) result = stream->WriteInt32(static_cast<int32_t>(end - start - 4));
  if (result == 0) result = stream->SetPosition(end);
  return result;
}

// A length word that must fit in what is left of the stream.
int ReadLength(tCStream* stream, int32_t* length) {
  const int result = stream->ReadExactValue(length);
  if (result != 0) return result;
  const int64_t left = stream->GetLength() - stream->GetPosition();
  return *length < 0 || *length > left ? kDamaged : 0;
}

// The base block's fields as the record holds them; the fields past the
// block's length keep the tool's values.
struct SBaseFields {
  int32_t strokeCount;
  float size;
  int32_t nibReversed;
  int32_t noiseOffset;
  float mousePressure;
  int32_t autoClean;
};

int ReadBaseFields(tCStream* stream, int64_t end, SBaseFields* fields) {
  int32_t* words[] = {&fields->strokeCount, reinterpret_cast<int32_t*>(&fields->size),
                      &fields->nibReversed, &fields->noiseOffset,
                      reinterpret_cast<int32_t*>(&fields->mousePressure), &fields->autoClean};
  for (int32_t* word : words) {
    if (stream->GetPosition() + 4 > end) break;
    const int result = stream->ReadExactValue(word);
    if (result != 0) return result;
  }
  return std::isfinite(fields->size) && std::isfinite(fields->mousePressure) ? 0 : kDamaged;
}

}  // namespace

int CToolBase::WriteSettingsRecord(tCStream* stream) {
  int result = stream->WriteInt32(toolId);
  if (result != 0) return result;
  result = WriteLengthPrefixed(stream, [&] {
    int r = stream->WriteInt32(static_cast<int32_t>(strokeCount));
    if (r == 0) r = stream->WriteFloat(size);
    if (r == 0) r = stream->WriteInt32(nibReversed);
    if (r == 0) r = stream->WriteInt32(static_cast<int32_t>(noiseOffset));
    if (r == 0) r = stream->WriteFloat(mousePressure);
    if (r == 0) r = stream->WriteInt32(autoClean);
    return r;
  });
  if (result != 0) return result;
  return WriteLengthPrefixed(stream, [&] { return WriteSettings(stream); });
}

int CToolBase::ReadSettingsRecord(tCStream* stream) {
  int32_t id = 0;
  int result = stream->ReadExactValue(&id);
  if (result != 0) return result;
  if (id != toolId) return kDamaged;
  int32_t baseLength = 0;
  result = ReadLength(stream, &baseLength);
  if (result != 0) return result;
  const int64_t baseEnd = stream->GetPosition() + baseLength;

  const SBaseFields held = {static_cast<int32_t>(strokeCount), size, nibReversed,
                            static_cast<int32_t>(noiseOffset), mousePressure, autoClean};
  SBaseFields fields = held;
  result = ReadBaseFields(stream, baseEnd, &fields);
  if (result == 0) result = stream->SetPosition(baseEnd);
  int32_t toolLength = 0;
  if (result == 0) result = ReadLength(stream, &toolLength);
  if (result != 0) return result;

  // The tool sees its own block and nothing after it. It takes its fields
  // as it reads them, so what it holds now is kept to put back should it
  // find the block damaged.
  CMemBlock block;
  CMemBlock heldBytes;
  tCMemFile heldBlock(&heldBytes);
  if (toolLength != 0) {
    if (!block.Resize(toolLength, 0)) return 5;
    result = stream->ReadExact(block.GetBuffer(), toolLength);
    if (result == 0) result = WriteSettings(&heldBlock);
    if (result != 0) return result;
  }

  // The tool block may depend on the base fields, so they go in first.
  const auto setBase = [this](const SBaseFields& from) {
    strokeCount = static_cast<uint32_t>(from.strokeCount);
    size = from.size;
    nibReversed = from.nibReversed;
    noiseOffset = static_cast<uint32_t>(from.noiseOffset);
    mousePressure = from.mousePressure;
    autoClean = from.autoClean;
  };
  if (baseLength >= 8) fields.size = std::clamp(fields.size, 0.0f, 10.0f) * ToolSizeScale;
  fields.mousePressure = std::clamp(fields.mousePressure, 0.0f, 1.0f);
  fields.autoClean = fields.autoClean != 0 ? 1 : 0;
  setBase(fields);
  if (toolLength == 0) return 0;
  tCMemFile toolBlock(&block);
  result = ReadSettings(&toolBlock, toolLength);
  if (result != 0) {
    setBase(held);
    heldBlock.SeekToStart();
    ReadSettings(&heldBlock, static_cast<int>(heldBlock.GetLength()));
  }
  return result;
}
