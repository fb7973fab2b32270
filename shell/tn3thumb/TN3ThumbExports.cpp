/*
 * Wraps the library's C++ objects in plain C entry points, so a caller handles only result codes
 * and untyped pointers. One way in is a class factory that makes thumbnail objects; the other is
 * an extractor handle that is created, given a path and a size, asked for a bitmap and destroyed.
 * Each live extractor adds to the module count that the unload question reads. Registration first
 * finds the thumbnailer program and then passes its path on.
 */
#include "shell/tn3thumb/TN3ThumbExports.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>
#include <string>

#include "shell/tn3thumb/ClassFactory.h"
#include "shell/tn3thumb/TN3Thumb.h"
#include "shell/tn3thumb/ThumbExtractor.h"
#include "shell/tn3thumb/ThumbModule.h"
#include "shell/tn3thumb/ThumbnailerRegistration.h"

namespace {

constexpr char kThumbnailerName[] = "tintora-thumbnailer";

// The thumbnailer program in the folder of the module that holds this code
// (the library, or the thumbnailer itself when it is linked in).
int32_t ThumbnailerBesideModule(std::string* path) {
  Dl_info info{};
  // The address of a function compiled in here makes dladdr name the module that holds it.
  if (dladdr(reinterpret_cast<void*>(&TN3Thumb_Register), &info) == 0 || !info.dli_fname)
    return kThumbFail;
  char resolved[PATH_MAX];
  // Resolving links gives an absolute path to the real file, so the cut below finds a slash and
  // keeps it: /opt/t/libTN3Thumb.so gives /opt/t/.
  if (!realpath(info.dli_fname, resolved)) return ThumbResultFromErrno(errno);
  std::string folder = resolved;
  folder.resize(folder.rfind('/') + 1);
  *path = folder + kThumbnailerName;
  // A missing or non-executable program fails here, before registration writes a file.
  if (access(path->c_str(), X_OK) != 0) return ThumbResultFromErrno(errno);
  return kThumbOk;
}

}  // namespace

extern "C" int32_t TN3Thumb_GetClassObject(const ThumbGuid* clsid, const ThumbGuid* iid,
                                           void** out) {
  if (!out) return kThumbNoInterface;
  *out = nullptr;
  if (!clsid || !iid || !(*clsid == kClsidTN3Thumb)) return kThumbClassNotAvailable;
  static CClassFactory factory(CreateThumbnailObject);
  factory.AddRef();
  const int32_t result = factory.QueryInterface(*iid, out);
  factory.Release();
  return result;
}

extern "C" int32_t TN3Thumb_CanUnloadNow() { return ModuleCount() == 0 ? kThumbOk : kThumbFalse; }

extern "C" int32_t TN3Thumb_Register() {
  std::string program;
  if (const int32_t found = ThumbnailerBesideModule(&program)) return found;
  return RegisterThumbnailer(program);
}

extern "C" int32_t TN3Thumb_Unregister() { return UnregisterThumbnailer(); }

extern "C" void* TN3Thumb_CreateExtractor() {
  auto* extractor = new (std::nothrow) CTNThumbExtractor;
  // A failed allocation must not count, as destroying null takes nothing off.
  if (extractor) DllAddRef();
  return extractor;
}

extern "C" int32_t TN3Thumb_ExtractorLoad(void* extractor, const char* path) {
  return extractor ? static_cast<CTNThumbExtractor*>(extractor)->Load(path) : kThumbFail;
}

extern "C" int32_t TN3Thumb_ExtractorGetLocation(void* extractor, int32_t width, int32_t height) {
  if (!extractor) return kThumbFail;
  static_cast<CTNThumbExtractor*>(extractor)->GetLocation(width, height);
  return kThumbOk;
}

extern "C" int32_t TN3Thumb_ExtractorExtract(void* extractor, SThumbBitmap** bitmap) {
  if (bitmap) *bitmap = nullptr;
  return extractor ? static_cast<CTNThumbExtractor*>(extractor)->Extract(bitmap) : kThumbFail;
}

extern "C" void TN3Thumb_DestroyExtractor(void* extractor) {
  if (!extractor) return;
  delete static_cast<CTNThumbExtractor*>(extractor);
  // Comes last, so the count still covers the extractor while it is deleted.
  DllRelease();
}
