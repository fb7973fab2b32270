// A run's preparation: the grid of start points, the private brush, and the
// picture worked at a fixed size, reduced and cleaned as the settings ask
// and shown in the owner's preview.
#include <cmath>
#include <memory>

#include "canvas/Canvas.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/ColourReduction.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"
#include "framework/imaging/ModeFilter.h"
#include "framework/imaging/Resampling.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/Widget.h"
#include "tools/OilPaintNew.h"
#include "tools/autopaint/SimpleAutoPainter.h"

namespace {

// The palette size of a reduction: (2^(4.5 x hue range))^2.
int32_t PaletteSize(float hueRange) {
  // A hue range of 1 gives 512 colours, 0.5 gives 23 and 0 a single one.
  const float side = std::pow(2.0f, 4.5f * hueRange);
  return RoundHalfEvenToInt(side * side);
}

// Null when the object cannot be allocated; the pixels can be lacking on their own, so callers
// test HasPixels as well.
std::unique_ptr<CImage> NewWorkingImage() {
  return std::unique_ptr<CImage>(new (std::nothrow) CImage(
      CSimpleAutoPainter::kWorkingWidth, CSimpleAutoPainter::kWorkingHeight, 0));
}

}  // namespace

// Must succeed before Step, which refuses to run without the brush and the prepared picture made
// here. The brush is kept from one run to the next, while the grid, the random sources, the
// progress and the picture are made anew.
int CSimpleAutoPainter::Prepare() {
  CCanvas* canvas = GetCanvas();
  if (!canvas || !GetSource()) return kResultBadParameter;
  const float w = static_cast<float>(canvas->GetWidth());
  const float h = static_cast<float>(canvas->GetHeight());
  const float d = std::max(w, h);
  m_scan = tCPointF();
  // The settings act squared: on a canvas 2000 cells wide and no higher, spacings of 0.06 and 0.12
  // give cells of 3.6 x 14.4. The minimum of 1 keeps the divisions below from zero and makes sure
  // the scan moves on.
  m_cellSize = {std::max(1.0f, m_settings.xSpacing * m_settings.xSpacing * d / 2.0f),
                std::max(1.0f, m_settings.ySpacing * m_settings.ySpacing * d / 2.0f)};
  m_jitter = tCRandom(0, 0);
  m_startPoints = 0;
  // Start points scatter around the cell's corner, half a cell to each side, so one more column
  // and row are needed to reach the far edges: 2000 / 3.6 + 1 rounds to 557 columns.
  if (m_settings.randomSequence)
    m_cells.Reset(RoundHalfEvenToInt(w / m_cellSize.x + 1.0f),
                  RoundHalfEvenToInt(h / m_cellSize.y + 1.0f));

  if (!m_brush) {
    m_brush.reset(new (std::nothrow) COilPaintNew());
    if (!m_brush) return kResultCreateFailed;
    m_brush->SettingsChanged();
  }
  // The flat tip, set as the tool's own property message sets it.
  CToolBase::SPropertyValue flat{COilPaintNew::kFlatId, 1.0f};
  // Both success and handled mean that the brush took the property; another answer ends the
  // preparation.
  if (const int set = m_brush->OnMessage(static_cast<uint32_t>(COilPaintNew::kFlatId), this,
                                         PayloadOf(&flat), 1);
      set != kResultSuccess && set != kResultHandled)
    return set;

  m_progress = SAutoPaintProgress();
  // The canvas area in cells, only an estimate for the controller's time. Start points on
  // transparent colour do not count as strokes done, so a picture with margins can end its run
  // with the time below 1.
  m_progress.strokesPlanned = RoundHalfEvenToInt((w / m_cellSize.x) * h / m_cellSize.y);
  m_progress.centre = {w * 0.5f, h * 0.5f};
  m_progress.halfDiagonal = std::sqrt(m_progress.centre.x * m_progress.centre.x +
                                      m_progress.centre.y * m_progress.centre.y);
  // The controller gets its own source, seeded by the first jitter draw, so its draws do not
  // disturb the start points. Moving this draw would change where strokes begin.
  m_progress.controllerRandom = tCRandom(static_cast<uint32_t>(m_jitter.NextInt()), 0);

  const std::unique_ptr<CImage> working = NewWorkingImage();
  if (!working || !working->HasPixels()) return kResultOutOfMemory;
  if (const int resampled = ResampleImage(working.get(), GetSource(), 0)) return resampled;
  // The previous picture is released first, so that the two are not held in memory together.
  m_prepared.reset();
  m_prepared = NewWorkingImage();
  if (!m_prepared || !m_prepared->HasPixels()) {
    m_prepared.reset();
    return kResultOutOfMemory;
  }

  std::unique_ptr<CImage> reduced;
  // Any of the three ranges turns the reduction on, but only the hue range sets the palette size.
  // Without memory for the reduced image the run goes on with the full colours, whereas a failed
  // reduction ends it.
  if (m_settings.hueRange < 1.0f || m_settings.luminanceRange < 1.0f ||
      m_settings.saturationRange < 1.0f) {
    reduced = NewWorkingImage();
    if (reduced && reduced->HasPixels()) {
      const int32_t n = PaletteSize(m_settings.hueRange);
      const int failed =
          m_settings.useLab ? ReduceColoursLab(working.get(), reduced.get(), n, m_settings.dither)
                            : ReduceColoursRgb(working.get(), reduced.get(), n, m_settings.dither);
      if (failed) return failed;
    } else {
      reduced.reset();
    }
  }
  CImage* from = reduced ? reduced.get() : working.get();
  // An island size of 0.1 gives k = 2 and a filter argument of 3; below about 0.025 k rounds to 0
  // and the picture is copied unfiltered.
  const int k = RoundHalfEvenToInt(m_settings.islandSize * 20.0f);
  const int made = k < 1 ? CopyImage(m_prepared.get(), from)
                         : ModeFilterImages(m_prepared.get(), from, k + 1);
  if (made) return made;

  // The preview is optional: a missing view, backdrop, widget or image just skips it, but a copy
  // that fails ends the preparation.
  CWidget* view = canvas->GetWidget();
  CWidget* backdrop = view ? view->GetBackdrop() : nullptr;
  auto* preview = backdrop ? dynamic_cast<CImWidget*>(backdrop->FindChildById(kPreviewId)) : nullptr;
  if (preview && preview->GetImage()) {
    if (const int shown = CopyImage(preview->GetImage(), m_prepared.get())) return shown;
    preview->Invalidate(0);
  }
  return kResultSuccess;
}
