#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "framework/base/JobGroup.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "tests/tools/base/StrokeTesting.h"
#include "tools/base/StrokeGeometry.h"

// A canvas of any size that keeps the dirty spans, rows and columns the
// fills widen, as the painting canvas does.
class CCellCanvas : public CRecordingCanvas {
 public:
  CCellCanvas(int width, int height)
      : width(width), height(height), first(height, INT_MAX), last(height, -1) {}

  int GetWidth() const override { return width; }
  int GetHeight() const override { return height; }
  int* GetRowSpanFirst() override { return first.data(); }
  int* GetRowSpanLast() override { return last.data(); }
  void AddDirtyRows(int top, int bottom) override {
    rowFirst = std::min(rowFirst, top);
    rowLast = std::max(rowLast, bottom);
  }
  void AddDirtyColumns(int x0, int x1) override {
    columnFirst = std::min(columnFirst, std::max(x0, 0));
    columnLast = std::max(columnLast, std::min(x1, width - 1));
  }
  PixelARGB GetPaperColour() const override { return paper; }

  // The cell lies inside the dirty spans and rows.
  bool IsDirty(int x, int y) const {
    return y >= rowFirst && y <= rowLast && x >= first[y] && x <= last[y] && x >= columnFirst &&
           x <= columnLast;
  }
  // The cell lies inside a rectangle handed for undo.
  bool IsSavedForUndo(int x, int y) const {
    return std::any_of(undoAreas.begin(), undoAreas.end(), [&](const tCRect& r) {
      return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    });
  }

  int width, height;
  std::vector<int> first, last;
  int rowFirst = INT_MAX, rowLast = -1;
  int columnFirst = INT_MAX, columnLast = -1;
  PixelARGB paper = 0xFFFFFFFFu;
};

// The paint cells, the paper grain and the target of one stroke.
struct SPaintBed {
  SPaintBed(int width, int height, int grainSize = 8)
      : cells(width, height), grainImage(grainSize, grainSize), grainNav(&grainImage) {
    target.paintCells = &cells;
    target.grain = &grainNav;
  }

  // Every grain pixel alternates between black and white.
  void Checkerboard(int strength) {
    for (int y = 0; y < grainNav.GetHeight(); ++y) {
      for (int x = 0; x < grainNav.GetWidth(); ++x) grainNav.GetRow(y)[x] = ((x + y) & 1) ? 255 : 0;
    }
    target.grainStrength = strength;
  }
  // A grain rising evenly along the diagonal: the probe's running range
  // follows it by steps instead of reaching its ends at once.
  void Slope(int strength) {
    const int span = grainNav.GetWidth() + grainNav.GetHeight() - 2;
    for (int y = 0; y < grainNav.GetHeight(); ++y) {
      for (int x = 0; x < grainNav.GetWidth(); ++x) {
        grainNav.GetRow(y)[x] = static_cast<uint8_t>((x + y) * 255 / span);
      }
    }
    target.grainStrength = strength;
  }
  void FillGrain(uint8_t value, int strength) {
    grainNav.Fill(value);
    target.grainStrength = strength;
  }

  CPaintCell Cell(int x, int y) {
    CPaintCellMap::CPaintCellTile* tile = cells.GetTile(cells.GetTileIndex(x, y), 1);
    if (!tile || !tile->GetCells()) return CPaintCell{};
    return tile->GetCells()[((y & 127) << 7) | (x & 127)];
  }
  void SetCell(int x, int y, const CPaintCell& value) {
    CPaintCellMap::CPaintCellTile* tile = cells.GetTile(cells.GetTileIndex(x, y), 0);
    tile->GetCells()[((y & 127) << 7) | (x & 127)] = value;
  }
  // Every cell of the map, row by row.
  std::vector<uint64_t> Snapshot() {
    const tCRect b = cells.GetBounds();
    std::vector<uint64_t> all;
    for (int y = 0; y < b.bottom; ++y) {
      for (int x = 0; x < b.right; ++x) {
        const CPaintCell c = Cell(x, y);
        all.push_back(uint64_t{c.colour} | (uint64_t{c.GetSecondWord()} << 32));
      }
    }
    return all;
  }

  CPaintCellMap cells;
  CImage8 grainImage;
  CImNav8 grainNav;
  SStrokeTarget target;
};

// The job group's settings for the length of one test.
class CJobSettings {
 public:
  CJobSettings(int multithreading, int processors)
      : m_multithreading(MultithreadingEnabled.load()), m_processors(ProcessorCount.load()) {
    MultithreadingEnabled = multithreading;
    ProcessorCount = processors;
  }
  ~CJobSettings() {
    MultithreadingEnabled = m_multithreading;
    ProcessorCount = m_processors;
  }

 private:
  int m_multithreading;
  int m_processors;
};
