#include "framework/app/ClipboardPicture.h"

#include <cstdint>

#include "framework/base/FileTypeList.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImageImport.h"

int ReadClipboardPicture(const uint8_t* data, size_t size, const tChar* format, CImageBase* image) {
  if (!data || size > static_cast<size_t>(INT32_MAX)) return kResultHandled;
  tCOSMemBlock block(const_cast<unsigned char*>(data), static_cast<int>(size));
  tCMemFile memory(&block);
  tCFTypeEntry wanted;
  if (FindDecoderByName(format, wanted) || DetectImageType(&memory) != wanted.id)
    return kResultHandled;
  return LoadImageFromStream(&memory, image, nullptr);
}
