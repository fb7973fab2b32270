// The smudge blur pass: at every segment the box under the nib is captured
// into four images, the channels that vary in it are blurred, and the
// blurred paint is blended back with the nib's falloff, so the paint
// softens where it lies instead of moving along the stroke.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "framework/imaging/Blur.h"
#include "framework/imaging/ImNav.h"
#include "paint/blend/PaintColourMixer.h"
#include "tools/SmudgeBands.h"
#include "tools/SmudgeBlurCells.h"
#include "tools/SmudgeBlurChannels.h"
#include "tools/SmudgeCellRules.h"
#include "tools/SmudgeChordFalloffs.h"
#include "tools/SmudgeNew.h"
#include "tools/base/CellRounding.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/TransitCells.h"

namespace {

// The blend-back of one row's chord in lanes, a tile's run at a time. The
// tile is looked up at the first cell of the disc in it, and where it is
// missing made from the first cell of the disc with blurred paint.
void BlendRunsInLanes(CPaintCellMap& map, int y, const smudge::SChord& chord, int left,
                      const float* weights, const uint32_t* alphaRed, const CPaintCell* blurred,
                      const smudge::SKeptAlpha& kept, smudge::CBandDirt& dirty) {
  // NaN in weights marks a cell outside the nib's disc.
  const auto inDisc = [&](int x) { return !std::isnan(weights[x - left]); };
  // The upper half of alphaRed is the blurred alpha in 16 bits, so a trace too faint for a cell's
  // 8 bits, such as 200, still counts as paint.
  const auto hasPaint = [&](int x) { return (alphaRed[x - left] >> 16) > 0; };
  for (int x = chord.first; x < chord.end;) {
    const int spanEnd = smudge::TileSpanEnd(x, chord.end);
    while (x < spanEnd && !inDisc(x)) ++x;
    CPaintCell* cells = x < spanEnd ? smudge::TileRowAt(map, x, y, hasPaint(x) ? 1 : 0) : nullptr;
    // In a missing tile, disc cells without blurred paint have nothing to fade, so they are
    // stepped over until x stands on a painted one, where the run begins.
    while (!cells && ++x < spanEnd) {
      if (inDisc(x) && hasPaint(x)) cells = smudge::TileRowAt(map, x, y, 1);
    }
    if (cells) {
      const int i = x - left;
      const smudge::SChangedRun reached = smudge::BlurLayDownRunAvx2(
          cells, blurred + i, weights + i, alphaRed + i, spanEnd - x, kept);
      // The run's columns count from x: with x at 70, a reached span of 2 .. 9 marks columns 72 ..
      // 79.
      if (reached.first >= 0) {
        dirty.Widen(x + reached.first);
        dirty.Widen(x + reached.last);
      }
    }
    x = spanEnd;
  }
}

// Images only grow here, so one may be larger than the box, and the stages address it through
// imageBox. A nonzero result is Resize's and ends the pass.
int GrowTo(CImageBase& image, int width, int height) {
  if (image.GetWidth() >= width && image.GetHeight() >= height && image.HasPixels()) return 0;
  return image.Resize(width, height);
}

}  // namespace

// Runs three stages in turn: capture in bands, blur of the whole images, lay-down in bands. The
// capture must be complete before any cell changes, since the blur draws on rows from neighbouring
// bands. Returns 0 on success or when there is nothing to do, else the failing stage's code.
int CSmudgeNew::BlurPass(const SStrokeTarget& target, tCRect* dirty) {
  *dirty = tCRect(0, 0, 0, 0);
  if (!canvas || !target.paintCells) return 0;
  const float r = GetNibSize(1.0f) / 2.0f;
  const tCPointF at = currentPosition;
  // Half-open and cut to the canvas: radius 10 at x = 5 gives columns 0 .. 14. It comes out empty
  // when the nib lies wholly off the canvas.
  const tCRect box(std::max(0, RoundCellValue(at.x - r)), std::max(0, RoundCellValue(at.y - r)),
                   std::min(canvas->GetWidth(), RoundCellValue(at.x + r)),
                   std::min(canvas->GetHeight(), RoundCellValue(at.y + r)));
  if (box.right <= box.left || box.bottom <= box.top) return 0;
  *dirty = box;
  // Must come before the lay-down changes cells. The box is enough, since each row's chord is
  // clipped to it.
  canvas->RecordUndoArea(target, box);
  const int w = box.right - box.left, h = box.bottom - box.top;
  // Every position of the box is written by the capture: no clearing.
  for (CImageBase* image : std::initializer_list<CImageBase*>{
           &captureAlphaRed, &captureGreenBlue, &captureDepthAttribute, &captureLast}) {
    if (const int sized = GrowTo(*image, w, h); sized != 0) return sized;
  }
  SBlurSummary summary;
  const float pressure = (OldHd.point.pressure + NewHd.point.pressure) / 2.0f;
  // Pressure 0.5, rawNibSize 40 and a setting of 0.4 give 1 x 0.5 = 0.5. At setting 0 the added
  // 0.1 gives 0.1, which is raised to 0.25.
  blurRadius =
      std::max(0.25f, pressure * rawNibSize / 20.0f * (smudge::PassSetting(blurAmount) + 0.1f));
  // The bands share the summary through this pointer: the capture fills it and the later stages
  // read it, so it must outlive both runs.
  const SBlurJob whole{&target, box, tCRect(0, 0, w, h), &summary, at, r, 0, h};
  const intptr_t tool = reinterpret_cast<intptr_t>(this);
  if (const int captured =
          smudge::RunInBands(blurJobs, whole, tool,
                             {smudge::BandJob<CSmudgeNew, SBlurJob, &CSmudgeNew::BlurCaptureBand>});
      captured != 0) {
    return captured;
  }
  // No captured cell had alpha above 0, so there is no paint to spread. The dirty box stays set
  // even so.
  if (!summary.someCoverage) return 0;
  if (const int blurred = BlurCaptured(whole.imageBox, summary); blurred != 0) return blurred;
  return smudge::RunInBands(blurJobs, whole, tool,
                            {smudge::BandJob<CSmudgeNew, SBlurJob, &CSmudgeNew::BlurLayDownBand>});
}

// Colour is blurred each time, the other channels only where the capture saw them vary;
// BlurredCellsOfRow takes a uniform one from the summary instead. Returns 5 when a blur reports 0.
int CSmudgeNew::BlurCaptured(const tCRect& imageBox, const SBlurSummary& summary) {
  const float radius = blurRadius;
  int done = 1;
  {
    CImNav alphaRed(&captureAlphaRed, &imageBox);
    // Opaque paint keeps its alpha: only its red is blurred.
    done &= summary.notOpaque ? BlurNav32(&alphaRed, radius) : BlurNavHalf(&alphaRed, radius, 0);
  }
  {
    CImNav greenBlue(&captureGreenBlue, &imageBox);
    done &= BlurNav32(&greenBlue, radius);
  }
  if (summary.depthVaries || summary.attributeVaries) {
    CImNav depthAttribute(&captureDepthAttribute, &imageBox);
    // Depth is the upper half and the attribute the lower, so when just one varies, 1 or 0 picks
    // its half.
    done &= summary.depthVaries && summary.attributeVaries
                ? BlurNav32(&depthAttribute, radius)
                : BlurNavHalf(&depthAttribute, radius, summary.depthVaries ? 1 : 0);
  }
  if (summary.lastVaries) {
    CImNav16 last(&captureLast, &imageBox);
    done &= BlurNav16(&last, radius);
  }
  return done ? 0 : 5;
}

// Fills rows firstRow .. endRow - 1 of the four images. Findings gather in a local and are merged
// at the end, so a band takes the lock once.
void CSmudgeNew::BlurCaptureBand(const SBlurJob& job) {
  const SStrokeTarget& target = *job.target;
  CImNav alphaRed(&captureAlphaRed, &job.imageBox);
  CImNav greenBlue(&captureGreenBlue, &job.imageBox);
  CImNav depthAttribute(&captureDepthAttribute, &job.imageBox);
  CImNav16 last(&captureLast, &job.imageBox);
  if (!alphaRed.IsValid() || !greenBlue.IsValid() || !depthAttribute.IsValid() || !last.IsValid()) {
    return;
  }
  smudge::SCaptureNotes notes;
  CPaintCellMap& map = *target.paintCells;
  const int w = job.box.right - job.box.left;
  for (int row = job.firstRow; row < job.endRow; ++row) {
    const int y = job.box.top + row;
    const smudge::SCaptureRow images{alphaRed.GetRow(row), greenBlue.GetRow(row),
                                     depthAttribute.GetRow(row), last.GetRow(row)};
    for (int i = 0; i < w;) {
      const int spanEnd = smudge::TileSpanEnd(job.box.left + i, job.box.right) - job.box.left;
      // Create is 0: reading must not add tiles to the layer.
      const CPaintCell* cells = smudge::TileRowAt(map, job.box.left + i, y, 0);
      if (cells) {
        smudge::CaptureCells(cells, images, i, spanEnd, &notes);
        i = spanEnd;
        continue;
      }
      // A missing tile counts as transparent, but its zeros are not noted as depth, attribute or
      // last values. If the stored cells all have depth 10, the blurred paint keeps depth 10
      // instead of sinking toward 0.
      notes.notOpaque = 1;
      for (; i < spanEnd; ++i) {
        images.alphaRed[i] = images.greenBlue[i] = images.depthAttribute[i] = 0;
        images.last[i] = 0;
      }
    }
  }
  // Bands uniform in themselves can still differ: depth 10 from one and 12 from another sets
  // depthVaries in the merge.
  std::lock_guard<std::mutex> guard(grainLock);
  SBlurSummary& summary = *job.summary;
  notes.depth.MergeInto(&summary.depth, &summary.depthVaries);
  notes.attribute.MergeInto(&summary.attribute, &summary.attributeVaries);
  notes.last.MergeInto(&summary.last, &summary.lastVaries);
  summary.notOpaque |= notes.notOpaque;
  summary.someCoverage |= notes.coverage;
}

// Rebuilds the blurred cells row by row and moves the layer's cells toward them, in lanes or cell
// by cell. The images are only read here.
void CSmudgeNew::BlurLayDownBand(const SBlurJob& job) {
  const SStrokeTarget& target = *job.target;
  const CImNav alphaRed(&captureAlphaRed, &job.imageBox);
  const CImNav greenBlue(&captureGreenBlue, &job.imageBox);
  const CImNav depthAttribute(&captureDepthAttribute, &job.imageBox);
  const CImNav16 last(&captureLast, &job.imageBox);
  if (!alphaRed.IsValid() || !greenBlue.IsValid() || !depthAttribute.IsValid() || !last.IsValid()) {
    return;
  }
  const SBlurSummary& s = *job.summary;
  const smudge::SKeptAlpha kept(target, canvas);
  const float r = job.radius;
  CPaintCellMap& map = *target.paintCells;
  smudge::CBandDirt dirty(canvas, grainLock);
  // Holds a pointer to kept, so it is declared after it: its destructor moves the cells still
  // waiting while kept exists.
  smudge::CLerpBatch lerps(&kept, target.mask != nullptr);
  std::vector<float> weights(static_cast<size_t>(job.box.right - job.box.left));
  std::vector<float> squares;
  const bool inLanes = smudge::RunsInLanes(target);
  // A column's distance from the centre is the same in every row, so this is done once per band.
  smudge::ColumnSquares(&squares, job.box.left, job.box.right, job.centre.x, r);
  std::vector<CPaintCell> blurredRow(weights.size());
  for (int row = job.firstRow; row < job.endRow; ++row) {
    const int y = job.box.top + row;
    const float dy = (static_cast<float>(y) - job.centre.y) / r;
    const smudge::SBlurredRow images{alphaRed.GetRow(row), greenBlue.GetRow(row),
                                     depthAttribute.GetRow(row), last.GetRow(row)};
    // With radius 10, centre column 100 and dy 0.6, half the chord is 8, so the walk covers
    // columns 91 .. 109, and the weights rule out those beyond the disc.
    const smudge::SChord chord =
        smudge::DiscChord(job.centre.x, r, dy, job.box.left, job.box.right);
    smudge::ChordFalloffsOfSquaresInLanes(weights.data(), chord, job.box.left, squares.data(), dy);
    // Only the chord's positions are refreshed; the others may hold cells from earlier rows and
    // must not be read.
    smudge::BlurredCellsOfRow(images, s, chord.first - job.box.left, chord.end - job.box.left,
                              blurredRow.data());
    if (inLanes) {
      BlendRunsInLanes(map, y, chord, job.box.left, weights.data(), images.alphaRed,
                       blurredRow.data(), kept, dirty);
      dirty.EndRow(y);
      continue;
    }
    for (int x = chord.first; x < chord.end;) {
      // The row's cells in one tile, looked up once, and made only for a
      // cell where something is to be laid.
      const int spanStart = x, spanEnd = smudge::TileSpanEnd(x, chord.end);
      CPaintCell* cells = nullptr;
      bool looked = false;
      for (; x < spanEnd; ++x) {
        const int i = x - job.box.left;
        const float falloff = weights[i];
        if (std::isnan(falloff)) continue;
        const uint32_t v = images.alphaRed[i] >> 16;
        // A missing tile is asked for again only at a cell with blurred paint, which then makes
        // it.
        if (!looked || (!cells && v > 0)) {
          // Looked up from spanStart, not x, so that x - spanStart indexes it wherever in the span
          // this happens.
          cells = smudge::TileRowAt(map, spanStart, y, v > 0 ? 1 : 0);
          looked = true;
        }
        if (!cells || !smudge::MayChange(target, x, y, grainLock)) continue;
        CPaintCell* cell = cells + (x - spanStart);
        const uint32_t a0 = cell->colour >> 24;
        // Widened before the tests for no change, so the dirty span is the same as the lanes
        // report.
        dirty.Widen(x);
        // Bare on both sides. A painted cell whose blurred alpha is 0 goes on and fades toward the
        // all-zero cell.
        if (v == 0 && a0 == 0) continue;
        const CPaintCell& blurred = blurredRow[i];
        // Mixing a cell toward its own paint leaves it as it is.
        if (smudge::SameCell(*cell, blurred)) continue;
        // The batch copies the blurred cell, so blurredRow can be refilled for the next row while
        // moves still wait.
        lerps.Add(cell, blurred, falloff);
      }
    }
    dirty.EndRow(y);
  }
}
