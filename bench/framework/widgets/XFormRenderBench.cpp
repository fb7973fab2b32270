/*
 * Times the redraw of a shrunk, turned pane against pixman drawing the same picture, in one run on
 * the thread's processor time. The scene fills the pane's content and a plain pixel buffer alike,
 * then derives pixman's transform from the pane's own mapping, so both sides sample the same
 * places. The counter pixman_share is pixman's time over the pane's.
 */
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench/BesideFloor.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/XFormTurn.h"
#include "framework/widgets/XFormWidget.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr float kScale = 0.75f;
constexpr float kTurns = 0.1f;

// A pane of 800 x 600 content shrunk to three quarters and turned a tenth,
// and the same picture as pixman composes it: bilinear, transformed, OVER a
// transparent target of the pane's size. Shrinking, the pane takes two
// bilinear samples a pixel (the content and its first pyramid level).
struct SScene {
  CXFormWidget pane;
  std::vector<uint32_t> source;
  std::vector<uint32_t> target;
  pixman_image_t* sourceImage = nullptr;
  pixman_image_t* targetImage = nullptr;

  SScene() {
    pane.SetContentSizeDefault(kWidth, kHeight, 0);
    CImage* content = pane.GetContainer().GetImage();
    CImNav nav(content);
    source.resize(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // Opaque, so blending needs no alpha scaling of the colours. Red and green ramp across and
        // down: x = 400 gives 400 * 255 / 800 = 127.
        const uint32_t pixel = 0xFF000000u | static_cast<uint32_t>(x * 255 / kWidth) << 16 |
                               static_cast<uint32_t>(y * 255 / kHeight) << 8 |
                               static_cast<uint32_t>((x ^ y) & 0xFF);
        nav.GetRow(y)[x] = pixel;
        source[static_cast<size_t>(y) * kWidth + x] = pixel;
      }
    nav.Release();
    pane.SetScale(kScale, 0, 0, 0);
    pane.SetRotation(kTurns, 0, 1, 0);
    const int width = pane.GetWidth();
    const int height = pane.GetHeight();
    target.assign(static_cast<size_t>(width) * height, 0);
    // pixman draws on the vectors' own memory, so neither vector may be resized once its image
    // exists. The last argument is the row length in bytes, 800 * 4 = 3200 here.
    sourceImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, source.data(),
                                           kWidth * 4);
    targetImage =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, target.data(), width * 4);
    // Target pixel to content pixel: the pane's own inverse map.
    const tCPointF origin = pane.LocalToContent({0, 0});
    // Subtracting the mapped origin leaves the content step for one target pixel, which becomes a
    // matrix column. At scale 0.75 that step is 1 / 0.75, about 1.33 content pixels long.
    const tCPointF right = pane.LocalToContent({1, 0}) - origin;
    const tCPointF down = pane.LocalToContent({0, 1}) - origin;
    pixman_transform_t transform;
    pixman_transform_init_identity(&transform);
    transform.matrix[0][0] = pixman_double_to_fixed(right.x);
    transform.matrix[1][0] = pixman_double_to_fixed(right.y);
    transform.matrix[0][1] = pixman_double_to_fixed(down.x);
    transform.matrix[1][1] = pixman_double_to_fixed(down.y);
    transform.matrix[0][2] = pixman_double_to_fixed(origin.x);
    transform.matrix[1][2] = pixman_double_to_fixed(origin.y);
    pixman_image_set_transform(sourceImage, &transform);
    pixman_image_set_filter(sourceImage, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  }
  ~SScene() {
    // The images go first; the vectors they point into are destroyed after this body.
    pixman_image_unref(targetImage);
    pixman_image_unref(sourceImage);
  }
};

void BM_TurnedPaneBesidePixman(benchmark::State& state) {
  SScene scene;
  const tCRect content(0, 0, kWidth, kHeight);
  TimeBesideFloor(
      state, Timing::kThread, "pixman_share",
      [&] { std::memset(scene.target.data(), 0, scene.target.size() * 4); },
      [&] { scene.pane.RenderContentRect(content, 0); },
      [&] {
        // The source offset stays 0, 0 because the transform already holds the translation. Target
        // pixels that map outside the content stay transparent.
        pixman_image_composite32(PIXMAN_OP_OVER, scene.sourceImage, nullptr, scene.targetImage, 0,
                                 0, 0, 0, 0, 0, scene.pane.GetWidth(), scene.pane.GetHeight());
      });
  state.SetItemsProcessed(state.iterations() * scene.pane.GetWidth() * scene.pane.GetHeight());
}
BENCHMARK(BM_TurnedPaneBesidePixman)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
