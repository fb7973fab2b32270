#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/imaging/PixelARGB.h"

// What a turned view's picture samples depend on: the picture (and its
// generation, bumped whenever it is handed over), its placement, the
// view's centre, zoom, turn and flips and the canvas and window sizes.
// The veil's strength is not among them: the dial only re-veils.
struct STurnedVeilView {
  const void* picture = nullptr;
  uint64_t generation = 0;
  // The placement's steps and offsets.
  int64_t sx = 0;
  int64_t sy = 0;
  int64_t ox = 0;
  int64_t oy = 0;
  bool tiled = false;
  float centreX = 0.0f;
  float centreY = 0.0f;
  float zoom = 1.0f;
  float turn = 0.0f;
  bool flipX = false;
  bool flipY = false;
  int canvasWidth = 0;
  int canvasHeight = 0;
  int windowWidth = 0;
  int windowHeight = 0;
  bool operator==(const STurnedVeilView&) const = default;
};

// The picture's samples under every window row of a turned view, kept
// while the view stays as it is, so that redraws at one turn (every stroke
// painted, the veil dial dragged) re-veil without sampling the picture
// again. Each row is sampled whole the first time any band draws it; bands
// on the job group fill disjoint rows, and a row another thread is filling
// is sampled by the caller on its own.
class CTurnedVeilSamples {
 public:
  // Makes the kept rows those of view, forgetting them all when it
  // changed; false when they cannot be held, and the caller samples alone.
  // Called before the bands of one draw start, never during them.
  bool Use(const STurnedVeilView& view);
  // Drops every row and the memory they hold.
  void Forget();

  // Row y's samples (window columns from 0) and its run on the canvas
  // [*from, *to), sampled by fill(samples, from, to) the first time; null
  // while another thread is filling it.
  template <class Fill>
  const PixelARGB* Row(int y, int* from, int* to, Fill&& fill) {
    SRow& row = m_rows[static_cast<size_t>(y)];
    PixelARGB* samples = m_samples.data() + static_cast<size_t>(y) * static_cast<size_t>(m_view.windowWidth);
    uint8_t state = row.state.load(std::memory_order_acquire);
    if (state == kEmpty && row.state.compare_exchange_strong(state, kFilling, std::memory_order_acquire)) {
      fill(samples, &row.from, &row.to);
      row.state.store(kReady, std::memory_order_release);
      state = kReady;
    }
    if (state != kReady) return nullptr;
    *from = row.from;
    *to = row.to;
    return samples;
  }

 private:
  enum : uint8_t { kEmpty, kFilling, kReady };
  void Release();
  struct SRow {
    std::atomic<uint8_t> state{kEmpty};
    int from = 0;
    int to = 0;
  };

  std::mutex m_mutex;
  STurnedVeilView m_view;
  bool m_held = false;
  std::vector<PixelARGB> m_samples;
  std::unique_ptr<SRow[]> m_rows;
};
