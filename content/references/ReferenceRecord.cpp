// The record a painting file keeps of a reference window: the picture as
// PNG and where and how the window showed it.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "content/references/ReferenceWindow.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageImport.h"
#include "framework/widgets/RotaterWidget.h"

namespace {

// The record chunk encloses the other six. ReadChunks spells the same values out again in its
// switch, so a changed tag has to change in both places.
constexpr int kTagRecord = static_cast<int>(0xFF003500u);
constexpr int kTagPicture = static_cast<int>(0xFF003501u);
constexpr int kTagRotation = static_cast<int>(0xFF003502u);
constexpr int kTagSize = static_cast<int>(0xFF003503u);
constexpr int kTagCentre = static_cast<int>(0xFF003504u);
constexpr int kTagZoom = static_cast<int>(0xFF003505u);
constexpr int kTagPan = static_cast<int>(0xFF003506u);

bool Finite(tCPointF point) { return std::isfinite(point.x) && std::isfinite(point.y); }

// The values that stand for chunks a record lacks: a record with only a picture opens unturned,
// 300 by 300, at zoom 1.
struct SPending {
  float rotation = 0.0f;
  tCPoint size{300, 300};
  tCPointF centre{0.25f, 0.25f};
  float zoom = 1.0f;
  tCPointF pan;
};

// The picture's bytes decoded on their own, so that the codec never reads
// past its chunk.
int ReadPicture(tCChunkWalker& walk, std::unique_ptr<CImage>* picture) {
  std::vector<uint8_t> bytes(static_cast<size_t>(walk.Size()));
  if (const int result = walk.ReadBytes(bytes.data(), walk.Size())) return result;
  tCMemFile memory;
  if (memory.Write(bytes.data(), static_cast<int>(bytes.size())) || memory.SeekToStart())
    return 0;
  auto image = std::unique_ptr<CImage>(new (std::nothrow) CImage());
  if (!image) return kResultOutOfMemory;
  if (const int result = LoadImageFromStream(&memory, image.get(), nullptr)) return result;
  *picture = std::move(image);
  return 0;
}

// Chunks may come in any order; a repeated one replaces the value before it, and unknown tags are
// skipped. The first failure ends the walk, but values already read stay in pending and picture.
int ReadChunks(tCChunkWalker& walk, SPending* pending, std::unique_ptr<CImage>* picture) {
  while (walk.Next()) {
    // An empty chunk makes the record invalid, whatever its tag.
    if (walk.Size() < 1) return kResultInvalidFile;
    int result = 0;
    switch (static_cast<uint32_t>(walk.Tag())) {
      case 0xFF003500u: {
        // The enclosing record chunk is walked by this same function, filling the same pending
        // values.
        tCChunkWalker inner = walk.Inner();
        result = ReadChunks(inner, pending, picture);
        break;
      }
      case 0xFF003501u: result = ReadPicture(walk, picture); break;
      case 0xFF003502u: result = walk.ReadValue(&pending->rotation); break;
      case 0xFF003503u: {
        // Both sides are read before pending->size changes, so a chunk cut off after the width
        // leaves the size as it was.
        int32_t size[2] = {0, 0};
        result = walk.ReadValue(&size[0]);
        if (!result) result = walk.ReadValue(&size[1]);
        if (!result) pending->size = {size[0], size[1]};
        break;
      }
      case 0xFF003504u: result = walk.ReadPointF(&pending->centre); break;
      case 0xFF003505u: result = walk.ReadValue(&pending->zoom); break;
      case 0xFF003506u: result = walk.ReadPointF(&pending->pan); break;
      default: break;
    }
    if (result) return result;
  }
  // The loop also ends when the walker fails, so Error tells a broken chunk from the plain end.
  return walk.Error() ? kResultInvalidFile : 0;
}

}  // namespace

// Writes the source picture rather than the view of it, which is why zoom and pan get chunks of
// their own. The size is in pixels, the centre a fraction. After a failure the later steps are
// skipped, EndChunk included, and what was written stays in the stream.
int CTN2Reference::WriteRecord(tCStream* stream) {
  if (!m_widget || !m_imageWidget || !m_sourceImage) return kResultOutOfMemory;
  if (!stream) return kResultBadParameter;
  int64_t header = 0;
  int result = BeginChunk(stream, kTagRecord, &header);
  if (!result) result = WriteChunkImage(stream, kTagPicture, m_sourceImage, tCString(u"PNG"));
  if (!result) result = WriteChunkFloat(stream, kTagRotation, m_imageWidget->GetAngle());
  if (!result)
    result = WriteChunkPoint(stream, kTagSize,
                             {m_imageWidget->GetWidth(), m_imageWidget->GetHeight()});
  if (!result) result = WriteChunkPointF(stream, kTagCentre, CentreFraction());
  if (!result) result = WriteChunkFloat(stream, kTagZoom, m_zoom);
  if (!result) result = WriteChunkPointF(stream, kTagPan, m_pan);
  if (!result) result = EndChunk(stream, header);
  return result;
}

// Values a damaged or hostile file could give are held to what the window
// can show: a zoom of at least 1, a picture widget of 16 to 16384 pixels a
// side, finite placement.
int CTN2Reference::ReadRecord(tCStream* stream, int64_t limit) {
  SPending pending;
  // The defaults go in first, so the early returns below leave no values from an earlier read.
  m_pendingRotation = pending.rotation;
  m_pendingSize = pending.size;
  m_pendingCentre = pending.centre;
  m_pendingZoom = pending.zoom;
  m_pendingPan = pending.pan;
  if (!stream) return kResultBadParameter;
  const int64_t begin = stream->GetPosition();
  const int64_t length = stream->GetLength();
  if (begin < 0 || limit < 0) return kResultInvalidFile;
  // The limit is cut to the stream's length before it is added, which keeps a huge limit from
  // overflowing the sum. With length 1000 and begin 400, a limit of 200 ends at 600 and one of
  // 5000 at 1000.
  const int64_t end = std::min(length, begin + std::min(limit, length));
  std::unique_ptr<CImage> picture;
  tCChunkWalker walk(stream, begin, end);
  const int result = ReadChunks(walk, &pending, &picture);
  // A picture decoded before a later chunk failed is still handed to the window; the result tells
  // the caller of the failure.
  if (picture) SetSourceImage(picture.release());
  // The checks run after a failed walk too, as pending may be partly filled. A width of 5 becomes
  // 16, a zoom of 0.5 becomes 1, and an infinite zoom also becomes 1.
  m_pendingRotation = std::isfinite(pending.rotation) ? pending.rotation : 0.0f;
  m_pendingSize = {std::clamp(pending.size.x, kSmallestSide, kLargestSide),
                   std::clamp(pending.size.y, kSmallestSide, kLargestSide)};
  m_pendingCentre = Finite(pending.centre) ? pending.centre : tCPointF(0.25f, 0.25f);
  m_pendingZoom = std::isfinite(pending.zoom) ? std::max(1.0f, pending.zoom) : 1.0f;
  m_pendingPan = Finite(pending.pan) ? pending.pan : tCPointF();
  // Moves to the end of the span even after a failure, so the caller's position does not depend on
  // how far the walk came.
  stream->SetPosition(end);
  return result;
}
