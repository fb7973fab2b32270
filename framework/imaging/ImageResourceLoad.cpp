/*
 * Loads images from resource records and shares them through the application's image pool. Loads
 * by id and by name both find the record first and then meet in LoadRecordData, which copies the
 * encoded bytes into memory and lets the general importer decode them. The creation functions wrap
 * such a load around a new image, and the pooled getters wrap the creation by id. The 16- and
 * 24-bit classes take no part in this and only report.
 */
#include "framework/imaging/ImageResourceLoad.h"

#include <cstdint>
#include <new>

#include "framework/base/AppResources.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "framework/imaging/PooledResources.h"

namespace {

// Both CImage and CImage8 objects go into this pool.
constexpr int kImagePool = 1;

// The messages for one image class: the first for a byte count that cannot be read, the second for
// each later failure. They are passed down so that both classes can share the same load code.
struct LoadTexts {
  const char16_t* size;
  const char16_t* load;
};
constexpr LoadTexts kImageTexts{u"Image load size failed.",
                                u"Image failed to load from resources."};
constexpr LoadTexts kImage8Texts{u"Image8 load size failed.",
                                 u"Image8 failed to load from resources."};

// The report always carries the general read failure; the exact code goes back to the caller,
// which can still tell damage from lack of memory.
int Report(int code, const char16_t* detail) {
  ReportError(kResultResourceReadFailed, tCString(detail));
  return code;
}

// The data of an 'imag' record: an int32 byte count and an encoded image
// file, decoded into the image; 6 when it holds no picture. The count is checked against what the file
// still holds before any memory is taken for it.
int LoadRecordData(CImageBase* image, tCStream* source, const LoadTexts& texts) {
  int32_t size = 0;
  if (const int result = source->ReadExactValue(&size)) return Report(result, texts.size);
  // With 100 bytes left in the file, a count of 101 is refused and 100 is accepted. The negative
  // test comes first so that the count can serve as a block size below.
  if (size < 0 || size > source->GetLength() - source->GetPosition())
    return Report(kResultReadWriteFailed, texts.load);
  CMemBlock block;
  // A count of zero skips both the allocation and the read, and leaves the verdict on empty data
  // to LoadImage.
  if (size > 0 && !block.Resize(size, 0)) return Report(kResultOutOfMemory, texts.load);
  if (size > 0)
    if (const int result = source->ReadExact(block.GetBuffer(), size))
      return Report(result, texts.load);
  // The memory file reads from the block, so the block is declared first and outlives it. Decoding
  // from this copy also confines the importer to the record's own bytes, whatever follows them in
  // the file. The null argument means that the resolution is not wanted.
  tCMemFile encoded(&block);
  if (const int result = LoadImage(&encoded, image, nullptr)) return Report(result, texts.load);
  // The import also takes a painting file, which may hold no picture: that
  // is no image either.
  if (!image->HasPixels()) return Report(kResultBadParameter, texts.load);
  return kResultSuccess;
}

// A missing record answers 22 without a report.
int LoadById(CImageBase& image, int id, tCStream* stream, tCResourceDirectory* directory,
             const LoadTexts& texts) {
  tCStream* source = nullptr;
  // The finder's code is passed on as it is, and the stream it sets is used only after success,
  // when it stands at the record's data.
  if (const int result = image.FindRecordById(id, stream, directory, &source)) return result;
  return LoadRecordData(&image, source, texts);
}

int LoadByName(CImageBase& image, const tCString& name, tCStream* stream,
               tCResourceDirectory* directory, const LoadTexts& texts) {
  tCStream* source = nullptr;
  if (const int result = image.FindRecordByName(name, stream, directory, &source)) return result;
  return LoadRecordData(&image, source, texts);
}

// 16- and 24-bit images are never stored as resources: the loads tell the
// user and report success without loading anything.
int ReportNoResourceLoad(const char16_t* detail) {
  ReportError(kResultNotImplemented, tCString(detail));
  return kResultSuccess;
}

}  // namespace

// This class and CImage8 differ here only in the texts they hand on; the decoding path is the
// same.
int CImage::LoadFromResourceName(const tCString& name, tCStream* stream,
                                 tCResourceDirectory* directory) {
  return LoadByName(*this, name, stream, directory, kImageTexts);
}

int CImage::LoadFromResourceId(int id, tCStream* stream, tCResourceDirectory* directory) {
  return LoadById(*this, id, stream, directory, kImageTexts);
}

int CImage8::LoadFromResourceName(const tCString& name, tCStream* stream,
                                  tCResourceDirectory* directory) {
  return LoadByName(*this, name, stream, directory, kImage8Texts);
}

int CImage8::LoadFromResourceId(int id, tCStream* stream, tCResourceDirectory* directory) {
  return LoadById(*this, id, stream, directory, kImage8Texts);
}

// Because this answers success, a caller cannot learn from the result that the image was left
// unchanged.
int CImage16::LoadFromResourceName(const tCString&, tCStream*, tCResourceDirectory*) {
  return ReportNoResourceLoad(u"CImage16::GetFromRes");
}

int CImage16::LoadFromResourceId(int, tCStream*, tCResourceDirectory*) {
  return ReportNoResourceLoad(u"CImage16::GetFromRes");
}

int CImage24::LoadFromResourceName(const tCString&, tCStream*, tCResourceDirectory*) {
  return ReportNoResourceLoad(u"CImage24::GetFromRes");
}

int CImage24::LoadFromResourceId(int, tCStream*, tCResourceDirectory*) {
  return ReportNoResourceLoad(u"CImage24::GetFromRes");
}

// The allocation does not throw, so running out of memory ends in null just as a failed load does.
// The exact error code is dropped on this path; callers who need it must call the load method on
// an image of their own.
CImage* CreateImageFromResourceId(int id, tCStream* stream, tCResourceDirectory* directory) {
  return LoadedOrNull(new (std::nothrow) CImage(0), [&](CImage& image) {
    return image.LoadFromResourceId(id, stream, directory);
  });
}

CImage* CreateImageFromResourceName(const tCString& name, tCStream* stream,
                                    tCResourceDirectory* directory) {
  return LoadedOrNull(new (std::nothrow) CImage(0), [&](CImage& image) {
    return image.LoadFromResourceName(name, stream, directory);
  });
}

// 8-bit images start with a small buffer that the load replaces.
CImage8* CreateImage8FromResourceId(int id, tCStream* stream, tCResourceDirectory* directory) {
  return LoadedOrNull(new (std::nothrow) CImage8(10, 10), [&](CImage8& image) {
    return image.LoadFromResourceId(id, stream, directory);
  });
}

CImage8* CreateImage8FromResourceName(const tCString& name, tCStream* stream,
                                      tCResourceDirectory* directory) {
  return LoadedOrNull(new (std::nothrow) CImage8(10, 10), [&](CImage8& image) {
    return image.LoadFromResourceName(name, stream, directory);
  });
}

// The creation callback runs only when the pool has no image of that id. The caller must not
// delete the result, since other users may hold the same pointer.
CImage* GetImageResource(int id, tCStream* stream, tCResourceDirectory* directory) {
  return PooledById<CImage>(kImagePool, id,
                            [&] { return CreateImageFromResourceId(id, stream, directory); });
}

CImage8* GetImage8Resource(int id, tCStream* stream, tCResourceDirectory* directory) {
  return PooledById<CImage8>(kImagePool, id,
                             [&] { return CreateImage8FromResourceId(id, stream, directory); });
}
