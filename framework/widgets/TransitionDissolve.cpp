// The dissolve transition: the frame's weights are fixed once, then its
// rows are made in pieces on the job group.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>

#include "framework/base/FloatRounding.h"
#include "framework/base/JobGroup.h"
#include "framework/base/Result.h"
#include "framework/base/RowBands.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "framework/widgets/DissolveFrame.h"
#include "framework/widgets/DissolveMap.h"
#include "framework/widgets/TransitionWidget.h"

namespace {

// The gradient's displacement weights (16.16 per map step).
constexpr float kDisplacement = 45536;

int Rounded(float value) { return RoundHalfEvenToInt(value); }

// The map of the target's size, made or resized and then filled anew.
CImage16* MapFor(CTransitionWidget* widget, const CImage* target) {
  CImage16* map = widget->GetDissolveMap();
  if (map && map->GetWidth() == target->GetWidth() && map->GetHeight() == target->GetHeight())
    return map;
  if (!map) {
    map = new (std::nothrow) CImage16();
    if (!map) return nullptr;
    widget->SetDissolveMap(map);
  }
  if (map->Resize(target->GetWidth(), target->GetHeight()) || !map->HasPixels()) return nullptr;
  return FillDissolveMap(map) ? nullptr : map;
}

SDissolvePicture PictureOf(const CImNav& nav, tCPoint at, int displacement) {
  return {&nav,           nav.GetRow(0),   nav.GetRowBytes() / static_cast<int>(sizeof(PixelARGB)),
          nav.GetWidth(), nav.GetHeight(), at.x,
          at.y,           displacement};
}

void SetBothWeights(SDissolveFrame& frame, float p) {
  frame.both = true;
  frame.from.displacement = Rounded(p * kDisplacement) >> 3;
  frame.to.displacement = Rounded((1 - p) * kDisplacement) >> 3;
  frame.noiseScale = Rounded((1 - (1 - p) / 0.8f) * 256);
  frame.fade = static_cast<uint32_t>(Rounded((1 - p) * 255 * 5));
  frame.fromAlone = p < 0.2f;
  frame.fadeWeight = p > 0.8f;
  frame.bounded = p >= 0 && p <= 1;
}

// q is the share of the way the lone picture has come.
void SetOneWeights(SDissolveFrame& frame, float q) {
  frame.from.displacement = -(Rounded((1 - q) * kDisplacement) >> 2);
  frame.noiseScale = Rounded((1 - q / 0.8f) * 256);
  frame.fade = static_cast<uint32_t>(Rounded(q * 255 * 5));
  frame.noiseAlpha = q < 0.8f;
  frame.fadeAlpha = q < 0.2f;
  frame.bounded = q >= 0 && q <= 1;
}

// The noise gradient displaces samples by dozens of rows up and down, too
// far apart for the processor's own prefetch: the part of a picture's row
// over the target this many rows below the row being made is fetched ahead.
constexpr int kRowsAhead = 32;

// Forced inline: the compiler counts a prefetch as no effect, and drops the
// calls of a function that does nothing else.
[[gnu::always_inline]] inline void PrefetchRow(const SDissolveFrame& frame,
                                               const SDissolvePicture& picture, int targetRow) {
  const int y = targetRow - picture.y;
  if (!picture.pixels || y < 0 || y >= picture.height) return;
  constexpr int kPixelsPerLine = 64 / sizeof(PixelARGB);
  const PixelARGB* row = picture.pixels + y * picture.pitch;
  const int end = std::min(picture.width, frame.width - picture.x);
  for (int x = std::max(0, -picture.x); x < end; x += kPixelsPerLine) __builtin_prefetch(row + x);
}

// The pixels inside the one-pixel margin of rows first to end (exclusive).
// Whole rows, in order: each row's samples come from the rows about it in
// both pictures, and whole rows read them faster than narrow strips do.
void MakeRows(const SDissolveFrame& frame, int first, int end) {
  static const bool hasAvx2 = ProcessorHasAvx2();
  for (int y = first; y < end; ++y) {
    PrefetchRow(frame, frame.from, y + kRowsAhead);
    PrefetchRow(frame, frame.to, y + kRowsAhead);
    if (hasAvx2) {
      DissolveRunAvx2(frame, y, 1, frame.width - 1);
      continue;
    }
    PixelARGB* row = frame.out + y * frame.outPitch;
    for (int x = 1; x < frame.width - 1; ++x) row[x] = DissolvePixel(frame, x, y);
  }
}

// The rows inside the margin cut into several pieces per job. Every job
// takes the next piece left until none is, so that a job that starts late
// or meets slower rows (the edges, where samples leave the pictures) leaves
// its share to the others.
struct SDissolvePieces {
  const SDissolveFrame* frame;
  int rows;
  int count;
  std::atomic<int> next{0};

  void MakeNextUntilDone() {
    for (int i = next++; i < count; i = next++) {
      MakeRows(*frame, 1 + SRowBands::BandStart(rows, count, i),
               1 + SRowBands::BandStart(rows, count, i + 1));
    }
  }
};

int MakePiecesJob(intptr_t pieces, intptr_t) {
  reinterpret_cast<SDissolvePieces*>(pieces)->MakeNextUntilDone();
  return 1;
}

// The pixels inside the margin: on the job group where it has workers,
// else on this thread.
void MakeFrame(const SDissolveFrame& frame) {
  const int rows = frame.height - 2;
  if (rows <= 0 || frame.width <= 2) return;
  const int jobs = SRowBands::BandCount(rows, SRowBands::JobCount());
  if (jobs < 2) {
    MakeRows(frame, 1, 1 + rows);
    return;
  }
  constexpr int kPiecesPerJob = 8;
  SDissolvePieces pieces{&frame, rows, SRowBands::BandCount(rows, jobs * kPiecesPerJob)};
  tCJobGroup group;
  for (int j = 0; j < jobs; ++j)
    PostBand(group, MakePiecesJob, reinterpret_cast<intptr_t>(&pieces), 0);
  group.WaitAll();
}

}  // namespace

int TransitionDissolve(intptr_t, CTransitionWidget* widget, float p) {
  CImage* target = widget->GetImage();
  CImage* fromImage = widget->GetSnapshot(CTransitionWidget::kFrom);
  CImage* toImage = widget->GetSnapshot(CTransitionWidget::kTo);
  if (!target || (!fromImage && !toImage)) return kResultSuccess;
  CImage16* mapImage = MapFor(widget, target);
  if (!mapImage) return kResultOutOfMemory;
  CImNav out(target);
  CImNav16 map(mapImage);
  if (!out.IsValid() || !map.IsValid()) return kResultOutOfMemory;
  SDissolveFrame frame;
  frame.map = map.GetRow(0);
  frame.mapPitch = map.GetRowBytes() / static_cast<int>(sizeof(uint16_t));
  frame.out = out.GetRow(0);
  frame.outPitch = out.GetRowBytes() / static_cast<int>(sizeof(PixelARGB));
  frame.width = out.GetWidth();
  frame.height = out.GetHeight();
  if (fromImage && toImage) {
    CImNav from(fromImage);
    CImNav to(toImage);
    if (!from.IsValid() || !to.IsValid()) return kResultOutOfMemory;
    frame.from = PictureOf(from, widget->GetFromOffset(), 0);
    frame.to = PictureOf(to, widget->GetToOffset(), 0);
    SetBothWeights(frame, p);
    MakeFrame(frame);
  } else {
    CImNav source(toImage ? toImage : fromImage);
    if (!source.IsValid()) return kResultOutOfMemory;
    frame.from = PictureOf(source, toImage ? widget->GetToOffset() : widget->GetFromOffset(), 0);
    SetOneWeights(frame, toImage ? p : 1 - p);
    MakeFrame(frame);
  }
  widget->UpdateDrawnRect(target->GetBounds());
  return kResultSuccess;
}
