#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench/BesideFloor.h"
#include "content/stickers/Sticker.h"
#include "content/stickers/StickerInstance.h"
#include "content/stickers/StickerSheet.h"
#include "framework/base/JobGroup.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

constexpr int kSide = 512;
constexpr float kTurns = 30.0f / 360.0f;

uint32_t ColourAt(int x, int y) {
  return 0xFF000000u | static_cast<uint32_t>(x * 255 / kSide) << 16 |
         static_cast<uint32_t>(y * 255 / kSide) << 8 | static_cast<uint32_t>((x ^ y) & 0xFF);
}

// A 512 x 512 sticker of four planes (colour, height, shine and metal) turned
// 30 degrees at its own size with the default shadow, and pixman's bilinear
// composite of the same colour picture turned the same way OVER a
// transparent target of the rendered image's size.
struct SScene {
  CStickerSheet sheet;
  StickerInstance sticker;
  SStickerParams params;
  std::vector<uint32_t> source;
  std::vector<uint32_t> target;
  pixman_image_t* sourceImage = nullptr;
  pixman_image_t* targetImage = nullptr;
  int width = 0;
  int height = 0;

  SScene() {
    auto* colour = new CImage(kSide, kSide);
    CImNav nav(colour);
    source.resize(static_cast<size_t>(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) nav.GetRow(y)[x] = source[y * kSide + x] = ColourAt(x, y);
    nav.Release();
    sheet.SetStickerPlane(0, 0, colour);
    for (int kind = 1; kind < 4; ++kind) {
      auto* plane = new CImage8(kSide, kSide);
      CImNav8 values(plane);
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
          values.GetRow(y)[x] = static_cast<uint8_t>(kind == 1 ? (x + y) / 4 : kind * 60);
      values.Release();
      sheet.SetStickerPlane(0, kind, plane);
    }
    params.size = kSide;
    params.rotation = kTurns;
    sticker.SetParams(params, 0, 0);
    sticker.RenderFrom(&sheet, 0);
    width = sticker.image->GetWidth();
    height = sticker.image->GetHeight();
    target.assign(static_cast<size_t>(width) * height, 0);
    sourceImage =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, source.data(), kSide * 4);
    targetImage =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, target.data(), width * 4);
    // Target pixel to source pixel: turned about the centres of both.
    const double angle = kTurns * 2.0 * M_PI;
    const double c = std::cos(angle), s = std::sin(angle);
    const double tx = width / 2.0, ty = height / 2.0, sx = kSide / 2.0, sy = kSide / 2.0;
    pixman_transform_t transform;
    pixman_transform_init_identity(&transform);
    transform.matrix[0][0] = pixman_double_to_fixed(c);
    transform.matrix[0][1] = pixman_double_to_fixed(s);
    transform.matrix[1][0] = pixman_double_to_fixed(-s);
    transform.matrix[1][1] = pixman_double_to_fixed(c);
    transform.matrix[0][2] = pixman_double_to_fixed(sx - c * tx - s * ty);
    transform.matrix[1][2] = pixman_double_to_fixed(sy + s * tx - c * ty);
    pixman_image_set_transform(sourceImage, &transform);
    pixman_image_set_filter(sourceImage, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  }
  ~SScene() {
    pixman_image_unref(targetImage);
    pixman_image_unref(sourceImage);
  }
};

// state.range(0) threads: 1 renders on the calling thread, more in bands.
void BM_StickerRenderBesidePixman(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const int heldOn = MultithreadingEnabled;
  const int heldWorkers = ProcessorCount;
  MultithreadingEnabled = threads > 1;
  ProcessorCount = threads;
  SScene scene;
  TimeBesideFloor(
      state, threads > 1 ? Timing::kWall : Timing::kThread, "pixman_share",
      [&] { std::memset(scene.target.data(), 0, scene.target.size() * 4); },
      [&] { scene.sticker.RenderFrom(&scene.sheet, 0); },
      [&] {
        pixman_image_composite32(PIXMAN_OP_OVER, scene.sourceImage, nullptr, scene.targetImage, 0,
                                 0, 0, 0, 0, 0, scene.width, scene.height);
      });
  // The same output size on both sides: the share is the ratio of pixels
  // per second.
  state.SetItemsProcessed(state.iterations() * scene.width * scene.height);
  MultithreadingEnabled = heldOn;
  ProcessorCount = heldWorkers;
}
BENCHMARK(BM_StickerRenderBesidePixman)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
