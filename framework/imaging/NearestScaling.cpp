/*
 * Fills each destination pixel from one source pixel, found by stepping 16.16 positions down and
 * across. The shared start checks run first and may already give the answer; otherwise the element
 * sizes select one instance of a row loop. ScaleRows indexes plain source rows directly, while
 * ScaleStoreRows reads a run-length store in order. ScaleImageNearest leaves the choice between
 * these two ways to ScaleWholeImage.
 */
#include "framework/imaging/NearestScaling.h"

#include <type_traits>

#include "framework/imaging/ElementConversion.h"
#include "framework/imaging/ImNavBase.h"
#include "framework/imaging/NavScaleChecks.h"
#include "framework/imaging/RLE.h"
#include "framework/imaging/RLE8.h"
#include "framework/imaging/RunLengthForms.h"
#include "framework/imaging/ScaleSteps.h"
#include "framework/imaging/WholeImageScale.h"

namespace {

template <class Destination, class Source>
void ScaleRows(CImNavBase& destination, const CImNavBase& source) {
  const int width = destination.GetWidth();
  const int64_t sx = ScaleStep(source.GetWidth(), width);
  const int64_t sy = ScaleStep(source.GetHeight(), destination.GetHeight());
  // Positions start at 0 with no half-pixel offset: 3 source rows into 4 give the step 49152 and
  // the source rows 0, 0, 1, 2.
  int64_t py = 0;
  for (int i = 0; i < destination.GetHeight(); ++i, py += sy) {
    const auto* in =
        reinterpret_cast<const Source*>(source.GetRowBytesAt(static_cast<int>(py >> 16)));
    auto* out = reinterpret_cast<Destination*>(destination.GetRowBytesAt(i));
    // A source value is converted again only when its column changes.
    int64_t column = 0;
    // Read before the column loop, so the source must have a pixel; BeginNavScale has turned empty
    // ones away.
    Destination value = ConvertElement<Destination>(in[0]);
    int64_t px = 0;
    for (int j = 0; j < width; ++j, px += sx) {
      if ((px >> 16) != column) {
        column = px >> 16;
        value = ConvertElement<Destination>(in[column]);
      }
      out[j] = value;
    }
  }
}

template <class Destination, class Store>
void ScaleStoreRows(CImNavBase& destination, Store& store, int sourceWidth, int sourceHeight) {
  const int width = destination.GetWidth();
  const int64_t sx = ScaleStep(sourceWidth, width);
  const int64_t sy = ScaleStep(sourceHeight, destination.GetHeight());
  int64_t py = 0;
  for (int i = 0; i < destination.GetHeight(); ++i, py += sy) {
    // Needed even when the source row repeats, since the destination row before it has moved the
    // store's reading position on.
    store.SeekPixel(0, static_cast<int>(py >> 16));
    auto* out = reinterpret_cast<Destination*>(destination.GetRowBytesAt(i));
    // Each source value of the row is read once, in order; the last one read
    // is the one at the wanted column.
    int64_t column = -1;
    decltype(store.Read()) value{};
    int64_t px = 0;
    for (int j = 0; j < width; ++j, px += sx) {
      // column is the index of the last value read, -1 before the first. Shrinking 8 columns to 4
      // wants 0, 2, 4, 6: one read, then two for each further pixel, the skipped values being
      // overwritten. When enlarging, a repeated column reads nothing and keeps value.
      for (const int64_t wanted = px >> 16; column < wanted; ++column) value = store.Read();
      out[j] = ConvertElement<Destination>(value);
    }
  }
}

template <class Store>
int ScaleFromStore(CImNavBase& destination, Store* store, CImageBase& source) {
  if (!store) return kResultBadParameter;
  // The source size comes from what Read returns, and the visitor's source type is ignored because
  // ScaleStoreRows takes its value type from the store.
  const bool known = VisitElementTypes(
      destination.GetBytesPerElement(), sizeof(decltype(store->Read())),
      [&](auto* destinationType, const auto*) {
        using Destination = std::remove_pointer_t<decltype(destinationType)>;
        ScaleStoreRows<Destination>(destination, *store, source.GetWidth(), source.GetHeight());
      });
  return known ? 0 : kResultBadParameter;
}

}  // namespace

int ScaleNavNearest(CImNavBase* destination, const CImNavBase* source) {
  if (const int start = BeginNavScale(destination, source); start != kScaleToBeWorked) {
    return start;
  }
  const bool known = VisitElementTypes(
      destination->GetBytesPerElement(), source->GetBytesPerElement(),
      [&](auto* destinationType, const auto* sourceType) {
        using Destination = std::remove_pointer_t<decltype(destinationType)>;
        using Source = std::remove_const_t<std::remove_pointer_t<decltype(sourceType)>>;
        ScaleRows<Destination, Source>(*destination, *source);
      });
  return known ? 0 : kResultBadParameter;
}

int ScaleCompressedNearest(CImNavBase* destination, CImageBase* source) {
  if (const int start = BeginCompressedScale(destination, source); start != kScaleToBeWorked) {
    return start;
  }
  if (source->GetBytesPerElement() == 4) {
    return ScaleFromStore(*destination, RunLengthForm32(source), *source);
  }
  // Any element size but 4 is tried as the 8-bit form; a null store ends as 6 in ScaleFromStore.
  return ScaleFromStore(*destination, RunLengthForm8(source), *source);
}

int ScaleImageNearest(CImageBase* destination, CImageBase* source) {
  return ScaleWholeImage(destination, source, ScaleCompressedNearest, ScaleNavNearest);
}
