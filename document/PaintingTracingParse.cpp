// The tracing image's chunks of a painting file.

#include <memory>
#include <new>

#include "document/PaintingContents.h"
#include "document/PaintingFileFormat.h"
#include "document/PaintingParsing.h"
#include "framework/base/MemBlock.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImageImport.h"

using namespace painting_file;

int CPaintingParser::ReadTracingChunk(uint32_t tag) {
  SPaintingTracing& tracing = m_contents->tracing ? *m_contents->tracing
                                                  : m_contents->tracing.emplace();
  switch (tag) {
    case kTracingShown: return m_walk.ReadValue(&tracing.shown);
    case kTracingAutomatic: return m_walk.ReadValue(&tracing.automatic);
    case kTracingScaleMode: return m_walk.ReadValue(&tracing.scaleMode);
    case kTracingOpacity: return ReadFloat(&tracing.opacity);
    case kTracingFurther: return ReadFloat(&tracing.further);
    case kTracingOffset: return m_walk.ReadPoint(&tracing.offset);
    case kTracingScale: {
      float value = 0.0f;
      if (const int result = ReadFloat(&value)) return result;
      // Files before format 3.0 kept the scale on another curve.
      if (m_contents->formatWord < kFormatWord) {
        const float t = value * value;
        value = t < 0.25f ? 2.0f * t + 0.5f : (t - 0.25f) / 0.75f * 3.0f + 1.0f;
      }
      tracing.scale = value;
      return kResultSuccess;
    }
    default: return kResultSuccess;
  }
}

// The image decodes as an image only; one that does not is skipped and
// named, the rest of the file still opens.
int CPaintingParser::ReadTracingImage() {
  if (m_walk.Size() > INT32_MAX) return kResultInvalidFile;
  CMemBlock block;
  if (!block.Resize(static_cast<int>(m_walk.Size()), 0)) return kResultOutOfMemory;
  if (const int result = m_walk.ReadBytes(block.GetBuffer(), m_walk.Size())) return result;
  std::unique_ptr<CImage> image(new (std::nothrow) CImage());
  if (!image) return kResultOutOfMemory;
  if (LoadImageFromMemory(&block, image.get(), nullptr) != 0 || !image->HasPixels()) {
    Skip(u"Tracing image");
    return kResultSuccess;
  }
  m_contents->tracingImage = std::move(image);
  return kResultSuccess;
}
