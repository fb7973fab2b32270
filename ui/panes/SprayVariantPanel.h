#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"
#include "tools/StickerGun.h"
#include "ui/kit/Button.h"
#include "ui/manager/Pane.h"

class CImage8;
class CImageBase;
class CTextList;
class CTimeStep;
class CToolBase;
class CWidget;

// The sticker spray's variation matrix as a grid of small round gauges,
// one per pair of a varied property (row) and a source of variation
// (column), with the row and column names in strips beside it, a readout
// that follows the pointer, and menus to type, zero and invert values or
// reset the whole matrix. The matrix is the tool's: every cell is read and
// written with its own message to the backbone. UI thread only.
class CTN3SprayVariantPanel : public CTN3Pane {
 public:
  static constexpr int kPaneId = 122000;
  static constexpr int kCornerButtonId = 122001;
  static constexpr int kNoticeId = 122002;
  static constexpr int kGridHostId = 122010;
  static constexpr int kReadoutHostId = 122011;
  static constexpr int kGridFrameId = 122012;
  static constexpr int kShadingImageId = 122015;
  static constexpr int kGaugeId = 122016;
  static constexpr int kFaceId = 122017;
  static constexpr int kRowStripId = 122020;
  static constexpr int kColumnStripId = 122021;
  static constexpr int kRowEntryId = 122025;
  static constexpr int kRowLabelId = 122026;
  static constexpr int kColumnEntryId = 122028;
  static constexpr int kColumnLabelId = 122029;
  static constexpr int kReadoutId = 122030;
  static constexpr int kCloseButtonId = 119205;
  static constexpr int kFramePartId = 200002;
  static constexpr int kCornerButtonLook = 130050;
  static constexpr int kRowList = 50180;
  static constexpr int kColumnList = 50190;
  static constexpr int kMaxRows = 10;
  static constexpr int kMaxColumns = 14;
  static constexpr int kStickerSprayId = 4920;
  // Menus: one row or column, one gauge, the whole matrix.
  static constexpr int kLineMenu = 112035;
  static constexpr int kGaugeMenu = 112036;
  static constexpr int kMatrixMenu = 112037;
  static constexpr int kTypeEntry = static_cast<int>(0xB2D05F65u);
  static constexpr int kZeroEntry = static_cast<int>(0xB2D05F66u);
  static constexpr int kInvertEntry = static_cast<int>(0xB2D05F67u);
  static constexpr int kTypeGaugeEntry = static_cast<int>(0xB2D05F68u);
  static constexpr int kZeroGaugeEntry = static_cast<int>(0xB2D05F69u);
  static constexpr int kInvertGaugeEntry = static_cast<int>(0xB2D05F6Au);
  static constexpr int kPromptTitle = static_cast<int>(0xB2D05F6Bu);
  static constexpr int kPresetZeroEntry = static_cast<int>(0xB2D05F6Cu);
  static constexpr int kPresetOneEntry = static_cast<int>(0xB2D05F6Du);
  static constexpr int32_t kColumnKey = static_cast<int32_t>(0xB2DFA19Au);
  static constexpr int32_t kRowKey = static_cast<int32_t>(0xB2DFA19Bu);
  static constexpr uint32_t kToggleCommand = 0xB2DFA0A3u;
  static constexpr uint32_t kShowStringPrompt = 0xB2DFA160u;
  // Messages.
  static constexpr uint32_t kMessageVariation = CStickerGun::kMessageVariation;
  static constexpr uint32_t kMessageApplyPreset = 0xFF0010E4u;
  static constexpr uint32_t kMessageMatrixReplaced = 0xFF0010EAu;
  static constexpr uint32_t kQueryToolId = 0xFF000034u;
  static constexpr uint32_t kQueryTool = 0xFF0010E9u;
  static constexpr uint32_t kMessageToolChanged = 0xFF000032u;
  static constexpr uint32_t kMessageToolReset = 0xFF001061u;
  static constexpr uint32_t kMessagePressed = 0xFF001033u;
  static constexpr uint32_t kMessageClicked = 0xFF001034u;
  static constexpr uint32_t kMessageRightClicked = 0xFF001036u;
  static constexpr uint32_t kMessagePromptReply = 0xFF00104Eu;
  static constexpr uint32_t kMessageMenuChoice = 0xFF00110Du;
  // A drag moves the value this much per pixel, once it has gone further
  // than the dead zone from the press.
  static constexpr float kDragStep = 0.01f;
  static constexpr int kDragDeadZone = 3;
  // Gauge colours: filled and rest, for positive and for other values.
  static constexpr uint32_t kPositiveFilled = 0xFFD3FF4Eu;
  static constexpr uint32_t kPositiveRest = 0xFF7F992Fu;
  static constexpr uint32_t kNegativeFilled = 0xFFFF8888u;
  static constexpr uint32_t kNegativeRest = 0xFF9C4848u;
  // Below this a gauge shows no face.
  static constexpr float kSmallestShown = 0.005f;

  using SVariation = CStickerGun::SVariationCell;

  // The gauge of one cell.
  class CPipControl : public CTN2Button {
   public:
    int PaintGauge(float value);
    int HideGauge();
    int TrackDrag(tCPoint press);
    // The colour of the face pixel before shading: the filled colour over
    // the clockwise sector from 12 o'clock whose share of the turn is |v|,
    // the rest colour elsewhere, blended across a thin seam.
    static uint32_t SectorColour(float value, int x, int y, int width, int height);
    // The colour shaded by the shading value, its alpha then pulling it
    // towards the shading.
    static uint32_t Shade(uint32_t colour, int shading);

    int row = -1;
    int column = -1;
  };

  CTN3SprayVariantPanel();
  ~CTN3SprayVariantPanel() override;

  int Build(int64_t, int64_t) override;
  int OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int OnMenuChoice(int menu, int item) override;

  int SetValues(float value, int columnValue, int rowValue);
  int InvertValues(int columnValue, int rowValue);
  int UpdateFromTool(CToolBase* tool, int frame);
  int ShowValue(float value, int row, int column);
  int BuildHeaders();
  int OnButtonClick(CTN2Control* control);
  int ShowGaugeMenu(CTN2Control* control);
  int FindEntryIndex(int listId, int value) const;
  int ShowReadout(int row, int column);
  int DrawLeaderLines(int side, int length);
  int PlaceReadoutLabel(int id, const tCString& text, int dx, int dy);
  int AreLabelsLeft() const { return m_labelsLeft; }

  // The value a typed answer sets: the number read as "C" reads it, cut
  // to a whole number of percent; 0 for text that holds no number; none
  // for a number that is not finite.
  static std::optional<float> PromptValue(const tCString& text);

  // The cell as the tool has it; 0 when no tool answers.
  float QueryValue(int row, int column);
  // 0 when the cell is outside the matrix: nothing is sent then.
  int SendValue(int row, int column, float value, int last);

  CWidget* GetContent() const { return m_content; }
  CWidget* GetGrid() const { return m_grid; }
  CWidget* GetReadout() const { return m_readout; }
  CWidget* FindGauge(int row, int column) const;
  int GetRowCount() const;
  int GetColumnCount() const;

 private:
  struct SCell {
    int row;
    int column;
  };
  std::vector<SCell> SelectedCells(int columnValue, int rowValue) const;
  int BuildGauges();
  int BuildReadout();
  int BuildHeaderStrip(CTextList* list, int listId, CWidget* strip, int vertical,
                       std::vector<std::unique_ptr<CTN2Button>>& controls);
  int ShowMenu(int menu, int columnValue, int rowValue, tCArray<int>* disabled);
  int AskForValue(int columnValue, int rowValue, const tCString& initial);
  int RefreshFromCurrentTool();
  CToolBase* CurrentTool();
  void PlaceGridBesideStrips();
  void SetGridShown(int shown);
  static int OnGridTick(intptr_t data, CWidget* widget);
  // Redraws where the readout was and where it is, and presents: the pane
  // draws its content into an image of its own, which a change of the
  // overlay alone never refreshes.
  void RepaintReadout(const tCRect& was);

  std::unique_ptr<CTN2Button> m_closeButton;
  CWidget* m_grid = nullptr;
  CWidget* m_readout = nullptr;
  CTextList* m_rows = nullptr;
  CTextList* m_columns = nullptr;
  CWidget* m_gridFrame = nullptr;
  std::vector<std::unique_ptr<CTN2Control>> m_controls;
  int m_gaugeWidth = 0;
  int m_gaugeHeight = 0;
  // 1 while the readout's labels are left of its ring.
  int m_labelsLeft = 1;
  std::unique_ptr<CTimeStep> m_fade;
  CWidget* m_rowStrip = nullptr;
  CWidget* m_columnStrip = nullptr;
  std::vector<std::unique_ptr<CTN2Button>> m_rowHeaders;
  std::vector<std::unique_ptr<CTN2Button>> m_columnHeaders;
  int m_promptColumn = -1;
  int m_promptRow = -1;
  CImage8* m_shading = nullptr;
};
