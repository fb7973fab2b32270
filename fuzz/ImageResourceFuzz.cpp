// Loads an image or an image list from arbitrary bytes as a resource file:
// option bits 1 and 2 choose a 32-bit image, an 8-bit image, a list of
// 32-bit or one of 8-bit images; option bit 0 reads the file's directory
// first, as the program does for its own files. The id is the first
// record's. A load answers, never crashes, and what it gives has pixels.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "framework/base/ResourceDirectory.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageList.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "fuzz/FuzzInput.h"

namespace {

template <class List>
void CheckList(List* list) {
  if (!list) return;
  for (int i = 0; i < list->GetCount(); ++i) FUZZ_CHECK(list->GetEntries()[i]->HasPixels());
  delete list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();
  int32_t id = 0;
  if (size >= 13) std::memcpy(&id, data + 9, 4);
  std::unique_ptr<tCResourceDirectory> directory;
  if (input.Option(0)) {
    directory = std::make_unique<tCResourceDirectory>();
    directory->Read(&stream);
    stream.SeekToStart();
  }
  switch (input.Option(1) | input.Option(2) << 1) {
    case 0:
      if (std::unique_ptr<CImage> image{CreateImageFromResourceId(id, &stream, directory.get())})
        FUZZ_CHECK(image->HasPixels());
      break;
    case 1:
      if (std::unique_ptr<CImage8> image{CreateImage8FromResourceId(id, &stream, directory.get())})
        FUZZ_CHECK(image->HasPixels());
      break;
    case 2:
      CheckList(CreateImageListFromResourceId(id, &stream, directory.get()));
      break;
    case 3:
      CheckList(CreateImageList8FromResourceId(id, &stream, directory.get()));
      break;
  }
  return 0;
}
