#include "plugins/brushes/AbrBrushes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "document/PsdBytes.h"
#include "document/PsdLayerRecords.h"
#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/Image.h"
#include "plugins/brushes/AbrComputedTip.h"

namespace {

constexpr uint32_t kSignature8BIM = PsdKey('8', 'B', 'I', 'M');
constexpr uint32_t kSampleKey = PsdKey('s', 'a', 'm', 'p');
constexpr uint16_t kSpacingOfSamples = 25;

struct SampleRect {
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  uint16_t depth = 0;
  // The sides in 64 bits: right - left overflows 32 bits for left = -2^31.
  int64_t Width() const { return int64_t{right} - left; }
  int64_t Height() const { return int64_t{bottom} - top; }
  bool Taken() const {
    return Width() > 0 && Height() > 0 && depth == 8 && Width() <= kAbrLargestSide &&
           Height() <= kAbrLargestSide;
  }
};

int ReadSampleRect(tCStream* stream, SampleRect* rect) {
  const int results[] = {PsdReadValue(stream, &rect->top), PsdReadValue(stream, &rect->left),
                         PsdReadValue(stream, &rect->bottom), PsdReadValue(stream, &rect->right),
                         PsdReadValue(stream, &rect->depth)};
  for (const int result : results)
    if (result) return result;
  return kResultSuccess;
}

// A memory stream grows when its position is set past its end: every move
// is checked against the data first, and one beyond it is data cut off.
int SeekWithin(tCStream* stream, int64_t position) {
  if (position < 0 || position > stream->GetLength()) return kResultReadWriteFailed;
  return stream->SetPosition(position);
}

int Skip(tCStream* stream, int64_t count) {
  return SeekWithin(stream, stream->GetPosition() + count);
}

// Takes the tip's pixels from what the whole file may still hold, before
// its image is made: each tip within the side limit can still be claimed
// thousands of times by a small file.
int TakePixels(int64_t width, int64_t height, int64_t* pixelsLeft) {
  if (width * height > *pixelsLeft) return kResultOutOfMemory;
  *pixelsLeft -= width * height;
  return kResultSuccess;
}

// Reads the compression byte and the image data of a taken sample into a
// new image of the tip. The image is made only when the bytes it needs can
// be in the rest of the stream, so a huge tip claimed by a small file
// costs nothing.
int ReadSampleImage(tCStream* stream, const SampleRect& rect, SAbrBrushTip* tip,
                    int64_t* pixelsLeft) {
  uint8_t compression = 0;
  if (const int result = stream->ReadExactValue(&compression)) return result;
  const int64_t width = rect.Width(), height = rect.Height();
  const int64_t needed = compression == 0 ? width * height : height * 2;
  if (needed > stream->GetLength() - stream->GetPosition()) return kResultReadWriteFailed;
  if (const int result = TakePixels(width, height, pixelsLeft)) return result;
  delete tip->image;
  tip->image = new (std::nothrow) CImage8(static_cast<int>(width), static_cast<int>(height));
  if (!tip->image || !tip->image->HasPixels()) return kResultOutOfMemory;
  if (compression != 0) return DecodeAbrPackBits(stream, tip->image);
  uint8_t* pixels = nullptr;
  if (tip->image->LockAllPixels(&pixels)) return kResultOutOfMemory;
  int result = kResultSuccess;
  const int pitch = tip->image->GetRowBytes();
  if (pitch == width) {
    result = stream->ReadExact(pixels, width * height);
  } else {
    for (int64_t y = 0; y < height && !result; ++y) result = stream->ReadExact(pixels + y * pitch, width);
  }
  tip->image->UnlockAllPixels();
  return result;
}

int ReadComputedTip(tCStream* stream, SAbrBrushTip* tip, int64_t* pixelsLeft) {
  uint16_t diameter = 0;
  if (const int result = PsdReadValue(stream, &diameter)) return result;
  // A computed tip needs no data, so a few bytes could claim one of 4 GB:
  // the sampled tips' limit holds for it too.
  if (diameter < 1 || diameter > kAbrLargestSide) return kResultSuccess;
  if (const int result = TakePixels(diameter + 2, diameter + 2, pixelsLeft)) return result;
  delete tip->image;
  tip->image = new (std::nothrow) CImage8(diameter + 2, diameter + 2);
  if (!tip->image || !tip->image->HasPixels()) return kResultOutOfMemory;
  uint16_t roundness = 0, hardness = 0;
  int16_t angle = 0;
  const int results[] = {PsdReadValue(stream, &roundness), PsdReadValue(stream, &angle),
                         PsdReadValue(stream, &hardness)};
  for (const int result : results)
    if (result) return result;
  return RenderAbrComputedTip(tip->image, {diameter, roundness, angle, hardness});
}

int ReadRecord(tCStream* stream, int version, SAbrBrushTip* tip, int64_t* pixelsLeft) {
  uint16_t type = 0;
  uint32_t size = 0;
  if (const int result = PsdReadValue(stream, &type)) return result;
  if (const int result = PsdReadValue(stream, &size)) return result;
  // Sizes are unsigned and added in 64 bits: the next record never lies
  // before this one, and one reaching past the end of the data ends the list.
  const int64_t next = stream->GetPosition() + int64_t{size};
  if (next > stream->GetLength()) return kResultReadWriteFailed;
  if (const int result = Skip(stream, 4)) return result;
  if (const int result = PsdReadValue(stream, &tip->spacing)) return result;
  if (version == 2)
    if (const int result = PsdReadUnicodeString(stream, &tip->name, size)) return result;
  if (type == 1) {
    if (const int result = ReadComputedTip(stream, tip, pixelsLeft)) return result;
  } else if (type == 2) {
    if (const int result = Skip(stream, 9)) return result;
    SampleRect rect;
    if (const int result = ReadSampleRect(stream, &rect)) return result;
    if (rect.Taken())
      if (const int result = ReadSampleImage(stream, rect, tip, pixelsLeft)) return result;
  }
  return SeekWithin(stream, next);
}

// Walks the sections up to "samp" and answers the end of its data.
int FindSampleSection(tCStream* stream, int64_t* end) {
  const int64_t length = stream->GetLength();
  for (;;) {
    if (stream->GetPosition() >= length) return kResultInvalidFile;
    uint32_t signature = 0, key = 0;
    if (const int result = PsdReadValue(stream, &signature)) return result;
    if (signature != kSignature8BIM) return kResultInvalidFile;
    if (const int result = PsdReadValue(stream, &key)) return result;
    int32_t sectionLength = 0;
    if (const int result = PsdReadValue(stream, &sectionLength)) return result;
    if (sectionLength < 1) return kResultInvalidFile;
    const int64_t sectionEnd = stream->GetPosition() + sectionLength;
    if (key == kSampleKey) {
      if (sectionEnd > length) return kResultInvalidFile;
      *end = sectionEnd;
      return kResultSuccess;
    }
    if (sectionEnd > length) return kResultInvalidFile;
    if (const int result = SeekWithin(stream, sectionEnd)) return result;
  }
}

}  // namespace

SAbrBrushTip::SAbrBrushTip() = default;
SAbrBrushTip::~SAbrBrushTip() { delete image; }

int ReadAbrBrushes(tCStream* stream, tCArray<SAbrBrushTip>* tips) {
  if (!stream || !tips) return kResultBadParameter;
  uint16_t version = 0;
  if (const int result = PsdReadValue(stream, &version)) return result;
  if (version == 1 || version == 2) return ReadAbrBrushesV12(stream, tips, version);
  if (version == 6) return ReadAbrBrushesV6(stream, tips);
  return kResultInvalidFile;
}

int ReadAbrBrushesV12(tCStream* stream, tCArray<SAbrBrushTip>* tips, int version) {
  uint16_t count = 0;
  if (const int result = PsdReadValue(stream, &count)) return result;
  if (count == 0) return kResultInvalidFile;
  if (tips->SetSize(count)) return kResultOutOfMemory;
  tCProgress progress(count, tCString(), 0);
  int64_t pixelsLeft = kAbrLargestTotalPixels;
  for (int i = 0; i < count; ++i) {
    if (const int result = ReadRecord(stream, version, &(*tips)[i], &pixelsLeft)) {
      // The list keeps the tips read so far, the one that failed included
      // when it has a picture, and none that was never reached.
      tips->SetSize((*tips)[i].image ? i + 1 : i);
      return result;
    }
    progress.Advance(1);
  }
  return kResultSuccess;
}

int ReadAbrBrushesV6(tCStream* stream, tCArray<SAbrBrushTip>* tips) {
  uint16_t subVersion = 0;
  if (const int result = PsdReadValue(stream, &subVersion)) return result;
  if (subVersion != 1 && subVersion != 2) return kResultInvalidFile;
  int64_t end = 0;
  if (const int result = FindSampleSection(stream, &end)) return result;
  const int64_t sectionStart = stream->GetPosition();
  tCProgress progress(static_cast<int>(std::min<int64_t>(end - sectionStart, INT32_MAX)), tCString(), 0);
  int64_t pixelsLeft = kAbrLargestTotalPixels;
  while (stream->GetPosition() < end) {
    int32_t length = 0;
    if (const int result = PsdReadValue(stream, &length)) return result;
    const int64_t q = stream->GetPosition();
    const int64_t rounded = (int64_t{length} + 3) & ~int64_t{3};
    // A sample reaching past its section is data cut off; a negative length
    // would move backwards.
    if (length < 0 || q + rounded > end) return length < 0 ? kResultInvalidFile : kResultReadWriteFailed;
    uint8_t identifierLength = 0;
    if (const int result = stream->ReadExactValue(&identifierLength)) return result;
    if (const int result = SeekWithin(stream, q + identifierLength + 1)) return result;
    if (const int result = Skip(stream, subVersion == 1 ? 10 : 264)) return result;
    SampleRect rect;
    if (const int result = ReadSampleRect(stream, &rect)) return result;
    if (rect.Taken()) {
      if (tips->SetSize(tips->GetCount() + 1)) return kResultOutOfMemory;
      SAbrBrushTip& tip = (*tips)[tips->GetCount() - 1];
      tip.spacing = kSpacingOfSamples;
      if (const int result = ReadSampleImage(stream, rect, &tip, &pixelsLeft)) {
        if (!tip.image) tips->SetSize(tips->GetCount() - 1);
        return result;
      }
    }
    if (const int result = SeekWithin(stream, q + rounded)) return result;
    progress.Advance(static_cast<int>(rounded + 4));
  }
  return kResultSuccess;
}

int DecodeAbrPackBits(tCStream* stream, CImage8* image) {
  if (!stream || !image || !image->HasPixels()) return kResultBadParameter;
  const int width = image->GetWidth(), height = image->GetHeight();
  std::unique_ptr<uint16_t[]> counts(new (std::nothrow) uint16_t[static_cast<size_t>(height)]());
  std::unique_ptr<uint8_t[]> packed(new (std::nothrow) uint8_t[65536]);
  if (!counts || !packed) return kResultOutOfMemory;
  for (int y = 0; y < height; ++y)
    if (const int result = PsdReadValue(stream, &counts[y])) return result;
  uint8_t* pixels = nullptr;
  if (image->LockAllPixels(&pixels)) return kResultOutOfMemory;
  const int pitch = image->GetRowBytes();
  int result = kResultSuccess;
  for (int y = 0; y < height && !result; ++y) {
    const int count = counts[y];
    result = stream->ReadExact(packed.get(), count);
    if (result) break;
    uint8_t* row = pixels + static_cast<int64_t>(y) * pitch;
    // Both the packed bytes and the row are bounds: a packet reaching past
    // either is cut where it reaches.
    int at = 0, x = 0;
    while (at < count && x < width) {
      const int n = static_cast<int8_t>(packed[at++]);
      if (n >= 0) {
        const int run = std::min({n + 1, count - at, width - x});
        std::memcpy(row + x, packed.get() + at, static_cast<size_t>(run));
        at += n + 1;
        x += run;
      } else if (n != -128) {
        if (at >= count) break;
        const int run = std::min(1 - n, width - x);
        std::memset(row + x, packed[at++], static_cast<size_t>(run));
        x += run;
      }
    }
  }
  image->UnlockAllPixels();
  return result;
}

int NameAbrBrushes(tCArray<SAbrBrushTip>* tips, const tCString& baseName) {
  for (int i = 0; i < tips->GetCount(); ++i) {
    SAbrBrushTip& tip = (*tips)[i];
    if (!tip.name.IsEmpty()) continue;
    tCString number(u"000");
    number.Append(tCString(i + 1));
    tip.name = baseName;
    tip.name.Append(number.Right(3));
  }
  return kResultSuccess;
}
