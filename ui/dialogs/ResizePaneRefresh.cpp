// Opening the resize pane on the painting as it is, and what OK sends: only
// what changed, a new size as a resize request.
#include <algorithm>
#include <cmath>
#include <new>

#include "document/project/PaintingResizeRequest.h"
#include "document/project/ProjectInfo.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"
#include "ui/dialogs/ResizePane.h"
#include "ui/dialogs/SizeUnits.h"
#include "ui/kit/ToggleControl.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kOpeningSound = 2;
constexpr uint32_t kShowResizePane = 0xB2DFA09Eu;
constexpr uint32_t kShowCropPane = 0xB2DFA09Fu;
// The resize request's last word: the resampling kind it asks for.
constexpr int32_t kLinearResampling = 1;
constexpr PixelARGB kPreviewStandIn = 0xFF9A9A9Au;

// The title without the ".." a menu entry ends with.
tCString TitleOf(uint32_t command) {
  tCString title;
  if (const CTN3UIManager* manager = GetUIManager())
    title = manager->GetUIString(static_cast<int>(command));
  if (title.View().ends_with(u"..")) title = title.Left(title.GetLength() - 2);
  return title;
}

}  // namespace

// The low 32 bits of first give the mode, and those of second the extra value that SetMode uses
// for the title. A failure at any step below returns its code and leaves the later steps undone.
int CTN2ResizePane::Refresh(int, int, int64_t first, int64_t second) {
  PlaySound(kOpeningSound);
  if (const CTN3UIManager* manager = GetUIManager()) ApplyTint(manager->GetInterfaceTint(), 0);
  if (CTN2Control* toggle = m_controls.Find(kKeepProportionsToggle)) {
    float on = m_keepProportions ? 1.0f : 0.0f;
    toggle->OnMessage(CTN3ToggleControl::kMessageValue, this, PayloadOf(&on), 1);
  }
  if (CTN2Control* tracingButton = m_controls.Find(kTracingSizeButton)) {
    // The button is active only if the query succeeds and also yields an image.
    CImage* tracing = nullptr;
    const int asked = QueryBackbone(kMessageTracingImage, this, PayloadOf(&tracing));
    tracingButton->SetActive(asked == 0 && tracing ? 1 : 0, 1, 1);
  }
  CProjectInfo* painting = nullptr;
  // A failed query passes its own code on; one that succeeds without a painting counts as
  // kResultCreateFailed.
  if (const int asked = QueryBackbone(kMessageProject, this, PayloadOf(&painting))) return asked;
  if (!painting) return kResultCreateFailed;
  m_currentSize = {painting->width, painting->height};
  m_newSize = {0, 0};
  m_newPercent = {0, 0};
  m_resolution = painting->resolution;
  // An unknown unit, or pixels, leaves m_printUnit as it was, since print sizes need a unit of
  // length.
  if (FindSizeUnit(painting->sizeUnit) && painting->sizeUnit != kUnitPixels)
    m_printUnit = painting->sizeUnit;
  // Runs after the resolution and print unit are set, because the print sizes are worked out from
  // them.
  UpdateFields(1, m_currentSize.x, m_currentSize.y, 0);
  // Comes before SetMode, whose canvas preview draws the knob from this picture.
  if (const int made = MakePreviewImage(m_currentSize.x, m_currentSize.y)) return made;
  const int mode = static_cast<int>(static_cast<int32_t>(first));
  const int extra = static_cast<int>(static_cast<int32_t>(second));
  if (const int result = SetMode(mode, extra)) return result;
  PlaceCentred();
  return 0;
}

// The picture fits a square of kPreviewSide, keeping the painting's
// proportions: a tall painting would otherwise make a picture of hundreds
// of megabytes.
int CTN2ResizePane::MakePreviewImage(int width, int height) {
  // The old picture is released before the new one is made, so the two are never held together,
  // and a failure leaves none behind.
  m_previewImage.reset();
  if (width < 1 || height < 1) return kResultCreateFailed;
  // The longer side becomes kPreviewSide, so a smaller painting is scaled up. At 4000 by 1000 the
  // height gets a quarter of the width; the lower bound of 1 below keeps a very thin painting from
  // rounding to nothing.
  const double scale = static_cast<double>(kPreviewSide) / std::max(width, height);
  const int across = std::max(1, RoundToInt(width * scale));
  const int down = std::max(1, RoundToInt(height * scale));
  m_previewImage.reset(new (std::nothrow) CImage(across, down));
  // Covers both failures: no image object, and an object without pixels.
  if (!m_previewImage || !m_previewImage->HasPixels()) {
    m_previewImage.reset();
    return kResultCreateFailed;
  }
  // A grey stand-in keeps the knob visible when the picture cannot be had.
  CImNav(m_previewImage.get()).Fill(kPreviewStandIn);
  QueryBackbone(kMessagePreviewPicture, this, PayloadOf(m_previewImage.get()));
  return 0;
}

// Mode 0 resizes and any other mode crops or expands. In this method extra affects only the title:
// mode 0 with extra set still carries the crop title.
int CTN2ResizePane::SetMode(int mode, int extra) {
  m_mode = mode;
  SetTitle(TitleOf(mode || extra ? kShowCropPane : kShowResizePane), 0);
  const int height = mode == 0 ? kResizeHeight : kCropHeight;
  if (m_content && m_content->GetHeight() != height) SetHeight(height, 0);
  CWidget* parts[] = {FindWidget(kCropArea), m_previewContainer, FindWidget(kAnchorMenuButton)};
  for (CWidget* part : parts) {
    // SetVisible is called only where the state really changes.
    if (part && (part->IsVisible() != 0) != (mode != 0)) part->SetVisible(mode != 0, 0);
  }
  if (mode == 0) return 0;
  if (const int result = UpdateCanvasPreview(0)) return result;
  return MoveKnob(0, 0, 1, 0);
}

int CTN2ResizePane::OnClosed(int64_t first, int64_t) {
  // Has to come before ApplySize, which reads m_newSize. On a cancel it changes only the pane's
  // own values, and nothing is sent.
  CommitFocusedField();
  if (const CTN3UIManager* manager = GetUIManager(); manager && manager->GetBackdrop())
    manager->GetBackdrop()->TakeFocus(1);
  // The first value is the id of the button that closed the pane; anything but OK only drops the
  // preview picture.
  if (static_cast<int32_t>(first) == kOkButton) {
    ApplySize();
    return 0;
  }
  m_previewImage.reset();
  return 0;
}

void CTN2ResizePane::ApplySize() {
  CProjectInfo* painting = nullptr;
  QueryBackbone(kMessageProject, this, PayloadOf(&painting));
  // With the size unchanged, resolution and unit go as separate messages, each only if it differs
  // from the painting's. Without a painting to compare with, the full request is sent.
  if (painting && painting->width == m_newSize.x && painting->height == m_newSize.y) {
    if (painting->resolution != m_resolution) {
      // The payload is the address of this local copy, so it holds only while the block runs.
      float resolution = m_resolution;
      SendToBackbone(kMessageResolution, this, PayloadOf(&resolution));
    }
    if (painting->sizeUnit != m_printUnit) {
      int32_t unit = m_printUnit;
      SendToBackbone(kMessageSizeUnit, this, PayloadOf(&unit));
    }
    return;
  }
  SPaintingResizeRequest request;
  // A size that came from percents has not passed ClampSide, so the limits are applied here once
  // more.
  request.width = std::clamp(m_newSize.x, kMinPaintingSide, kMaxPaintingSide);
  request.height = std::clamp(m_newSize.y, kMinPaintingSide, kMaxPaintingSide);
  request.resolution = m_resolution;
  request.sizeUnit = GetInputUnit();
  // Mode 0 asks for the picture to be resampled to the new size. Otherwise the offset below places
  // it, and it is negative when cropping: from 1000 to 800 wide, the centre gives -100.
  request.resample = m_mode == 0 ? 1 : 0;
  const tCPoint offset = GetContentOffset();
  request.offsetX = offset.x;
  request.offsetY = offset.y;
  request.mode = kLinearResampling;
  SendToBackbone(kMessageResize, this, PayloadOf(&request));
  if (const CTN3UIManager* manager = GetUIManager(); manager && manager->GetBackdrop())
    manager->GetBackdrop()->Present();
  m_previewImage.reset();
}
