/*
 * Copies pixels row by row between navigators of equal size. CopyImageNav picks the way: a plain
 * top-down copy, a move that respects overlap within one image, or a conversion of each element
 * when the element sizes differ. CopyImage cuts two whole images to their common area and then
 * goes through CopyImageNav or, for a run-length source, CopyCompressedToNav.
 */
#include "framework/imaging/ImageCopy.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "framework/imaging/CompressedDestination.h"
#include "framework/imaging/ElementConversion.h"
#include "framework/imaging/ImNavBase.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/NavScaleChecks.h"
#include "framework/imaging/RLE.h"
#include "framework/imaging/RLE8.h"
#include "framework/imaging/RunLengthForms.h"

namespace {

// Counts the navigator's own columns, not the row pitch: 10 columns of 4 bytes give 40 even when
// the image's rows are longer, so pixels beside the rectangle stay untouched.
size_t RowCopyBytes(const CImNavBase& nav) {
  return static_cast<size_t>(nav.GetWidth()) * static_cast<size_t>(nav.GetBytesPerElement());
}

// Rows of one image whose tops are equal or where the destination lies
// lower: top down with moves that allow overlap within a row, or bottom up.
void MoveRowsWithinImage(CImNavBase& destination, const CImNavBase& source) {
  const size_t bytes = RowCopyBytes(source);
  const int height = destination.GetHeight();
  if (destination.GetRect().top == source.GetRect().top) {
    for (int y = 0; y < height; ++y) {
      std::memmove(destination.GetRowBytesAt(y), source.GetRowBytesAt(y), bytes);
    }
  } else {
    // With the source at top 0 and the destination at top 2, row 0 is written over image row 2.
    // Going upwards, that row has already been read by then; top down it would be lost.
    for (int y = height - 1; y >= 0; --y) {
      std::memmove(destination.GetRowBytesAt(y), source.GetRowBytesAt(y), bytes);
    }
  }
}

// The lambda uses its pointer arguments only for their types; the pixels come from GetRowBytesAt,
// asked per row because the two pitches can differ. Width and height are taken from the
// destination alone, so the caller must have compared the sizes.
bool ConvertRows(CImNavBase& destination, const CImNavBase& source) {
  return VisitElementTypes(
      destination.GetBytesPerElement(), source.GetBytesPerElement(),
      [&](auto* destinationType, const auto* sourceType) {
        using Destination = std::remove_pointer_t<decltype(destinationType)>;
        using Source = std::remove_const_t<std::remove_pointer_t<decltype(sourceType)>>;
        const int width = destination.GetWidth();
        for (int y = 0; y < destination.GetHeight(); ++y) {
          auto* out = reinterpret_cast<Destination*>(destination.GetRowBytesAt(y));
          const auto* in = reinterpret_cast<const Source*>(source.GetRowBytesAt(y));
          for (int x = 0; x < width; ++x) out[x] = ConvertElement<Destination>(in[x]);
        }
      });
}

template <class Element, class Store>
void FillFromStore(CImNavBase& destination, Store& store) {
  const int width = destination.GetWidth();
  for (int y = 0; y < destination.GetHeight(); ++y) {
    // Read goes on from where the last one stopped, so a destination narrower than the image needs
    // this seek: after 3 values of a 10-wide row the store stands at x = 3, not at the next row.
    store.SeekPixel(0, y);
    auto* out = reinterpret_cast<Element*>(destination.GetRowBytesAt(y));
    for (int x = 0; x < width; ++x) out[x] = store.Read();
  }
}

}  // namespace

int CopyImageNav(CImNavBase* destination, const CImNavBase* source) {
  if (!IsUsableNav(destination) || !IsUsableNav(source)) return kResultBadParameter;
  if (IsEmptyNav(*destination)) return kResultSuccess;
  const bool sameElements = destination->GetBytesPerElement() == source->GetBytesPerElement();
  const bool sameImage = destination->GetImage() == source->GetImage();
  // Different images never overlap, and a destination above the source only
  // overwrites rows that were already read.
  if (sameElements && (!sameImage || destination->GetRect().top < source->GetRect().top)) {
    return CopyNavRows(destination, source);
  }
  // Neither helper below compares sizes, so this check has to stay ahead of both.
  if (!HaveSameSize(*destination, *source)) return kResultBadParameter;
  if (sameElements) {
    MoveRowsWithinImage(*destination, *source);
    return 0;
  }
  return ConvertRows(*destination, *source) ? 0 : kResultBadParameter;
}

int CopyNavRows(CImNavBase* destination, const CImNavBase* source) {
  if (!IsUsableNav(destination) || !IsUsableNav(source)) return kResultBadParameter;
  if (destination->GetImage()->IsCompressed()) return kResultBadParameter;
  if (IsEmptyNav(*destination)) return kResultSuccess;
  if (!HaveSameSize(*destination, *source)) return kResultBadParameter;
  // Rows of the source's element size must fit the destination's rows.
  if (destination->GetBytesPerElement() != source->GetBytesPerElement()) return kResultBadParameter;
  // The rows run top down, so a copy to a lower place within one image belongs in CopyImageNav,
  // which picks the order.
  const size_t bytes = RowCopyBytes(*source);
  for (int y = 0; y < destination->GetHeight(); ++y) {
    std::memmove(destination->GetRowBytesAt(y), source->GetRowBytesAt(y), bytes);
  }
  return 0;
}

int CopyImage(CImageBase* destination, CImageBase* source) {
  if (!destination || !source) return kResultBadParameter;
  return WithPlainDestination(destination, [&] {
    // A 10 x 8 source and a 6 x 12 destination share 6 x 8; rows 8 to 11 of the destination keep
    // their pixels.
    const tCRect common{0, 0, std::min(destination->GetWidth(), source->GetWidth()),
                        std::min(destination->GetHeight(), source->GetHeight())};
    CImNavBase destinationNav(destination, &common);
    if (!destinationNav.IsValid()) return kResultOutOfMemory;
    // A run-length source has no plain buffer to lock, so this test comes before sourceNav is
    // made.
    if (source->IsCompressed()) return CopyCompressedToNav(&destinationNav, source);
    const CImNavBase sourceNav(source, &common);
    if (!sourceNav.IsValid()) return kResultOutOfMemory;
    return CopyImageNav(&destinationNav, &sourceNav);
  });
}

int CopyCompressedToNav(CImNavBase* destination, CImageBase* source) {
  if (!IsUsableNav(destination) || !source || !source->HasPixels()) return kResultBadParameter;
  if (IsEmptyNav(*destination)) return kResultSuccess;
  switch (destination->GetBytesPerElement()) {
    case 4: {
      CRLE* store = RunLengthForm32(source);
      if (!store) return kResultBadParameter;
      FillFromStore<PixelARGB>(*destination, *store);
      return 0;
    }
    case 1: {
      CRLE8* store = RunLengthForm8(source);
      if (!store) return kResultBadParameter;
      FillFromStore<uint8_t>(*destination, *store);
      return 0;
    }
    default:
      return 0;
  }
}
