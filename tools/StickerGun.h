#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/app/Timer.h"
#include "framework/base/WideString.h"
#include "paint/ToolIds.h"
#include "tools/base/ToolBase.h"

class CImage8;
class CLayer;
class CStickerSheet;
struct SStickerParams;
struct SSprayShadowSettings;

// The sticker spray. Along a stroke it places stickers of one sheet on the
// current sticker layer; each placement's ten parameters (which sticker,
// scale, turn, colour shifts, opacity, scatter and an offset into the
// sheet) are weighted sums of fourteen inputs (a constant, a random draw,
// a sequence over the stroke's placements, the colour, the pen and the
// place on the canvas). A sticker comes once the pen has travelled far
// enough, or, while the pen rests, once enough time has passed.
class CStickerGun : public CToolBase {
 public:
  static constexpr int kToolId = tool_id::kStickerSpray;
  static constexpr int kParameterCount = 10;
  static constexpr int kInputCount = 14;

  enum SprayParameter : int {
    stickerRow = 0,
    stickerColumn,
    stickerScale,
    stickerRotation,
    stickerHue,
    stickerLightness,
    stickerSaturation,
    stickerOpacity,
    stickerScatter,
    stickerOffset,
  };
  enum SprayInput : int {
    inputConstant = 0,
    inputRandom,
    inputSequence,
    inputHue,
    inputLightness,
    inputSaturation,
    inputAlpha,
    inputPressure,
    inputTilt,
    inputAngle,
    inputDirection,
    inputCanvasX,
    inputCanvasY,
    inputCanvasRadius,
  };

  // Property ids.
  static constexpr int kSheetId = static_cast<int>(3000000137u);
  static constexpr int kSelectedParameterId = static_cast<int>(3000000138u);
  static constexpr int kSelectedInputId = static_cast<int>(3000000139u);
  static constexpr int kVariationId = static_cast<int>(3000000140u);
  static constexpr int kDensityId = static_cast<int>(3000000141u);
  static constexpr int kTimedStepsId = static_cast<int>(3000000142u);
  static constexpr int kShadowId = static_cast<int>(3000000143u);
  static constexpr int kPaintIntoLayerId = static_cast<int>(3000000144u);

  // Settings record chunks.
  enum : uint32_t {
    kChunkSheetId = 0xFF003D01u,
    kChunkParameterCount = 0xFF003D02u,
    kChunkInputCount = 0xFF003D03u,
    kChunkCoefficients = 0xFF003D40u,
    kTagParameter = 0xFF003D41u,
    kTagInput = 0xFF003D81u,
    kChunkDensity = 0xFF003DC1u,
    kChunkDistanceOnly = 0xFF003DC2u,
    kChunkShadowEnabled = 0xFF003DC3u,
    kChunkPaintIntoLayer = 0xFF003DC4u,
    kChunkShadowOffset = 0xFF003DC5u,
    kChunkShadowColour = 0xFF003DC6u,
    kChunkShadowOpacity = 0xFF003DC7u,
    kChunkShadowBlur = 0xFF003DC8u,
    kChunkSingleStickerName = 0xFF003DC9u,
    kChunkSingleSticker = 0xFF003DCAu,
  };
  // The largest side of a single sticker a settings record carries.
  static constexpr int kLargestSingleSticker = 10000;
  // Messages the tool answers.
  static constexpr uint32_t kMessageLibraryChanged = 0xFF0010DCu;
  static constexpr uint32_t kMessageApplyPreset = 0xFF0010E4u;
  // One cell of the variation matrix, read (the value filled in) or set.
  static constexpr uint32_t kMessageVariation = 0xFF0010EBu;
  struct SVariationCell {
    int32_t row;
    int32_t column;
    float value;
    // 1 on a single change and on the last message of a batch.
    int32_t last;
  };
  static constexpr uint32_t kMessageSettingsChanged = 0xFF001045u;

  CStickerGun();
  ~CStickerGun() override;

  // kind 0 the defaults, 1 a brush tip; other kinds only clear the weights.
  int ApplyPreset(int kind);
  int ResetToDefaults() override { return ApplyPreset(0); }
  float GetNibSize(float pressure) override;
  void BuildNibProfile() override {}
  int OnToolMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  // The drop shadow asked for (set 0) or set (1), as the shadow editor
  // edits it: 0; 6 without a record.
  int ExchangeShadow(SSprayShadowSettings* shadow, int set);
  // A cell of the matrix asked for (set 0) or set (1): 0; 6 without a
  // record or for a cell outside the matrix.
  int ExchangeVariation(SVariationCell* cell, int set);
  int WriteSettings(tCStream* stream) override;
  int ReadSettings(tCStream* stream, int length) override;
  int RebuildTables() override { return RefreshSheetList(); }
  float GetMinNibSize() override { return 4.0f; }
  float GetMaxNibSize() override { return 200.0f; }
  float GetDabSpacing(float nibSize) override;
  // With timed steps on, the stroke loop hands resting pen points on.
  int FlowsAtRest() const override { return stepByDistanceOnly ? 0 : 1; }
  int BeginStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int ContinueStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int EndStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int ComputeDab(CPaintCell*, int, const float[2], float, int) override { return 0; }
  int ListProperties(tCArray<CToolProperty*>* list) override;
  int SetProperty(int id, float value) override;
  float GetProperty(int id) override;

  // One step of the stroke: 2 after a step, 0 without stickers to spray,
  // 6 when the first step finds no sheet, else a placement's failure.
  int SprayStep(const SStrokeTarget& target, tCRect* dirty);
  // The sheet looked up again by id, the first library sheet when it is
  // gone: the current sheet never stays one that a reload deleted.
  int RefreshSheetList();
  int ReadSettingsChunk(tCStream* stream, uint32_t tag, int64_t length);

  void SetVariation(float value, int parameter, int input);
  float GetVariation(int parameter, int input) const;

  // The three evaluations of a parameter row; n is the stroke's count of
  // earlier placements, r the step's random draw for input 1.
  float EvaluateSigned(int parameter, const float inputs[kInputCount], int n, float r) const;
  float EvaluateUnit(int parameter, const float inputs[kInputCount], int n, float r, bool wrap,
                     bool lift) const;
  int EvaluateIndex(int parameter, const float inputs[kInputCount], int n, float r, int maximum,
                    bool grid) const;
  // Milliseconds a resting pen waits between stickers at a density.
  static uint32_t RestingWait(float density);

  // Makes a copy of the 8-bit coverage the spray's single sticker, named
  // by the name; it travels in the tool's settings (and so in its presets).
  // 0, 6 for an image without pixels, 5 out of memory.
  int LoadStickerFromImage(CImage8* image, const tCString& name);
  const CImage8* GetSingleSticker() const { return singleSticker.get(); }
  // The sheet of one sticker the stroke sprays while the tool has a single
  // sticker: made once per single sticker; null without one or out of
  // memory.
  CStickerSheet* SingleStickerSheet();
  const tCString& GetSingleStickerName() const { return singleStickerName; }

  CStickerSheet* GetCurrentSheet() const { return currentSheet; }
  const uint8_t* GetSheetId() const { return sheetId; }
  float GetDensity() const { return density; }
  int GetStepByDistanceOnly() const { return stepByDistanceOnly; }
  tCPoint GetShadowOffset() const { return shadowOffset; }
  uint32_t GetShadowColour() const { return shadowColour; }

 protected:
  // The clock of timed placement; tests replace it.
  virtual uint32_t NowMilliseconds() const;

 private:
  // The sheet of the id, else the first of the library when fallBack.
  CStickerSheet* LookUpSheet(const uint8_t* id, int index) const;
  void UseSheet(CStickerSheet* sheet);
  int WriteSingleSticker(tCStream* stream);
  // 16 for sides out of range or a length that does not match them.
  int ReadSingleSticker(tCStream* stream, int64_t length);
  int ChooseSticker(const float inputs[kInputCount], int n, float rRow, float rColumn,
                    float rOffset) const;
  int Place(const SStrokeTarget& target, const SStickerParams& params, tCRect* dirty);
  // The sticker rendered alone into the paint layer's cells.
  int PaintIntoLayer(CLayer& layer, const SStickerParams& params, tCRect* dirty);

  uint8_t sheetId[16] = {};
  CStickerSheet* currentSheet = nullptr;
  float coefficients[kParameterCount][kInputCount] = {};
  float density = 0.5f;
  int stepByDistanceOnly = 0;
  int paintIntoLayer = 0;
  int shadowEnabled = 1;
  tCPoint shadowOffset{2, 2};
  uint32_t shadowColour = 0xFF000000u;
  float shadowOpacity = 0.625f;
  float shadowBlur = 4.0f;
  int selectedParameter = 0;
  int selectedInput = 0;
  float distanceSinceSticker = 0.0f;
  float requiredDistance = 0.0f;
  uint32_t lastPlacement = 0;
  int placements = 0;
  int firstPass = 1;
  tCPointF previousPoint;
  int readParameterCount = 0;
  int readCoefficientCount = 0;
  void ForgetMadeSheets();

  std::unique_ptr<CImage8> singleSticker;
  tCString singleStickerName;
  // The sheet of the current single sticker, one of those made.
  CStickerSheet* singleSheet = nullptr;
  std::vector<std::unique_ptr<CStickerSheet>> madeSheets;
};
