#include "framework/widgets/WidgetDataBlock.h"

#include "framework/base/ErrorReporter.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/widgets/Widget.h"

namespace {

int Report(const char16_t* detail, int result) {
  ReportError(kResultResourceReadFailed, tCString(detail));
  return result;
}

// Reads an int chunk and hands the value on; reports the detail on failure.
template <class Apply>
int IntChunk(tCMemFile* chunk, const char16_t* detail, Apply apply) {
  int32_t value = 0;
  if (const int result = chunk->ReadExactValue(&value)) return Report(detail, result);
  apply(value);
  return kResultSuccess;
}

template <class Apply>
int FloatChunk(tCMemFile* chunk, const char16_t* detail, Apply apply) {
  float value = 0.0f;
  if (const int result = chunk->ReadExactValue(&value)) return Report(detail, result);
  apply(value);
  return kResultSuccess;
}

}  // namespace

int ReadWidgetDataBlock(tCStream* file, int64_t recordEnd, const WidgetChunkParser& parse) {
  int32_t size = 0;
  if (const int result = file->ReadExactValue(&size))
    return Report(u"Error reading widget data block size.", result);
  if (size < 0 || size > recordEnd - file->GetPosition())
    return Report(u"Error reading widget data block.", kResultReadWriteFailed);
  CMemBlock block;
  if (size > 0 && !block.Resize(size, 0))
    return Report(u"Error setting widget memfile size", kResultOutOfMemory);
  if (size > 0)
    if (const int result = file->ReadExact(block.GetBuffer(), size))
      return Report(u"Error reading widget data block.", result);
  tCMemFile chunks(&block);
  chunks.SeekToStart();
  int32_t tag = 0;
  if (const int result = chunks.ReadExactValue(&tag))
    return Report(u"Error reading widget data chunk type.", result);
  for (;;) {
    if (const int result = parse(tag, &chunks))
      return Report(u"Error parsing widget data chunk type.", result);
    if (chunks.GetPosition() >= chunks.GetLength()) return kResultSuccess;
    if (const int result = chunks.ReadExactValue(&tag))
      return Report(u"Error reading widget data chunk type.", result);
  }
}

int ReadChunkString(tCMemFile* chunk, tCString* text) { return chunk->ReadString(text); }

int ParseCommonWidgetChunk(CWidget& widget, int32_t tag, tCMemFile* chunk) {
  const auto axis = [&](int which, auto change) {
    SWidgetAxis placement = widget.GetAxis(which);
    change(placement);
    widget.SetAxis(which, placement);
  };
  switch (tag) {
    case ChunkTag('v', 's', 'b', 'l'):
      return IntChunk(chunk, u"Widget vsbl.", [&](int32_t v) { widget.SetVisible(v == 1, 0); });
    case ChunkTag('a', 'c', 't', 'v'):
      return IntChunk(chunk, u"Widget actv.", [&](int32_t v) { widget.SetActive(v == 1); });
    case ChunkTag('o', 'p', 'a', 'c'):
      return IntChunk(chunk, u"Widget opac.", [&](int32_t v) { widget.SetOpacity(v, 0); });
    case ChunkTag('x', 'c', 'n', 't'):
      return IntChunk(chunk, u"Widget xcnt.",
                      [&](int32_t v) { axis(kAxisX, [&](SWidgetAxis& a) { a.centred = v == 1; }); });
    case ChunkTag('y', 'c', 'n', 't'):
      return IntChunk(chunk, u"Widget ycnt.",
                      [&](int32_t v) { axis(kAxisY, [&](SWidgetAxis& a) { a.centred = v == 1; }); });
    case ChunkTag('x', 'p', 'o', 's'):
      return FloatChunk(chunk, u"Widget xpsp.",
                        [&](float v) { axis(kAxisX, [&](SWidgetAxis& a) { a.position = v; }); });
    case ChunkTag('y', 'p', 'o', 's'):
      return FloatChunk(chunk, u"Widget ypsp.",
                        [&](float v) { axis(kAxisY, [&](SWidgetAxis& a) { a.position = v; }); });
    case ChunkTag('x', 's', 'i', 'z'):
      return FloatChunk(chunk, u"Widget xszp.",
                        [&](float v) { axis(kAxisX, [&](SWidgetAxis& a) { a.size = v; }); });
    case ChunkTag('y', 's', 'i', 'z'):
      return FloatChunk(chunk, u"Widget yszp.",
                        [&](float v) { axis(kAxisY, [&](SWidgetAxis& a) { a.size = v; }); });
    default:
      return Report(u"Unrecognised chunk in widget.", kResultBadParameter);
  }
}
