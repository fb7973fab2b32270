#pragma once
#include <cstdint>

#include "ui/dialogs/AdjustmentDlgBase.h"
#include "ui/dialogs/BlurAdjustment.h"

// The blur dialog: the current paint layer's rendered look blurred by a
// radius and written back as flat paint. The radius stays between openings.
class CBlurDlg : public CAdjustmentDlgBase {
 public:
  static constexpr int kPaneId = 122120;
  static constexpr int kRadiusSlider = static_cast<int>(0xB2D05F8Cu);
  static constexpr int kPixelSuffix = static_cast<int>(0xB2D05F0Fu);
  static constexpr uint32_t kMessageApply = 0xFF0010F2u;
  static constexpr uint32_t kMessageReplay = 0xFF0010F3u;
  static constexpr uint32_t kShowCommand = 0xB2DFA0A1u;

  CBlurDlg();

  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  float GetRadius() const { return m_radius; }

 protected:
  int BuildControls() override;
  int GetControlValue(int id, float& value) override;
  int SetControlValue(int id, float value) override;
  int Commit() override;
  int AdjustRegion(CLayer* destination, CLayer* source, const tCRect& rect, int preview) override;

 private:
  int Replay(tCCmdTarget* sender, int64_t payload);

  float m_radius = 4.0f;
};
