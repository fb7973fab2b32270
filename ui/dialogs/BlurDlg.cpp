/*
 * Holds a blur radius for the current layer, previews it and applies it by message. Moving the
 * slider only stores the radius and renews the preview. Commit packs the layer index and radius
 * into a record, which serves both the undo entry and the apply message; OnMessage unpacks such a
 * record and changes the layer. A replay fills the same two fields and ends in Commit, so it takes
 * the same path as the dialog.
 */
#include "ui/dialogs/BlurDlg.h"

#include "framework/base/Result.h"
#include "ui/dialogs/ReplayText.h"
#include "ui/kit/BlockSlider.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int32_t kBlurKind = 2;
constexpr float kReplayRadius = 4.0f;
// The dialog is titled as the command that shows it.
constexpr int kTitleString = static_cast<int>(0xB2DFA0A1u);

}  // namespace

CBlurDlg::CBlurDlg() : CAdjustmentDlgBase(kPaneId) {
  m_useSnapshot = 1;
  m_titleStringId = kTitleString;
}

int CBlurDlg::Refresh(int, int, int64_t first, int64_t) {
  m_layerIndex = static_cast<int32_t>(first);
  if (!GetCanvas()) return kResultSuccess;
  if (!GetPaintLayer()) {
    AskConvertLayer();
    return kResultHandled;
  }
  if (const int result = PrepareWorkArea()) return result;
  if (const int result = SyncControls()) return result;
  return UpdatePreview();
}

int CBlurDlg::BuildControls() {
  const CTN3BlockSliderCreator creator(kPixelSuffix, 0, 0, 0.0f, kMaxBlurRadius, 1);
  // The slider works in fractions of the maximum: a radius of 25 is passed as 0.25, and
  // SetControlValue multiplies it back.
  return AddSlider(kRadiusSlider, creator, m_radius / kMaxBlurRadius);
}

int CBlurDlg::GetControlValue(int id, float& value) {
  if (id != kRadiusSlider) return 2;
  value = m_radius / kMaxBlurRadius;
  return 0;
}

int CBlurDlg::SetControlValue(int id, float value) {
  if (id == kRadiusSlider) m_radius = ClampBlurRadius(kMaxBlurRadius * value);
  return UpdatePreview();
}

int CBlurDlg::Commit() {
  const SBlurAdjustment record{m_layerIndex, kBlurKind, m_radius};
  // Undo comes first, so that a failure there leaves the layer unchanged. The recording comes last
  // and so holds only adjustments whose message succeeded.
  if (const int result = RecordUndo(record.layerIndex, kMessageApply, &record, sizeof record))
    return result;
  if (const int result = SendToBackbone(kMessageApply, this, PayloadOf(&record))) return result;
  RecordApplied(kBlurKind, record.layerIndex, tCString(u"\tBlur Radius: ").PlusReal(record.radius));
  return kResultSuccess;
}

int CBlurDlg::AdjustRegion(CLayer* destination, CLayer* source, const tCRect& rect, int preview) {
  return BlurLayerRegion(destination, source, rect, m_radius, preview, GetSnapshot());
}

int CBlurDlg::Replay(tCCmdTarget* sender, int64_t payload) {
  const auto* replay = dynamic_cast<const CAdjustmentReplay*>(sender);
  const tCString* text = PointerOf<const tCString>(payload);
  // A replay meant for another kind of adjustment is left alone and reported as 0, not as an
  // error.
  if (!replay || !text || replay->kind != kBlurKind) return 0;
  m_layerIndex = replay->layerIndex;
  if (const int result = PrepareWorkArea()) return result;
  float radius = kReplayRadius;
  if (const int result = ReadReplayReal(text->View(), u"Blur Radius:", radius)) return result;
  m_radius = ClampBlurRadius(radius);
  return Commit();
}

int CBlurDlg::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  if (const int result = CAdjustmentDlgBase::OnMessage(code, sender, payload, set)) return result;
  if (!set || !payload) return 0;
  switch (code) {
    case kMessageApply: {
      SBlurAdjustment adjustment;
      // The message carries no length, so the size check passes by itself; what can fail here is a
      // null payload, and the radius is clamped.
      if (ReadBlurAdjustment(PointerOf<const void>(payload), sizeof adjustment, adjustment))
        return kResultBadParameter;
      m_layerIndex = adjustment.layerIndex;
      m_radius = adjustment.radius;
      return ApplyToLayer();
    }
    case kMessageReplay:
      return Replay(sender, payload);
    default:
      return OnConvertAnswer(code, payload, set, kShowCommand);
  }
}
