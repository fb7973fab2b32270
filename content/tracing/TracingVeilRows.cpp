/*
 * Each row function here first asks Wide and hands the whole call to its avx2 namesake when the
 * processor has AVX2; otherwise it goes pixel by pixel through Veiled or BilinearPixel. Nothing is
 * kept between calls but Wide's answer. A change to one of these loops needs the same change in
 * its avx2 twin, or the result would depend on the processor.
 */
#include "content/tracing/TracingVeilRows.h"

#include <cstddef>

#include "content/tracing/TracingVeil.h"
#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/ProcessorFeatures.h"

namespace tracing_veil {

namespace {

bool Wide() {
  static const bool wide = ProcessorHasAvx2();
  return wide;
}

}  // namespace

void VeilRow(PixelARGB* line, const PixelARGB* samples, const uint8_t* tints, int count,
             uint32_t o) {
  if (Wide()) return avx2::VeilRow(line, samples, tints, count, o);
  for (int i = 0; i < count; ++i) line[i] = Veiled(line[i], samples[i], tints[i], o);
}

void SampleBetweenRows(const PixelARGB* top, const PixelARGB* bottom, const int32_t* left,
                       const int32_t* right, const uint8_t* weights, uint32_t fy,
                       PixelARGB* out, int count) {
  if (Wide()) return avx2::SampleBetweenRows(top, bottom, left, right, weights, fy, out, count);
  for (int i = 0; i < count; ++i)
    out[i] = BilinearPixel(top[left[i]], top[right[i]], bottom[left[i]], bottom[right[i]],
                           weights[i], static_cast<int>(fy));
}

void SampleAlong(const PixelARGB* pixels, int rowPixels, const SPictureRun& run, PixelARGB* out,
                 int count) {
  if (Wide()) return avx2::SampleAlong(pixels, rowPixels, run, out, count);
  int64_t su = run.su;
  int64_t sv = run.sv;
  for (int i = 0; i < count; ++i, su += run.du, sv += run.dv) {
    // The running sums keep all their fraction bits and only a copy is shifted, so no rounding
    // builds up along the run. With su 0x180000000 and ou 0, u is 0x18000: column 1, weight 128.
    const int64_t u = (su >> 16) + run.ou;
    const int64_t v = (sv >> 16) + run.ov;
    const PixelARGB* top = pixels + static_cast<std::ptrdiff_t>(v >> 16) * rowPixels + (u >> 16);
    const PixelARGB* bottom = top + rowPixels;
    out[i] = BilinearPixel(top[0], top[1], bottom[0], bottom[1], static_cast<int>((u >> 8) & 255),
                           static_cast<int>((v >> 8) & 255));
  }
}

}  // namespace tracing_veil
