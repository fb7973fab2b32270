#pragma once
#include <cstdint>

#include "framework/imaging/SineTable.h"
#include "tools/base/DabRun.h"
#include "tools/base/StrokeInputState.h"

// The paint tube's wrinkles (CTubeNew::WrinkleOf) and a body piece's cell
// terms (CTubeNew::CellTerms) for eight cells of a run at once. The AVX2 form takes every float
// step in its order, without contraction, and the noise with the same integer steps, so that each
// lane gives the single call's wrinkle; the sine is the library's float, by the library's own
// steps where they hold, else found in double precision where that settles it and asked of the
// library elsewhere (see ETubeLibraryForm), and so are the caps' exponentials. It is called only
// where the processor has AVX2.

inline constexpr int kTubeLanes = 8;
// The wrinkles are taken up to two eights at a time.
inline constexpr int kTubeWrinkleLanes = 2 * kTubeLanes;

// What the wrinkles of one piece share, read once from the tool.
struct STubeWrinkleTerms {
  uint32_t seed;       // the noise seed's first word
  float midStep;       // the piece's length, over which along runs 0..1
  float strokeLength;  // the stroke's length before the piece
  float size;          // the size setting, at most 1
  float oldPressure;   // the pressure at the piece's start
  float newPressure;   // and at its end
  // The sine table, asked for once a run rather than in each group's steps.
  const SSineCosine* sineTable;
};

// The most sixteens, and eights, of cells a run holds.
inline constexpr int kTubeWrinkleGroups =
    (SDabRun::kCapacity + kTubeWrinkleLanes - 1) / kTubeWrinkleLanes;
inline constexpr int kTubeCellGroups = (SDabRun::kCapacity + kTubeLanes - 1) / kTubeLanes;

// The lift and the squeeze of the run's cells into lifts and squeezes,
// sixteen at a time, the eights begun written whole; but for the sixteens
// where a noise place lies beyond what the lanes round, which are left as
// they were for the single calls: the first cells of those go to left,
// their number is returned.
int TubeRunWrinklesAvx2(const STubeWrinkleTerms& terms, const SDabRun& run,
                        float lifts[SDabRun::kCapacity], float squeezes[SDabRun::kCapacity],
                        int left[kTubeWrinkleGroups]);

// How a cap shapes the amount and the paint: a fading one by a bell across
// and one along, in at a stroke's start and after a jump, out before a
// jump; a ribbon's round end by its noisy radius.
enum class ETubeCap { kNone, kFadingIn, kFadingOut, kRoundEnd };

// What a body piece's or a cap's cells share, read once from the tool.
struct STubeBodyTerms {
  const SNibProfileSample* profile;
  // Samples per pixel up to which a cell reads a point of the profile.
  float pointLimit;
  int reversed;
  uint32_t alpha;  // of the paint colour
  int paint;       // the depth a ribbon lays before its wrinkles
  float oldPressure, newPressure;
  int oldMin, newMin, oldMax, newMax;
  ETubeCap cap;          // kNone for a body piece
  uint32_t seed;         // the noise seed's first word, for a round end
  uint32_t noiseOffset;  // where a round end's noise lies, by the stroke count
};

// CTubeNew::STubeCellTerms of eight cells, lane by lane.
struct alignas(32) STubeCellLanes {
  float press[kTubeLanes];  // a cap's; 0 for a body piece
  float crossSection[kTubeLanes];
  int32_t k[kTubeLanes];
  int32_t paint[kTubeLanes];
  int32_t laid[kTubeLanes];
  int32_t lowGrain[kTubeLanes];
  int32_t highGrain[kTubeLanes];
};

// What the paint lays on bare cells alike.
struct STubeFreshTerms {
  uint32_t rgb;       // of the paint colour
  uint32_t metallic;  // 0..255
};

// How far the lanes took eight cells of a run.
enum class ETubeCellsLaid { kNothing, kTerms, kPainted };

// The eights of a run's cells the lanes left to the caller, in the run's
// order: each one's first cell, how far the lanes took it and, for
// kTerms, its cells' terms.
struct STubeCellsLeft {
  int count = 0;
  int from[kTubeCellGroups];
  ETubeCellsLaid laid[kTubeCellGroups];
  STubeCellLanes terms[kTubeCellGroups];
};

// The run's cells of a body piece or a cap but a dot's, eight at a time,
// given their wrinkles; each eight:
// - kNothing, with nothing written, where its cells read the profile in
//   both ways (a point, an average) or a value rounds beyond the lanes'
//   range;
// - else its terms, and kPainted where every one of its cells held
//   neither depth nor colour (its alpha 0) and no paint is thin: the cells
//   are then painted as CTubeNew::PaintCell paints them;
// - kTerms elsewhere, the cells left as they were.
// The eights not painted go to *left. Each cell is painted on its own, so
// the order in which the caller paints those does not matter.
void TubeRunCellsAvx2(const STubeBodyTerms& body, const STubeFreshTerms& fresh,
                      const SDabRun& run, const float lifts[SDabRun::kCapacity],
                      const float squeezes[SDabRun::kCapacity], STubeCellsLeft* left);

// How the wrinkles' sines and the caps' exponentials are found in lanes:
// by the library's own steps, where TubeLibraryStepsHold holds, or in
// double precision, settling the library's float where that can and asking
// the library elsewhere.
enum class ETubeLibraryForm { kLibrarySteps, kSettled };
// Whether the processor and the library take the library's steps here; the
// lanes then take their sines and exponentials so.
bool TubeLibraryStepsHold();
// The form the lanes take here.
inline ETubeLibraryForm TubeLibraryForm() {
  return TubeLibraryStepsHold() ? ETubeLibraryForm::kLibrarySteps : ETubeLibraryForm::kSettled;
}
// std::fabs(std::sin(place)) of eight places in the given form, as the
// wrinkles take them.
void TubeAbsSinesAvx2(const float places[kTubeLanes], float sines[kTubeLanes],
                      ETubeLibraryForm form);

// std::exp(x) of eight x in the given form, as the fading caps' bells take
// them.
void TubeExpsAvx2(const float x[kTubeLanes], float exps[kTubeLanes], ETubeLibraryForm form);
