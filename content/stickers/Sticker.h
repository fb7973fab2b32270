#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/Geometry.h"
#include "framework/imaging/GaussianPyramid.h"

class CImageBase;
class tCStream;

// One sticker of a sheet: up to eight image planes (plane = group x 4 +
// kind; kind 0 colour in 32 bits, 1 height, 2 shine, 3 metal in 8 bits),
// its size in pixels, its centre on the sheet image as fractions of that
// image, and one pyramid per plane for drawing it small.
class CSticker : public tCBaseObject {
 public:
  static constexpr int kPlaneCount = 8;
  static constexpr int kKindsPerGroup = 4;
  // The record of a sticker inside a sheet's stream.
  static constexpr uint32_t kRecordTag = 0xFF003C40u;
  static constexpr uint32_t kPlaneTag = 0xFF003C41u;  // + plane index
  static constexpr uint32_t kCentreTag = 0xFF003C49u;
  // Planes larger than this a side are refused when read: a record from
  // outside cannot make a render allocate without bound.
  static constexpr int kMaxPlaneSide = 16384;

  CSticker();
  ~CSticker() override;
  CSticker(const CSticker&) = delete;
  CSticker& operator=(const CSticker&) = delete;

  // Deletes every plane and pyramid; size (0, 0), centre unset.
  void Clear();
  // 1 when plane 0, or else plane 4, has pixels and is at least 2 x 2.
  int IsDrawable() const;
  tCPoint GetPixelSize() const { return pixelSize; }
  tCPointF GetRelativeCentre() const { return relativeCentre; }
  // Each coordinate limited to 0..1 (a non-finite one becomes 0).
  void SetRelativeCentre(tCPointF centre);
  // The sticker takes the image only when 0 is returned: 6 for a null
  // image, one without pixels or an index outside 0..7; 5 when the copy in
  // the plane's depth cannot be made. Planes 0 and 4 are kept in 32 bits,
  // the others in 8.
  int SetPlane(int planeIndex, CImageBase* image);
  // Null for an absent plane or an index outside 0..7.
  CImageBase* GetPlane(int planeIndex) const;
  const CGaussianPyramid& GetPyramid(int planeIndex) const { return pyramids[planeIndex]; }
  // Builds the plane pyramids once (again only after Clear); always 0.
  int BuildPyramids();
  // Empties the pyramids; the next render builds them again.
  void ClearPyramids();
  int ArePyramidsBuilt() const { return pyramidsBuilt; }

  int WriteRecord(tCStream* stream) const;
  // The stream stands at the record's tag; recordSize is the whole record
  // as the enclosing stream gives it. 16 for a wrong tag, a length that
  // disagrees with recordSize or runs past the stream (the sticker is then
  // untouched); otherwise the sticker is cleared and every plane that
  // decodes is taken, and the stream is left behind the record. The planes'
  // bytes, when not null, are taken from pictureBytesLeft as
  // DecodeStickerPicture does.
  int ReadRecord(tCStream* stream, int64_t recordSize, int64_t* pictureBytesLeft);

 private:
  // One sub-chunk of the record, the stream at its payload.
  int ReadRecordChunk(tCStream* stream, uint32_t tag, int64_t size, int64_t* pictureBytesLeft);

  CImageBase* planes[kPlaneCount] = {};
  tCPoint pixelSize;
  tCPointF relativeCentre{-1.0f, -1.0f};
  int pyramidsBuilt = 0;
  CGaussianPyramid pyramids[kPlaneCount];
};
