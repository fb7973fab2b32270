#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "content/stickers/Sticker.h"
#include "framework/imaging/ImNavBase.h"
#include "framework/imaging/Image.h"

class CStickerSheet;

// The form in which sheet builders hold a sticker sheet: one whole image
// per sticker plane (planes 0 and 4 in 32 bits, the others in 8) and a grid
// of columns by rows that cuts every image into one sticker per cell; and
// the way back from a sheet to such images. The sticker importer and the
// sticker creator both keep one. UI thread only.
class CStickerPlaneSet {
 public:
  static constexpr int kMaxGrid = 50;

  CStickerPlaneSet() = default;
  ~CStickerPlaneSet() { FreeImages(); }
  CStickerPlaneSet(const CStickerPlaneSet&) = delete;
  CStickerPlaneSet& operator=(const CStickerPlaneSet&) = delete;

  // A grid count as the cutting takes it: below 1 is 1, above 50 is 50.
  static int LimitGrid(int count);
  // 1 for the planes kept in 32 bits.
  static int IsColourPlane(int plane) { return plane % CSticker::kKindsPerGroup == 0; }
  // A new image of the plane's depth, without pixels; null out of memory.
  static CImageBase* NewPlaneImage(int plane);

  void FreeImages();
  // Null for an empty plane or an index outside 0..7.
  CImageBase* GetImage(int plane) const;
  // Deletes the plane's image and keeps the given one (null empties it).
  void SetImage(int plane, CImageBase* image);
  // Hands the plane's image to the caller, the plane left empty.
  CImageBase* TakeImage(int plane);
  int HasAnyImage() const;

  int GetColumns() const { return columns; }
  int GetRows() const { return rows; }
  void SetGrid(int newColumns, int newRows);
  const uint8_t* GetSheetId() const { return sheetId; }

  // The plane whose size cuts every plane: 0 when it has pixels and at
  // least two per column and row, else 4 on the same test; -1 for none.
  int CuttingPlane() const;
  // Fills the empty sheet with one sticker per cell: 0; 2 when no colour
  // plane can be cut (the sheet untouched); the first failure of a cell.
  // Every plane is cut by the cells of the cutting plane; a cell that
  // reaches past a smaller plane takes what lies inside it, and one wholly
  // outside leaves that plane empty for its sticker.
  int BuildSheet(CStickerSheet* sheet) const;
  // Paints every sticker of the sheet back into sheet-sized plane images,
  // replacing the set's images; the grid comes from the sheet (limited as
  // the cutting takes it) and so does the id. Returns the last plane that
  // received an image, -1 for none.
  int ImportSheet(const CStickerSheet& sheet);

 private:
  // One plane's cell of a cut: its image (null when the cell lies outside
  // the plane) or the failure.
  struct SCut {
    std::unique_ptr<CImageBase> image;
    int result = 0;
  };
  struct SCutting {
    const CStickerPlaneSet* set;
    int width;
    int height;
    std::vector<SCut> cuts;
    // Each plane locked once, before the jobs start.
    std::unique_ptr<CImNavBase> sources[CSticker::kPlaneCount]{};
  };
  size_t CutIndex(int column, int row, int plane) const {
    return (static_cast<size_t>(row) * columns + column) * CSticker::kPlaneCount + plane;
  }
  static int CutRowJob(intptr_t cutting, intptr_t row);
  void CutRow(SCutting& cutting, int row) const;
  // 0, with *cut the new image or left null outside the plane; 5 when the
  // plane or the new image cannot be locked or made; 6 for a cell wider or
  // higher than a sticker's plane may be.
  int CutCell(int plane, const CImNavBase* source, tCRect cell, CImageBase** cut) const;
  // The sheet takes the cut as the plane of the cell's sticker.
  void PlaceCut(CStickerSheet* sheet, int plane, CImageBase* image, int column, int row) const;

  CImageBase* planeImages[CSticker::kPlaneCount] = {};
  int columns = 1;
  int rows = 1;
  uint8_t sheetId[16] = {};
};
