// Filters for the tests and for trying the filter menu, one entry point
// each. They work on the pixels the host hands them and talk back only
// through the record's procedures and suites.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "framework/base/Geometry.h"
#include "plugins/ChannelDesc.h"
#include "plugins/ChannelPorts.h"
#include "plugins/PIFilter.h"
#include "plugins/PluginSuites.h"

// C linkage keeps the plain name, such as "InvertMain", for the lookup by name, and default
// visibility exports it even from a module built with hidden symbols.
#define TEST_FILTER_ENTRY extern "C" __attribute__((visibility("default"))) void

namespace {

using Change = uint8_t (*)(uint8_t value, int amount);

uint8_t Inverted(uint8_t value, int) { return static_cast<uint8_t>(255 - value); }
// The sum is made in int before the cap, so 240 + 40 gives 255 and not the wrapped 24. Only the
// upper end is capped.
uint8_t Brightened(uint8_t value, int amount) {
  return static_cast<uint8_t>(std::min(255, value + amount));
}
// Also serves as a mark: ChangeRequested compares its change with this function to choose the row
// copy.
uint8_t Same(uint8_t value, int) { return value; }

Rect16 Whole(const FilterRecord& r) { return r.filterRect; }

// Asks for every plane of the rectangle, in and out.
void Request(FilterRecord& r, const Rect16& rect) {
  // Both rectangles are the same, which lets ChangeRequested walk the two buffers with one width
  // and height.
  r.inRect = r.outRect = rect;
  r.inLoPlane = r.outLoPlane = 0;
  // The last plane is inclusive: 4 planes are asked for as 0 to 3.
  r.inHiPlane = r.outHiPlane = static_cast<int16_t>(r.planes - 1);
}

// Empty rectangles tell the host that no further continue call is wanted.
void RequestNothing(FilterRecord& r) { r.inRect = r.outRect = r.maskRect = Rect16{}; }

// The colour planes of the requested rectangle changed, transparency kept.
void ChangeRequested(FilterRecord& r, Change change, int amount) {
  // The size comes from outRect alone, so inRect must still equal it, as Request leaves it.
  const int w = r.outRect.right - r.outRect.left;
  const int h = r.outRect.bottom - r.outRect.top;
  const auto* in = static_cast<const uint8_t*>(r.inData);
  auto* out = static_cast<uint8_t*>(r.outData);
  if (!in || !out) return;
  // Unchanged pixels of the same layout are copied row by row.
  if (change == Same && r.inColumnBytes == r.outColumnBytes) {
    // Each buffer keeps its own row stride, since the two may pad their rows differently even when
    // their columns match.
    for (int y = 0; y < h; ++y)
      std::memcpy(out + y * r.outRowBytes, in + y * r.inRowBytes,
                  static_cast<size_t>(w) * r.outColumnBytes);
    return;
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t* from = in + y * r.inRowBytes + x * r.inColumnBytes;
      uint8_t* to = out + y * r.outRowBytes + x * r.outColumnBytes;
      // Planes from inLayerPlanes on are copied. With 4 planes of which 3 belong to the layer, 0
      // to 2 are changed and 3 passes through.
      for (int p = 0; p < r.planes; ++p)
        to[p] = p < r.inLayerPlanes ? change(from[p], amount) : from[p];
    }
  }
}

// The whole image in one request, changed by the change.
void WholeImage(int16_t selector, FilterRecord* r, int16_t* result, Change change, int amount) {
  *result = noErr;
  if (selector == filterSelectorStart) Request(*r, Whole(*r));
  if (selector == filterSelectorContinue) {
    // The change has to run before the request is emptied, because it takes its size from outRect.
    // Emptying it then ends the filter after this one continue.
    ChangeRequested(*r, change, amount);
    RequestNothing(*r);
  }
}

// Writes a Pascal string: a length byte, then the text without a closing null. The length byte
// limits the text to 255 bytes, and without a buffer from the host the message is dropped.
void SetError(FilterRecord& r, const char* text) {
  if (!r.errorString) return;
  const size_t length = std::min<size_t>(std::strlen(text), 255);
  (*r.errorString)[0] = static_cast<uint8_t>(length);
  std::memcpy(*r.errorString + 1, text, length);
}

// The tile of the index, of `size` pixels square, or an empty one past the
// last.
Rect16 Tile(const FilterRecord& r, intptr_t index, int size) {
  // Rounds up so that a partial tile counts: 130 pixels at size 64 give (130 + 63) / 64 = 3
  // columns.
  const int columns = (r.imageSize.h + size - 1) / size;
  const int rows = (r.imageSize.v + size - 1) / size;
  // An image without width or height also ends here, as its product is 0, which keeps the division
  // by columns below from dividing by zero.
  if (index >= intptr_t{columns} * rows) return {};
  // Tiles run row by row. In an image 130 wide and 100 high at size 64, index 5 of the 3 by 2
  // tiles starts at top 64, left 128, and is cut to bottom 100, right 130.
  const int top = static_cast<int>(index / columns) * size;
  const int left = static_cast<int>(index % columns) * size;
  return {static_cast<int16_t>(top), static_cast<int16_t>(left),
          static_cast<int16_t>(std::min<int>(top + size, r.imageSize.v)),
          static_cast<int16_t>(std::min<int>(left + size, r.imageSize.h))};
}

// Tile after tile, the data word counting them, with progress.
void Tiled(int16_t selector, FilterRecord* r, intptr_t* data, int16_t* result, int size,
           Change change) {
  *result = noErr;
  // Must round as Tile does, so that the progress total matches the number of tiles visited.
  const int columns = (r->imageSize.h + size - 1) / size;
  const int rows = (r->imageSize.v + size - 1) / size;
  if (selector == filterSelectorStart) {
    *data = 0;
    Request(*r, Tile(*r, 0, size));
  } else if (selector == filterSelectorContinue) {
    // Works on the tile requested by the previous call, so it comes before Request replaces the
    // rectangles.
    ChangeRequested(*r, change, 0);
    // The count of finished tiles is at once the index of the next one. The host has to hand back
    // the same data word on every call.
    ++*data;
    if (r->progressProc) r->progressProc(static_cast<int32_t>(*data), columns * rows);
    // Past the last tile this requests an empty rectangle, which ends the filter. Unlike
    // RequestNothing it leaves maskRect as it is.
    Request(*r, Tile(*r, *data, size));
  }
}

// Null when the host offers no basic suite or refuses the name and version. The cast is unchecked,
// so the type given must fit both.
template <class Suite>
const Suite* Acquire(const FilterRecord& r, const char* name, int32_t version) {
  const void* suite = nullptr;
  if (!r.sSPBasic || r.sSPBasic->AcquireSuite(name, version, &suite) != kSPNoError) return nullptr;
  return static_cast<const Suite*>(suite);
}

// Uses the buffer, handle, dictionary and string suites, then shows the
// red channel read through the target layer's channel port in every
// colour plane. Null when every step went as it should, else what failed.
const char* UseSuites(FilterRecord& r) {
  const auto* buffers = Acquire<PSBufferSuite1>(r, kBufferSuiteName, 1);
  const auto* handles = Acquire<PSHandleSuite2>(r, kHandleSuiteName, 2);
  const auto* dictionary = Acquire<ASZStringDictionarySuite1>(r, kZStringDictionarySuiteName, 1);
  const auto* strings = Acquire<ASZStringSuite1>(r, kZStringSuiteName, 1);
  const auto* ports = Acquire<PSChannelPortsSuite1>(r, kChannelPortsSuiteName, 3);
  if (!buffers || !handles || !dictionary || !strings || !ports) return "a suite is missing";

  // The size is passed by address and the host may write back what it granted, hence the check
  // that it is still 1000.
  uint32_t size = 1000;
  char* block = buffers->New(&size, 10);
  if (!block || size != 1000 || buffers->GetSize(block) != 1000) return "buffer";
  // Dispose takes the pointer's address and is expected to null it, which the next check reads.
  buffers->Dispose(&block);
  if (block) return "buffer dispose";

  Handle handle = handles->New(16);
  char* address = nullptr;
  // Starts as 1 so that the check below shows the host really wrote 0.
  Boolean wasLocked = 1;
  handles->SetLock(handle, 1, &address, &wasLocked);
  // A locked handle must refuse to grow, as a move would leave the address stale. After unlocking,
  // the same resize has to succeed.
  if (!address || wasLocked || handles->SetSize(handle, 32) != hostFailure) return "locked handle";
  handles->SetLock(handle, 0, nullptr, nullptr);
  if (handles->SetSize(handle, 32) != noErr || handles->GetSize(handle) != 32)
    return "handle size";
  handles->Dispose(handle);

  ASZString text = nullptr;
  if (dictionary->GetString(nullptr, "$$$/Test/Label=Red=Gray", &text) != kSPNoError || !text)
    return "dictionary";
  ASUnicode unicode[16] = {};
  // The key ends at the first equals sign, so the value is "Red=Gray": 8 characters and a null
  // make 9, with the second equals sign at index 3.
  const bool read = strings->LengthAsUnicodeCString(text) == 9 &&
                    strings->AsUnicodeCString(text, unicode, 16, 0) == kSPNoError &&
                    unicode[0] == 'R' && unicode[3] == '=' && unicode[8] == 0;
  // Released before the result is judged, so a failed read gives the string back too.
  strings->Release(text);
  if (!read) return "string";

  const ReadChannelDesc* red = r.documentInfo ? r.documentInfo->targetCompositeChannels : nullptr;
  if (!red || !red->readPort) return "no target channel";
  int32_t levels = 0;
  if (ports->CountLevels(red->readPort, &levels) != kSPNoError || levels != 1) return "levels";
  const int w = r.imageSize.h;
  const int h = r.imageSize.v;
  // Static because 256 KB is much for a stack; calls therefore share it. The limit is on the area,
  // so 1024 by 256 fits as well.
  static uint8_t plane[512 * 512];
  if (w * h > static_cast<int>(sizeof plane)) return "image too large";
  const tCRect rect(0, 0, w, h);
  // Strides are in bits: a row 100 pixels wide is 800 bits, each pixel 8.
  const PixelMemoryDesc memory{plane, w * 8, 8, 0, 8};
  if (ports->ReadPixelsFromLevel(red->readPort, 0, &rect, &memory) != kSPNoError) return "read";
  auto* out = static_cast<uint8_t*>(r.outData);
  // Runs over the image size and not outRect, so the request must have covered the whole image.
  // Planes past inLayerPlanes are not written.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int p = 0; p < r.inLayerPlanes; ++p)
        out[y * r.outRowBytes + x * r.outColumnBytes + p] = plane[y * w + x];
  return nullptr;
}

}  // namespace

TEST_FILTER_ENTRY InvertMain(int16_t selector, FilterRecord* r, intptr_t*, int16_t* result) {
  WholeImage(selector, r, result, Inverted, 0);
}

TEST_FILTER_ENTRY TilesMain(int16_t selector, FilterRecord* r, intptr_t* data, int16_t* result) {
  Tiled(selector, r, data, result, 64, Inverted);
}

TEST_FILTER_ENTRY PassMain(int16_t selector, FilterRecord* r, intptr_t* data, int16_t* result) {
  Tiled(selector, r, data, result, 256, Same);
}

// Its "dialog" counts how often it was shown in the parameters it keeps,
// which also hold the amount to brighten by.
TEST_FILTER_ENTRY BrightenMain(int16_t selector, FilterRecord* r, intptr_t*, int16_t* result) {
  *result = noErr;
  if (selector == filterSelectorParameters) {
    // Allocated only when absent, so the count survives from one showing to the next. The first
    // value is the count, the second the amount.
    if (!r->parameters) r->parameters = r->handleProcs->newProc(2 * sizeof(int32_t));
    if (!r->parameters) {
      *result = memFullErr;
      return;
    }
    auto* values = reinterpret_cast<int32_t*>(r->handleProcs->lockProc(r->parameters, 0));
    ++values[0];
    values[1] = 40;
    r->handleProcs->unlockProc(r->parameters);
    return;
  }
  int32_t amount = 0;
  // Offset 4 is the second value. Without parameters the amount stays 0 and the pixels come out
  // unchanged.
  if (r->parameters && *r->parameters) std::memcpy(&amount, *r->parameters + 4, sizeof amount);
  WholeImage(selector, r, result, Brightened, amount);
}

TEST_FILTER_ENTRY ErrorMain(int16_t selector, FilterRecord* r, intptr_t*, int16_t* result) {
  *result = noErr;
  if (selector == filterSelectorPrepare) {
    SetError(*r, "The test image could not be read.");
    *result = eofErr;
  }
}

TEST_FILTER_ENTRY DialogCancelMain(int16_t selector, FilterRecord*, intptr_t*, int16_t* result) {
  *result = selector == filterSelectorParameters ? userCanceledErr : noErr;
}

// Writes its output, then stops at the first continue.
TEST_FILTER_ENTRY StopMain(int16_t selector, FilterRecord* r, intptr_t*, int16_t* result) {
  WholeImage(selector, r, result, Inverted, 0);
  // Has to follow WholeImage, which sets the result to noErr first.
  if (selector == filterSelectorContinue) *result = 1;
}

TEST_FILTER_ENTRY ThrowMain(int16_t selector, FilterRecord* r, intptr_t*, int16_t* result) {
  *result = noErr;
  if (selector == filterSelectorStart) {
    Request(*r, Whole(*r));
    // The exception leaves through the entry point with a request already made, so the caller has
    // to catch it.
    throw std::runtime_error("the test filter gave up");
  }
}

TEST_FILTER_ENTRY SuitesMain(int16_t selector, FilterRecord* r, intptr_t*, int16_t* result) {
  *result = noErr;
  if (selector == filterSelectorStart) Request(*r, Whole(*r));
  if (selector != filterSelectorContinue) return;
  if (const char* failed = UseSuites(*r)) {
    SetError(*r, failed);
    *result = -1;
  }
  // Emptied after a failure too, so that UseSuites runs once.
  RequestNothing(*r);
}

// Asks the host's colour picker for a colour, starting at the foreground
// colour, and fills the layer's colour planes with it.
TEST_FILTER_ENTRY ColourFillMain(int16_t selector, FilterRecord* r, intptr_t* data,
                                 int16_t* result) {
  *result = noErr;
  if (selector == filterSelectorParameters || selector == filterSelectorPrepare) return;
  if (selector == filterSelectorStart) {
    ColorServicesInfo info{};
    info.infoSize = sizeof info;
    info.selector = plugIncolorServicesChooseColor;
    for (int i = 0; i < 3; ++i) info.colorComponents[i] = r->foreColor[i];
    // Without a picker, or when it reports an error or a cancel, nothing is requested and the data
    // word stays unset. The picker's own error becomes the result.
    if (!r->colorServices || (*result = r->colorServices(&info)) != noErr) return;
    *data = info.colorComponents[0] << 16 | info.colorComponents[1] << 8 | info.colorComponents[2];
    Request(*r, Whole(*r));
    return;
  }
  if (selector != filterSelectorContinue) return;
  const int w = r->outRect.right - r->outRect.left;
  const int h = r->outRect.bottom - r->outRect.top;
  auto* out = static_cast<uint8_t*>(r->outData);
  const auto* in = static_cast<const uint8_t*>(r->inData);
  // Unpacks the colour stored at start, first component highest: 255, 128, 0 is kept as 0xFF8000,
  // and plane 1 shifts by 8 to get 0x80. This holds for at most three layer planes; the others are
  // copied from the input.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int p = 0; p < r->planes; ++p)
        out[y * r->outRowBytes + x * r->outColumnBytes + p] =
            p < r->inLayerPlanes ? static_cast<uint8_t>(*data >> (16 - 8 * p))
                                 : in[y * r->inRowBytes + x * r->inColumnBytes + p];
  RequestNothing(*r);
}
