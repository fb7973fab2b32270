#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/LayerBase.h"
#include "tests/tools/base/FillTesting.h"

// A running 64-bit FNV-1a hash of words, a byte at a time: what the cell
// hash tests keep of a stroke's cells to compare them with the hashes the
// earlier code gave.
struct CFnv {
  uint64_t value = 14695981039346656037ull;
  void Add(uint64_t word) {
    for (int i = 0; i < 8; ++i) {
      value = (value ^ ((word >> (8 * i)) & 0xFFu)) * 1099511628211ull;
    }
  }
  void Add(const std::vector<uint64_t>& words) {
    for (uint64_t word : words) Add(word);
  }
};

// Seeded paint, partly translucent and partly bare, over the left half of a
// bed side cells square, deep opaque paint near the depth ceiling below it,
// bare paper elsewhere.
inline void LaySeededUnderPaint(SPaintBed& bed, std::mt19937& seed, int side) {
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      if (x < 150 && y < 200) {
        const uint32_t colour = (seed() & 0xFFu) << 24 | (seed() & 0xFFFFFFu);
        const auto depth = static_cast<uint16_t>(seed() & 0x3FFFu);
        const auto wetShine = static_cast<uint8_t>(seed());
        bed.SetCell(x, y,
                    CPaintCell{colour, depth, wetShine, static_cast<uint8_t>(seed() & 0x3Fu)});
      } else if (y >= 200 && x < 220) {
        bed.SetCell(x, y, CPaintCell{0xFF3070A0u, static_cast<uint16_t>(64000 + x), 0x40, 0});
      }
    }
  }
}

// Puts the bed under a mask of wholly protected cells by either byte, half
// protected ones and open ones in patches across tile edges, beside the
// backup map that keeps the tiles it partly protects.
inline void PutUnderMask(SPaintBed& bed, SPaintBed& backup, CImNav16& mask) {
  for (int y = 0; y < mask.GetHeight(); ++y) {
    for (int x = 0; x < mask.GetWidth(); ++x) {
      const int patch = (x / 23 + 2 * (y / 31)) % 5;
      mask.GetRow(y)[x] = patch == 0 ? 0x00FFu : patch == 1 ? 0xFF00u : patch == 2 ? 0x6060u : 0;
    }
  }
  bed.target.mask = &mask;
  bed.target.scratchCells = &backup.cells;
}

// Adds what a stroke left: the bed's cells, the backup's where it was
// masked (null: not masked), and every row's dirty span.
inline void AddStrokeResult(CFnv& hash, SPaintBed& bed, SPaintBed* backup,
                            const CCellCanvas& canvas) {
  for (uint64_t word : bed.Snapshot()) hash.Add(word);
  if (backup) {
    for (uint64_t word : backup->Snapshot()) hash.Add(word);
  }
  for (size_t y = 0; y < canvas.first.size(); ++y) {
    hash.Add(static_cast<uint64_t>(static_cast<uint32_t>(canvas.first[y])) << 32 |
             static_cast<uint32_t>(canvas.last[y]));
  }
}

// A painting for a seeded stroke: the bed, with a grain of 64 square, on a
// canvas of tinted paper, under the mask of PutUnderMask beside its backup
// where masked, on a layer that keeps its transparency or not.
struct SHashPainting {
  SHashPainting(int side, bool masked, bool keptAlpha)
      : canvas(side, side), bed(side, side, 64), backup(side, side), maskImage(side, side),
        mask(&maskImage) {
    canvas.paper = 0xFFF0E8D0u;
    if (masked) PutUnderMask(bed, backup, mask);
    layer.SetTransparencyLock(keptAlpha ? 1 : 0);
    bed.target.layer = &layer;
  }

  CCellCanvas canvas;
  SPaintBed bed;
  SPaintBed backup;
  CImage16 maskImage;
  CImNav16 mask;
  CLayerBase layer;
};
