#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/BaseObject.h"
#include "framework/base/FileRef.h"
#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"

class CImage;
class CImageBase;
class CSticker;
class tCChunkWalker;
class tCStream;

// A named set of stickers cut from one sheet image laid out as a grid.
// The sheet owns its stickers (a slot may be empty) and its preview. It is
// unloaded while only its header is known, loaded once its stickers were
// read from a stream.
class CStickerSheet : public tCBaseObject {
 public:
  static constexpr int kIdSize = 16;
  static constexpr int kMaxGrid = 50;
  static constexpr int kMaxStickerIndex = 50000;
  static constexpr int kMaxImageSide = 50000;
  // The most bytes the pictures of a sheet read from a stream may decode to
  // together (1 GB, as much as one colour plane at its largest side). A
  // sheet beyond it is refused, since a few megabytes of sheet can claim
  // gigabytes of planes; sheets are cut from one picture and come nowhere
  // near it.
  static constexpr int64_t kMaxPictureBytes = int64_t{1} << 30;
  // The chunk group of a sheet and its chunks.
  static constexpr uint32_t kGroupTag = 0xFF003C00u;
  static constexpr uint32_t kGridTag = 0xFF003C01u;
  static constexpr uint32_t kIndexTag = 0xFF003C02u;
  static constexpr uint32_t kPreviewTag = 0xFF003C03u;
  static constexpr uint32_t kIdTag = 0xFF003C04u;
  static constexpr uint32_t kImageSizeTag = 0xFF003C05u;
  static constexpr uint32_t kNameTag = 0xFF003C06u;
  static constexpr uint32_t kShadowTag = 0xFF003C07u;
  // The largest side of a built preview.
  static constexpr int kPreviewSide = 400;

  CStickerSheet();
  ~CStickerSheet() override;
  CStickerSheet(const CStickerSheet&) = delete;
  CStickerSheet& operator=(const CStickerSheet&) = delete;

  // Forgets stickers, grid, sizes and preview; id, names, file and the
  // shadow default stay.
  void Clear();
  // Null outside the list.
  CSticker* GetSticker(int index) const;
  int GetStickerCount() const { return stickers.GetCount(); }
  tCPoint GetMaxStickerSize() const { return maxStickerSize; }
  tCPoint GetImageSize() const { return imageSize; }
  tCPoint GetGridSize() const { return gridSize; }
  // For sheet builders: the sheet image's size (each side 0..50000) and
  // grid (each side 1..50).
  void SetImageSize(tCPoint size);
  void SetGridSize(tCPoint grid);
  const uint8_t* GetId() const { return sheetId; }
  // 0 while the id is all zero (never saved).
  int HasId() const;
  void SetId(const uint8_t (&id)[kIdSize]);
  const tCString& GetName() const { return name; }
  const tCString& GetCategoryName() const { return categoryName; }
  const tCString& GetFileTitle() const { return fileTitle; }
  void SetCategoryName(const tChar* text) { categoryName = text ? text : u""; }
  void SetFileTitle(const tChar* text) { fileTitle = text ? text : u""; }
  void SetName(const tCString& text) { name = text; }
  const tCFRef& GetFileRef() const { return fileRef; }
  void SetFileRef(const tCFRef& file) { fileRef = file; }
  CImage* GetPreview() const { return preview; }
  // The sheet owns the image from now on (null for none).
  void TakePreview(CImage* image);
  int IsLoaded() const { return loaded; }
  int GetShadow() const { return shadow; }
  void SetShadow(int on) { shadow = on ? 1 : 0; }

  // The index of the sticker whose centre lies nearest the point (fractions
  // of the sheet image); the lowest index on ties; -1 without stickers.
  int FindNearestSticker(tCPointF point) const;
  // The sticker nearest a pixel of the sheet image.
  int StickerAtPixel(tCPoint pixel) const;
  // Grows the list to hold the index (new slots empty), makes the sticker
  // when its slot is empty and hands it the image (CSticker::SetPlane). 5
  // when the list or the sticker cannot be made, 6 for a negative index.
  int SetStickerPlane(int stickerIndex, int planeIndex, CImageBase* image);

  // The sheet's group, with or without the signature in front; the first
  // failing write's result.
  int Write(tCStream* stream, int withSignature);
  // Reads a whole sheet; nothing when already loaded. See the file notes.
  int Read(tCStream* stream);
  // Reads the stickers from the sheet's file unless already loaded.
  int EnsureLoaded();
  // A loaded copy through a memory stream; null on any failure.
  CStickerSheet* Clone();

  // The picture of the whole sheet, at most 400 a side: 0, or 5.
  int BuildPreview();
  // Builds the pyramids of every sticker that has none yet, the stickers
  // spread over the job group; returns when all are built. Always 0.
  int BuildPyramids();
  // The preview (stickerIndex -1), the first sticker (-2) or one sticker,
  // fitted and centred into the target; rendered stickers as placed, else
  // their colour plane. 6 for a target without pixels.
  int DrawThumbnail(CImageBase* target, int stickerIndex, int rendered);
  // A one-sticker sheet of the image, which becomes plane 4 of sticker 0;
  // the sheet takes the image only when 0 is returned.
  int MakeFromImage(CImageBase* image);

 private:
  // One chunk of the group, the walk at its payload; its failure does not
  // end the walk.
  int ReadChunk(tCChunkWalker& walk);
  int ReadStickerRecord(tCChunkWalker& walk);
  // Derives the image size and the unset centres from the grid.
  void PlaceFromGrid();
  void UpdateMaxStickerSize();
  // The sticker of the slot, made when the slot is empty (the list grown to
  // hold it); null when memory runs out.
  CSticker* EnsureSticker(int index);

  tCArray<CSticker*> stickers;
  uint8_t sheetId[kIdSize] = {};
  tCPoint imageSize;
  tCString categoryName;
  tCString name;
  tCString fileTitle;
  tCFRef fileRef;
  CImage* preview = nullptr;
  int loaded = 0;
  tCPoint maxStickerSize;
  int readStickerIndex = -1;
  // What the pictures still read may decode to; below zero once one was
  // refused for it.
  int64_t readPictureBytesLeft = kMaxPictureBytes;
  tCPoint gridSize{-1, -1};
  int shadow = 1;
};
