// Makes the thumbnail of a painting for the desktop's file managers:
//
//   tintora-thumbnailer -s SIZE INPUT OUTPUT   the thumbnail as a PNG, fitted
//                                              into SIZE x SIZE (SIZE 6 or more)
//   tintora-thumbnailer -x SIZE INPUT OUTPUT   one of exactly SIZE x SIZE,
//                                              white around it, with the badge
//   tintora-thumbnailer --register             file managers start using it
//   tintora-thumbnailer --unregister           and stop again
//
// Exit status 0, or 1 when the painting has no thumbnail or it could not
// be written; 2 for a wrong command line.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/thumbreader/Streamer.h"
#include "shell/thumbnailer/ThumbnailPngFile.h"
#include "shell/tn3thumb/TN3Thumb.h"
#include "shell/tn3thumb/TN3ThumbExports.h"

namespace {

constexpr unsigned kSmallestThumbnail = 6;

int Usage() {
  std::fprintf(stderr,
               "usage: tintora-thumbnailer -s SIZE INPUT OUTPUT\n"
               "       tintora-thumbnailer -x SIZE INPUT OUTPUT\n"
               "       tintora-thumbnailer --register | --unregister\n");
  return 2;
}

int Registration(int32_t result, const char* what) {
  if (result == kThumbOk) return 0;
  std::fprintf(stderr, "tintora-thumbnailer: %s failed (0x%08X)\n", what,
               static_cast<unsigned>(result));
  return 1;
}

int MakeThumbnail(uint32_t size, const char* input, const std::string& output) {
  FILE* file = std::fopen(input, "rb");
  if (!file) return 1;
  auto* stream = new CStreamer(file);
  void* object = nullptr;
  int status = 1;
  if (CreateThumbnailObject(kIidInitializeWithStream, &object) == kThumbOk) {
    auto* initialize = static_cast<IInitializeWithStream*>(object);
    void* provider = nullptr;
    if (initialize->Initialize(stream, 0) == kThumbOk &&
        initialize->QueryInterface(kIidThumbnailProvider, &provider) == kThumbOk) {
      SThumbBitmap* bitmap = nullptr;
      int alpha = 0;
      if (static_cast<IThumbnailProvider*>(provider)->GetThumbnail(size, &bitmap, &alpha) ==
          kThumbOk) {
        status = WriteThumbnailPng(*bitmap, output) ? 0 : 1;
        std::free(bitmap);
      }
      static_cast<IThumbnailProvider*>(provider)->Release();
    }
    initialize->Release();
  }
  stream->Release();
  std::fclose(file);
  return status;
}

// The extractor's bitmap of exactly that size.
int MakeExactThumbnail(uint32_t size, const char* input, const std::string& output) {
  void* extractor = TN3Thumb_CreateExtractor();
  if (!extractor) return 1;
  int status = 1;
  SThumbBitmap* bitmap = nullptr;
  const int side = static_cast<int>(size);
  if (TN3Thumb_ExtractorLoad(extractor, input) == kThumbOk &&
      TN3Thumb_ExtractorGetLocation(extractor, side, side) == kThumbOk &&
      TN3Thumb_ExtractorExtract(extractor, &bitmap) == kThumbOk) {
    status = WriteThumbnailPng(*bitmap, output) ? 0 : 1;
    std::free(bitmap);
  }
  TN3Thumb_DestroyExtractor(extractor);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--register") == 0)
    return Registration(TN3Thumb_Register(), "registering");
  if (argc == 2 && std::strcmp(argv[1], "--unregister") == 0)
    return Registration(TN3Thumb_Unregister(), "unregistering");
  const bool exact = argc == 5 && std::strcmp(argv[1], "-x") == 0;
  if (argc != 5 || (!exact && std::strcmp(argv[1], "-s") != 0)) return Usage();
  char* end = nullptr;
  errno = 0;
  const unsigned long size = std::strtoul(argv[2], &end, 10);
  if (errno || end == argv[2] || *end || size == 0 || size > 100000) return Usage();
  // The thumbnail is never smaller than 6 x 6, so a smaller box is refused
  // rather than overflowed.
  if (!exact && size < kSmallestThumbnail) {
    std::fprintf(stderr, "tintora-thumbnailer: -s SIZE must be at least %u\n", kSmallestThumbnail);
    return 2;
  }
  if (exact) return MakeExactThumbnail(static_cast<uint32_t>(size), argv[3], argv[4]);
  return MakeThumbnail(static_cast<uint32_t>(size), argv[3], argv[4]);
}
