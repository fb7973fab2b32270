// Resampling straight from an image held in run-length form.

#include <type_traits>

#include "framework/base/Result.h"
#include "framework/imaging/BoxAverage.h"
#include "framework/imaging/ElementConversion.h"
#include "framework/imaging/ImNavBase.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/NavScaleChecks.h"
#include "framework/imaging/RLERowSampler.h"
#include "framework/imaging/Resampling.h"
#include "framework/imaging/RunLengthForms.h"
#include "framework/imaging/ScaleSteps.h"

namespace {

// Calls visit(Destination*) for the 1- and 4-byte destinations.
template <class Visitor>
bool VisitFilterableDestination(const CImNavBase& destination, Visitor&& visit) {
  // The null pointers carry a type and nothing else, so a visitor must not read through them. For
  // other element sizes visit is not called, and false lets the caller report the failure.
  switch (destination.GetBytesPerElement()) {
    case 1: visit(static_cast<uint8_t*>(nullptr)); return true;
    case 4: visit(static_cast<PixelARGB*>(nullptr)); return true;
    default: return false;
  }
}

// Steps and positions are 64-bit fixed-point values in source pixels per destination pixel; each
// splits into a pixel index and a blending weight.
template <class Destination, class Sampler>
void SampleRows(CImNavBase& destination, Sampler& sampler, int sourceWidth, int sourceHeight) {
  const int width = destination.GetWidth();
  const int64_t sx = ScaleStep(sourceWidth, width);
  const int64_t sy = ScaleStep(sourceHeight, destination.GetHeight());
  // Every row starts at the same column position, so it is worked out once.
  const int64_t firstX = FirstSamplePosition(sx);
  int64_t py = FirstSamplePosition(sy);
  for (int i = 0; i < destination.GetHeight(); ++i, py += sy) {
    // The indexes are arithmetic shifts: a position before the first pixel
    // gives -1, which the sampler takes as its edge.
    const int row = static_cast<int>(PositionIndex(py));
    const int weightY = static_cast<int>(PositionWeight(py));
    // Row and row + 1 are the two source rows that weightY blends. The sampler has to be placed on
    // them before the first Sample of the row.
    sampler.Seek(-1, row, row + 1);
    auto* out = reinterpret_cast<Destination*>(destination.GetRowBytesAt(i));
    int64_t px = firstX;
    // Columns are requested from left to right, which suits run-length data, as it is decoded in
    // that order.
    for (int j = 0; j < width; ++j, px += sx) {
      out[j] = ConvertElement<Destination>(sampler.Sample(
          static_cast<int>(PositionIndex(px)), static_cast<int>(PositionWeight(px)), weightY));
    }
  }
}

// The source image supplies just its size here; the pixels come from the store. A null store ends
// in an error before a sampler is built on it.
template <class Store, class Sampler>
int BilinearFromStore(CImNavBase& destination, Store* store, const CImageBase& source) {
  if (!store) return kResultBadParameter;
  Sampler sampler(store);
  // One sampler serves all rows. If the destination's element size is neither 1 nor 4, nothing is
  // sampled and the result is kResultBadParameter.
  const bool known = VisitFilterableDestination(destination, [&](auto* destinationType) {
    using Destination = std::remove_pointer_t<decltype(destinationType)>;
    SampleRows<Destination>(destination, sampler, source.GetWidth(), source.GetHeight());
  });
  return known ? 0 : kResultBadParameter;
}

// Sum is the accumulator that fits the source's pixels, while the destination type is chosen
// separately, so the two sizes may differ.
template <class Sum, class Store>
int BoxesFromStore(CImNavBase& destination, Store* store, const CImageBase& source) {
  if (!store) return kResultBadParameter;
  const bool known = VisitFilterableDestination(destination, [&](auto* destinationType) {
    using Destination = std::remove_pointer_t<decltype(destinationType)>;
    ShrinkByBoxes<Destination, Sum>(destination, source.GetWidth(), source.GetHeight(),
                                    [&](Sum& sum, int y, int x0, int count) {
                                      // One seek per stretch of a row, after which Read moves on
                                      // by itself; seeking for each pixel would repeat the search
                                      // through the runs.
                                      store->SeekPixel(x0, y);
                                      for (int x = 0; x < count; ++x) sum.Add(store->Read());
                                    });
  });
  return known ? 0 : kResultBadParameter;
}

}  // namespace

int ResampleCompressedBilinear(CImNavBase* destination, CImageBase* source, int allowBoxAverage) {
  // Any answer but kScaleToBeWorked is final, whether success or error, and is handed back as it
  // is.
  if (const int start = BeginCompressedScale(destination, source); start != kScaleToBeWorked) {
    return start;
  }
  const int64_t sx = ScaleStep(source->GetWidth(), destination->GetWidth());
  const int64_t sy = ScaleStep(source->GetHeight(), destination->GetHeight());
  // Both axes must shrink by at least the halving step. If one of them shrinks less, bilinear
  // sampling is used for both.
  if (allowBoxAverage && sx >= kHalvingStep && sy >= kHalvingStep) {
    return ShrinkCompressedBoxAverage(destination, source);
  }
  // The element size selects the run-length form: 4 bytes the 32-bit one, anything else the 8-bit
  // one. If the chosen form comes back null, the helper returns kResultBadParameter.
  if (source->GetBytesPerElement() == 4) {
    return BilinearFromStore<CRLE, CRLERowSampler>(*destination, RunLengthForm32(source), *source);
  }
  return BilinearFromStore<CRLE8, CRLE8RowSampler>(*destination, RunLengthForm8(source), *source);
}

// Can be called directly as well as through ResampleCompressedBilinear, so it makes the start
// check itself. It does not test the scale: the choice of averaging is the caller's.
int ShrinkCompressedBoxAverage(CImNavBase* destination, CImageBase* source) {
  if (const int start = BeginCompressedScale(destination, source); start != kScaleToBeWorked) {
    return start;
  }
  if (source->GetBytesPerElement() == 4) {
    return BoxesFromStore<PixelBoxSum>(*destination, RunLengthForm32(source), *source);
  }
  return BoxesFromStore<ByteBoxSum>(*destination, RunLengthForm8(source), *source);
}
