/*
 * Turns the payload of the walker's current chunk into a trimmed single line or a decoded image,
 * returning 0 on success.
 */
#include "content/packages/PackageText.h"

#include <climits>

#include "framework/base/ChunkWalker.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/WideString.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"

int ReadTextLine(tCChunkWalker& walk, tCString* out) {
  tCString text;
  if (const int result = walk.ReadString(&text)) return result;
  const size_t end = text.View().find_first_of(u"\r\n");
  // The cut comes before the trim, so a text that begins with a line break gives an empty line:
  // "\r\nName" becomes "", not "Name".
  if (end != std::u16string_view::npos) text = text.Left(static_cast<int>(end));
  text.Trim(u"\t \n\r");
  *out = text;
  return 0;
}

int ReadPreviewChunk(tCChunkWalker& walk, CImageBase* image, const ImageSideBounds& sides) {
  const int64_t size = walk.Remaining();
  // Resize takes an int, so a size above INT_MAX is refused before the cast could change it.
  if (size <= 0 || size > INT_MAX) return kResultCreateFailed;
  CMemBlock block;
  if (!block.Resize(static_cast<int>(size), 1) || walk.ReadBytes(block.GetBuffer(), size))
    return kResultCreateFailed;
  tCMemFile picture(&block);
  if (LoadImageWithin(&picture, image, nullptr, sides)) return kResultCreateFailed;
  return 0;
}
