#pragma once
#include <cstdint>

#include "tools/DryStick.h"
#include "tools/base/ToolBase.h"

// The chalk: a dry stick that lays the paint colour straight onto the raised
// parts of the paper grain, more fully as pressure grows, with a sparkle in
// the shine and the metallic byte of each cell, and rubs down the height of
// paint it passes over. It carries no paint of its own and has no settings
// beside the base's weight and size.
class CChalkNew : public CToolBase {
 public:
  static constexpr int kToolId = tool_id::kChalk;

  CChalkNew();
  ~CChalkNew() override;

  float GetNibSize(float pressure) override;
  // The stick carries no paint: at pen-down it only takes the paint colour
  // and metallic amount for the stroke, so that the fill bands read them
  // here rather than from the paint source cell by cell.
  void BuildNibProfile() override;
  int RebuildTables() override;
  float GetMinNibSize() override { return dry_stick::kMinNibSize; }
  float GetMaxNibSize() override { return dry_stick::kMaxNibSize; }
  float GetDabSpacing(float nibSize) override { return dry_stick::DabSpacing(nibSize); }
  float GetEndCapLength() override { return dry_stick::kCapLength; }
  float GetStartCapLength() override { return dry_stick::kCapLength; }
  int ComputeDab(CPaintCell* cell, int grain, const float alongAcross[2], float nibWidth,
                 int coverage) override;
  void ComputeDabRun(const SDabRun& run) override;
  ToolPropertyTable PropertyTable() const override;

  // How a run is laid: cell by cell (the reference), or eight cells at a
  // time with AVX2, which gives the same cells.
  enum class EDabRunForm { kCellByCell, kAvx2 };

  // The cell's uniform 16-bit sparkle value: a hash of the stroke's seed
  // word, the step count and the cell's place in the piece, so that bands on
  // several threads draw nothing from a shared generator and a replayed
  // stroke repeats its sparkle.
  static uint32_t Sparkle(uint32_t seed, int steps, const float alongAcross[2]);
  // One word stirred into the sparkle's hash.
  static uint32_t StirSparkle(uint32_t hash, uint32_t word) {
    // The finishing steps of a 32-bit mixing hash, so that neighbouring
    // cells and steps give unrelated values.
    hash ^= word;
    hash ^= hash >> 16;
    hash *= 0x7FEB352Du;
    hash ^= hash >> 15;
    hash *= 0x846CA68Bu;
    hash ^= hash >> 16;
    return hash;
  }

 protected:
  // ComputeDabRun in the given form; the AVX2 one only where the processor
  // has it.
  void LayDabRun(const SDabRun& run, EDabRunForm form);

 private:
  struct SPiece;
  SPiece PieceOf() const;
  void PaintCell(const SPiece& piece, CPaintCell* cell, int grain, const float alongAcross[2],
                 float nibWidth, int coverage);
  // What a cell is given once its laid alpha and rubbed share are found.
  void LayCell(const SPiece& piece, CPaintCell* cell, const float alongAcross[2], int s2,
               float rub);
  // The colour laid by the alpha s2 with its sparkle's shine and metallic.
  static void Lay(const SPiece& piece, CPaintCell* cell, int s2, uint32_t shine, uint32_t metallic);
  // The height rubbed down by its share.
  static void Rub(CPaintCell* cell, float rub);

  PixelARGB strokeColour = 0;
  float strokeMetallic = 0.0f;
};
