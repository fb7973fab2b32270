#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#include "tools/base/StrokeInputState.h"

// Both heads' paint over their samples, taken once per piece before its
// rows are filled, so that the averaging nib sampler adds the samples of a
// span without converting each one: every sample's weighted quantities and
// the running sums of them, in double precision, each quantity a pair with
// the newer head first. The quantities are whole numbers below 2^28 and a
// span's edge weights exact multiples of 2^-24, so every product and sum is
// exact in any order and gives what adding sample by sample gives; the
// depth is the one quantity that could outgrow that, hence the limit.
class CNibPaintSums {
 public:
  static constexpr uint32_t kDepthLimit = 8191;
  // Alpha; red, green, blue and depth times alpha; shine and metallic where
  // the sample holds paint (a sample without paint adds nothing); and 1, so
  // that the weights are summed alongside.
  static constexpr int kQuantities = 8;
  enum EQuantity { kAlpha, kRed, kGreen, kBlue, kDepth, kShine, kMetallic, kCount };

  struct STerms {
    alignas(32) double pairs[kQuantities][2];
  };

  // Which instructions the averaging sampler adds these with: SSE2 (every
  // processor the binaries run on) or AVX2 where the processor has it.
  enum class EForm { kSse2, kAvx2 };
  static EForm BestForm();

  // Ready only while every sample's depth is within the limit and its
  // shine and metallic within a byte.
  void Build(const SPaintSample* older, const SPaintSample* newer, EForm form = BestForm());
  void Drop() { m_ready = false; }
  // Every quantity summed: sums of the depths alone are completed here
  // first, once, from the heads they were built from (which stay as they
  // are while the sums are read), whichever thread asks.
  bool Ready() const {
    if (!m_ready) return false;
    if (m_depthsOnly.load(std::memory_order_acquire)) Complete();
    return true;
  }
  // The depth quantity and the shine summed, at least: a reader that finds
  // both heads holding one paint throughout, as a loaded brush that picks
  // nothing up carries it, needs no other, nor one that finds them holding
  // one colour and metallic value and reads only the shine besides.
  bool DepthsReady() const { return m_ready; }
  // Whether the AVX2 form may sum the depths (with the shines) alone at
  // first where both heads hold one paint (with paint in it) throughout but
  // for their depths.
  void SumDepthsAloneForOnePaint(bool alone) { m_depthsAloneForOnePaint = alone; }
  // Likewise where both heads hold one colour (with paint in it) and one
  // metallic value throughout, whatever their depths and shines.
  void SumDepthsAloneForOneColour(bool alone) { m_depthsAloneForOneColour = alone; }
  // Whether Build sums the heads at all: a reader that reads a piece's
  // heads by other means wants none, and Build leaves the sums not ready,
  // as for a nib too wide to average.
  void SetWanted(bool wanted) { m_wanted = wanted; }
  EForm Form() const { return m_form; }
  // Sample i's quantities.
  const STerms& Sample(int i) const { return m_samples[i]; }
  // The quantities of samples 0..i-1 summed.
  const STerms& UpTo(int i) const { return m_upTo[i]; }
  // The first sample of the run that sample i ends, of the newer or the
  // older head, whose samples hold the same colour, shine and metallic
  // (their depths may differ): over samples j..i with j >= SameFrom(i),
  // where they hold paint, the averages of all but the depth are those
  // values exactly.
  int SameFrom(bool newer, int i) const { return m_sameFrom[newer ? 0 : 1][i]; }

 private:
  // Build two quantities to a vector, or the depth's alone; only where the
  // processor has AVX2.
  void BuildAvx2(const SPaintSample* older, const SPaintSample* newer, bool depthsOnly);
  template <class Vectors>
  void BuildVectorsAvx2(const SPaintSample* older, const SPaintSample* newer);
  // The quantities but the depth's vector, to sums of the depths alone.
  void Complete() const;
  // The runs that SameFrom gives, of one head, two samples at a time; true
  // for a head alike throughout.
  static bool FindRunsAvx2(const SPaintSample* head,
                           uint8_t sameFrom[SStrokeInputState::kPaintSamples]);

  STerms m_samples[SStrokeInputState::kPaintSamples];
  STerms m_upTo[SStrokeInputState::kPaintSamples + 1];
  uint8_t m_sameFrom[2][SStrokeInputState::kPaintSamples];
  bool m_ready = false;
  // Until completed; the heads built from, for that.
  mutable std::atomic<bool> m_depthsOnly = false;
  mutable std::mutex m_completing;
  const SPaintSample* m_older = nullptr;
  const SPaintSample* m_newer = nullptr;
  bool m_depthsAloneForOnePaint = false;
  bool m_depthsAloneForOneColour = false;
  bool m_wanted = true;
  EForm m_form = EForm::kSse2;
};
