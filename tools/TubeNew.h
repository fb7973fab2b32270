#pragma once
#include "tools/base/ToolBase.h"

// The paint tube: paint squeezed straight from a tube onto the canvas as a
// thick ribbon. Each cell is first pressed into the paint already there,
// then built up with a rounded cross-section that wrinkles along the
// stroke, kept to the paper grain, and coloured with the current paint. A
// tap that never moves leaves a round blob with a noisy outline. The tube
// has no settings of its own, only the base's weight and size.
//
// It keeps the base's stroke steps; ComputeDab runs on several fill jobs at
// once and only reads the tool.
class CTubeNew : public CToolBase {
 public:
  CTubeNew();
  ~CTubeNew() override;

  float GetNibSize(float pressure) override;
  int RebuildTables() override;
  float GetMinNibSize() override { return 4.0f; }
  float GetMaxNibSize() override { return 75.0f; }
  float GetDabSpacing(float nibSize) override { return nibSize / 8.0f + 1.6f; }
  int ComputeDab(CPaintCell* cell, int grain, const float alongAcross[2], float nibWidth,
                 int coverage) override;
  // The cells of a run share the piece's paint colour and amount.
  void ComputeDabRun(const SDabRun& run) override;
  ToolPropertyTable PropertyTable() const override;

  // The raised cosine across the nib, 0 at both ends and 1 in the middle.
  float GetTubeTable(int index) const { return tubeTable[index]; }
  // The depth of paint a ribbon lays before its wrinkles.
  int GetPaintAmount() const;

  // How a run's wrinkles are taken: cell by cell (the reference), or eight
  // cells at a time with AVX2, which gives the same cells.
  enum class EDabRunForm { kCellByCell, kAvx2 };

 protected:
  // ComputeDabRun in the given form; the AVX2 one only where the processor
  // has it.
  void LayDabRun(const SDabRun& run, EDabRunForm form);

 private:
  // What every cell of a piece lays alike.
  struct STubePiece {
    PixelARGB paintColour = 0;
    uint32_t metallic = 0;
    int paint = 0;  // the depth a ribbon lays before its wrinkles
  };
  STubePiece PieceOf();
  // The ribbon's wrinkles along the stroke at one cell, before the paint
  // they raise is known: the ripple's lift and, where the pen presses past
  // half, the squeeze that scales with the paint.
  struct SWrinkle {
    float lift = 0.0f;
    float squeeze = 0.0f;
  };
  SWrinkle WrinkleOf(float along, float across, float nibWidth, float pressure) const;
  // The paint to lay there.
  static int Wrinkled(int paint, const SWrinkle& wrinkle, float pressure);
  float PressureAt(float along) const;
  // What a cell lays that does not hang on the paint already there.
  struct STubeCellTerms {
    float press = 0.0f;         // a cap's, 0..1 of the old depth pressed away
    float crossSection = 0.0f;  // the profile's, by which a body piece presses
    int k = 0;                  // the strength of the new paint
    int paint = 0;              // the depth to lay, wrinkled
    int laid = 0;               // the level the new paint reaches above the wet
    int lowGrain = 0, highGrain = 0;
    bool wets = false;  // the cell turns wet
  };
  // Both inlined into the run's loop, where the processor overlaps
  // neighbouring cells' steps.
  [[gnu::always_inline]] STubeCellTerms CellTerms(const STubePiece& piece, const SWrinkle& wrinkle,
                                                  const float alongAcross[2], float nibWidth,
                                                  int coverage) const;
  [[gnu::always_inline]] void PaintCell(const STubePiece& piece, const STubeCellTerms& terms,
                                        CPaintCell* cell, int grain, float across, float nibWidth,
                                        int coverage);
  // The press into the old paint, 0..1 of its depth, for a piece that is
  // not a body piece; it may change the amount and the paint to lay.
  float CapPress(float along, float across, float nibWidth, float pressure, float* amount,
                 int* paint) const;

  float tubeTable[SStrokeInputState::kPaintSamples] = {};
};
