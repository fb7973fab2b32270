/*
 * Fills ordered image lists from resource records and hands out lists shared through the
 * application's pool. A load finds the record, reads the exclusive flag, the count and the names,
 * then fetches the images one by one and appends them. The flag steers the rest: an exclusive list
 * loads its own copies and frees them in Clear, while a shared one looks in the image pool first
 * and leaves its images there.
 */
#include "framework/imaging/ImageList.h"

#include <cstdint>
#include <new>
#include <vector>

#include "framework/base/AppResources.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/RecordString.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/imaging/PooledResources.h"

namespace {

constexpr int kListPool = 0;
// The same pool number that GetImageResource uses, so images fetched by name for a list and images
// fetched by id live in one pool.
constexpr int kImagePool = 1;

// The unnamed last parameter carries no value; its type alone lets the template choose between
// this overload and the 8-bit one.
CImage* CreateNamedImage(const tCString& name, tCStream* stream, CImage*) {
  return CreateImageFromResourceName(name, stream, nullptr);
}

CImage8* CreateNamedImage(const tCString& name, tCStream* stream, CImage8*) {
  return CreateImage8FromResourceName(name, stream, nullptr);
}

// The user is shown the general read failure with the detail text, while the caller gets the more
// exact code passed in.
int ReportTruncated(int code, const char16_t* detail) {
  ReportError(kResultResourceReadFailed, tCString(detail));
  return code;
}

}  // namespace

template <class Image>
int tCImageListT<Image>::LoadFromResourceName(const tCString& name, tCStream* stream,
                                              tCResourceDirectory* directory) {
  tCStream* source = nullptr;
  if (const int result = FindRecordByName(name, stream, directory, &source)) return result;
  return LoadRecordData(source);
}

template <class Image>
int tCImageListT<Image>::LoadFromResourceId(int id, tCStream* stream,
                                            tCResourceDirectory* directory) {
  tCStream* source = nullptr;
  if (const int result = FindRecordById(id, stream, directory, &source)) return result;
  return LoadRecordData(source);
}

template <class Image>
int tCImageListT<Image>::LoadRecordData(tCStream* source) {
  int32_t exclusive = 0;
  int32_t count = 0;
  if (const int result = source->ReadExactValue(&exclusive))
    return ReportTruncated(result, u"Error reading exclusivity");
  // Set before any image is added, because AddNamedImage, AddImage and Clear all branch on it.
  m_exclusive = exclusive != 0;
  if (const int result = source->ReadExactValue(&count))
    return ReportTruncated(result, u"Error reading number of entries");
  // Each name takes at least its terminator: a count beyond what the record
  // can hold is damage, found before anything is read for it.
  if (count < 0 || count > (GetRecordEnd() - source->GetPosition()) / 2)
    return ReportTruncated(kResultReadWriteFailed, u"Error reading number of entries");
  // All names are read before the first image is fetched, since the image loads are given this
  // same stream and may move its position.
  std::vector<tCString> names(static_cast<size_t>(count));
  for (tCString& name : names)
    if (const int result = ReadRecordString(source, GetRecordEnd(), &name))
      return ReportTruncated(result, u"Error reading image name");
  for (const tCString& name : names)
    if (const int result = AddNamedImage(name, source)) return result;
  return kResultSuccess;
}

template <class Image>
int tCImageListT<Image>::AddNamedImage(const tCString& name, tCStream* source) {
  tCAppResources* resources = GetAppResources();
  Image* image = nullptr;
  // The cast gives null when the pooled object of that name is of another class, and the image is
  // then loaded as if none had been found.
  if (!m_exclusive && resources)
    image = dynamic_cast<Image*>(resources->FindResource(kImagePool, name));
  if (!image) {
    image = CreateNamedImage(name, source, static_cast<Image*>(nullptr));
    if (!image) {
      ReportError(kResultResourceNotFound, name);
      // The creation function answers only null, so whatever stopped the load, the caller sees
      // this one code.
      return kResultResourceReadFailed;
    }
    // When the pool cannot take it, AddImage tries again and answers.
    if (!m_exclusive && resources) resources->AddResource(kImagePool, image);
  }
  const int result = AddImage(image);
  // An image still not marked pooled has no other owner and would leak; one that a pool holds must
  // be left alone.
  if (result != kResultSuccess && !image->IsPooled()) delete image;
  return result;
}

template <class Image>
int tCImageListT<Image>::AddImage(Image* image) {
  if (!m_exclusive && !image->IsPooled()) {
    tCAppResources* resources = GetAppResources();
    // A shared list cannot keep an image without pools, as Clear would never free it.
    if (!resources) return kResultBadParameter;
    if (const int result = resources->AddResource(kImagePool, image)) return result;
  }
  if (m_entries.Add(image) != kResultSuccess) return kResultOutOfMemory;
  // Marked only after the append worked, so that AddNamedImage can still tell a refused private
  // copy and delete it.
  image->SetPooled(1);
  return kResultSuccess;
}

template <class Image>
void tCImageListT<Image>::Clear() {
  // The pooled mark is set on private copies too, so the list's own flag, not the mark, decides
  // who deletes.
  if (m_exclusive)
    for (int i = 0; i < m_entries.GetCount(); ++i) delete m_entries[i];
  m_entries.RemoveAll();
}

// The member templates are defined in this source file, so other files can link only against the
// two kinds instantiated here.
template class tCImageListT<CImage>;
template class tCImageListT<CImage8>;

tCImageList* CreateImageListFromResourceId(int id, tCStream* stream,
                                           tCResourceDirectory* directory) {
  return LoadedOrNull(new (std::nothrow) tCImageList, [&](tCImageList& list) {
    return list.LoadFromResourceId(id, stream, directory);
  });
}

tCImageList* CreateImageListFromResourceName(const tCString& name, tCStream* stream,
                                             tCResourceDirectory* directory) {
  return LoadedOrNull(new (std::nothrow) tCImageList, [&](tCImageList& list) {
    return list.LoadFromResourceName(name, stream, directory);
  });
}

tCImageList8* CreateImageList8FromResourceId(int id, tCStream* stream,
                                             tCResourceDirectory* directory) {
  return LoadedOrNull(new (std::nothrow) tCImageList8, [&](tCImageList8& list) {
    return list.LoadFromResourceId(id, stream, directory);
  });
}

tCImageList8* CreateImageList8FromResourceName(const tCString& name, tCStream* stream,
                                               tCResourceDirectory* directory) {
  return LoadedOrNull(new (std::nothrow) tCImageList8, [&](tCImageList8& list) {
    return list.LoadFromResourceName(name, stream, directory);
  });
}

tCImageList* GetImageListResource(int id, tCStream* stream, tCResourceDirectory* directory) {
  // The callback holds the load, which is needed only when the pool has no list of that id yet.
  return PooledById<tCImageList>(
      kListPool, id, [&] { return CreateImageListFromResourceId(id, stream, directory); });
}

tCImageList8* GetSharedImageList8(int id, tCStream* stream, tCResourceDirectory* directory) {
  return PooledById<tCImageList8>(
      kListPool, id, [&] { return CreateImageList8FromResourceId(id, stream, directory); });
}
