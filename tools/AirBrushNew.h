#pragma once
#include <vector>

#include "framework/base/Array.h"
#include "framework/imaging/Image.h"
#include "tools/base/ToolBase.h"

class CImNav16;

// The airbrush. Every step of a stroke sprays around the pen point: a fine
// mist whose density falls off over an ellipse that the pen's tilt (or the
// simulated tilt) stretches and skews, laid in row bands on the job group,
// and larger droplets, each a random one of eight droplet shapes turned at
// random. Both add 16-bit coverage to the transit tiles, which the base
// lays as paint of the current colour at pen-up. Spatter mixes mist and
// droplets; hardness sharpens both; the nib fades along the stroke when a
// fade length is set.
class CAirBrushNew : public CToolBase {
 public:
  static constexpr int kToolId = tool_id::kAirbrush;
  static constexpr int kTiltId = static_cast<int>(0xB2D05E39u);
  static constexpr int kFadeLengthId = static_cast<int>(0xB2D05E3Au);
  static constexpr int kBuildUpId = static_cast<int>(0xB2D05E3Bu);
  static constexpr int kBlendModeId = static_cast<int>(0xB2D05E47u);
  static constexpr int kSpatterId = static_cast<int>(0xB2D05E5Du);
  static constexpr int kOpacityId = static_cast<int>(0xB2D05E65u);
  static constexpr int kHardnessId = static_cast<int>(0xB2D05E6Fu);
  static constexpr int kMistEntries = 40000;
  static constexpr int kProfileEntries = 200;
  static constexpr int kDroplets = 8;
  static constexpr int kDropletSide = 18;

  // One band of the mist of a step, as a job receives it.
  struct SMistJob {
    const SStrokeTarget* target;
    tCRect rect;
    int firstRow;
    int endRow;
    float half;
    float sine;
    float cosine;
    float altitude;
    float amount;
  };

  CAirBrushNew();
  ~CAirBrushNew() override;

  int ResetToDefaults() override;
  float GetNibSize(float pressure) override;
  bool GetNibOutline(float sizeFactor, SNibOutline* outline) override {
    return RoundNibOutline(sizeFactor, outline);
  }
  void BuildNibProfile() override {}
  // Tilt, fade length, build-up off; blend mode and opacity, then hardness
  // and spatter, while the block lasts.
  int WriteSettings(tCStream* stream) override;
  int ReadSettings(tCStream* stream, int length) override;
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 1.0f; }
  float GetMaxNibSize() override { return 150.0f; }
  float GetDabSpacing(float nibSize) override;
  int UsesCurveStepping() override { return 1; }
  int SuppressesTimedSteps() override { return buildUpOff; }
  int FlowsAtRest() const override { return !buildUpOff; }
  int BeginStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int ContinueStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int EndStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int ComputeDab(CPaintCell*, int, const float[2], float, int) override { return 0; }
  ToolPropertyTable PropertyTable() const override;

  // Rebuilds what a changed hardness or spatter needs.
  void RebuildSprayTables();
  // 0, the image's sizing failure, or 5 for an image without pixels.
  int BuildDroplets();
  // The mist over rows firstRow..endRow - 1 of rect, relative to its top.
  void SprayMistBand(const SStrokeTarget& target, const tCRect& rect, int firstRow, int endRow,
                     float half, float sine, float cosine, float altitude, float amount);
  void SprayDroplets(const SStrokeTarget& target, const tCRect& rect, float half, float sine,
                     float cosine, float altitude, float amount);

  // Droplets of radius max(1, h / 30) tried per step: as many as fit the
  // nib's disc by area.
  static float DropletRadius(float half) { return half / 30.0f > 1.0f ? half / 30.0f : 1.0f; }
  static int DropletAttempts(float half);

  float GetMist(int index) const { return mistTable[index]; }
  float GetDropletProfile(int index) const { return dropletProfile[index]; }
  CImage16& GetDroplet(int index) { return droplets[index]; }
  float GetLastNibSize() const { return lastNibSize; }

 private:
  static int MistJob(intptr_t tool, intptr_t job);
  int SprayMist(const SStrokeTarget& target, const tCRect& rect, const SMistJob& shape);
  // Builds the amounts of an upright pen's mist once the sprays of an
  // unchanging amount have covered as many cells as the table has entries,
  // so that building them costs a small part of what they save: a stroke
  // whose amount holds steady then reads them as words instead of working
  // them out cell by cell.
  void PrepareMistWords(const SStrokeTarget& target, const tCRect& rect, float altitude,
                        float amount);
  // The words for this amount, or null.
  const uint16_t* MistWordsFor(float amount) const;

  float fadeLength = 0.0f;
  float tilt = 0.0f;
  int buildUpOff = 0;
  float hardness = 0.0f;
  float spatter = 0.0f;
  float lastNibSize = 0.0f;
  tCPointF previousPosition;
  tCArray<SMistJob> mistJobs;
  // Both mist tables end in one more entry of 0, which the eight-cell
  // forms give the cells beyond the footprint.
  std::vector<float> mistTable;
  // The mist table shaped by the hardness, what an upright pen sprays.
  std::vector<float> hardenedMist;
  // The amounts for wordsAmount, each entry of the hardened table's,
  // while wordsReady.
  std::vector<uint16_t> mistWords;
  float wordsAmount = 0.0f;
  int wordsReady = 0;
  // The words were built for wordsAmount and these tables, or found not to
  // fit: either way not worth building again.
  int wordsTried = 0;
  // The amount of the sprays since it last changed, none before the first,
  // and the cells of their rectangles.
  float steadyAmount = -1.0f;
  long long steadyCells = 0;
  std::vector<float> dropletProfile;
  CImage16 droplets[kDroplets];
  // What the tables were last built for; none before the first build.
  int tablesBuilt = 0;
  float builtHardness = 0.0f;
  float builtSpatter = 0.0f;
};
