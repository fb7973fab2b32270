#pragma once

// One row of the paper-grain probe: the running grain range under the dab,
// widened by every sample that lies inside the dab's circle and outside the
// range, by the falloff weight at the sample's distance.

struct SGrainRowScan {
  // The scaled grain under columns firstColumn .. firstColumn + count - 1.
  const int* values;
  int count;
  int firstColumn;
  // The dab's centre column and the scale of distances to it (100 / radius);
  // dy2 is the row's squared scaled distance.
  float centreX;
  float scale;
  float dy2;
};

// The running range of the probe; while high is 0 a sample sets both ends.
struct SGrainRange {
  int low = 0;
  int high = 0;
};

// Which instructions scan the row: sample by sample (the reference), or
// SSE4.2 (every processor the binaries run on), which skips the runs of
// four samples that cannot move the range and gives the same range.
enum class EGrainRowScan { kReference, kSse42 };

void ScanGrainRow(const SGrainRowScan& row, SGrainRange* range,
                  EGrainRowScan form = EGrainRowScan::kSse42);

// The range moved by one sample of the given falloff index (inside the
// dab); shared by both forms.
inline void WidenGrainRange(SGrainRange* range, int g, int weight) {
  if (range->high == 0) {
    range->low = range->high = g;
  } else if (g > range->high) {
    range->high += ((g - range->high) * weight + 127) >> 8;
  } else if (g < range->low) {
    range->low -= ((range->low - g) * weight + 127) >> 8;
  }
}

// Whether a sample of weight at most the given one can still move the
// range, with samples between lowest and highest; the steps only shrink as
// the range widens and as the weight falls.
inline bool GrainRangeCanMove(const SGrainRange& range, int lowest, int highest, int weight) {
  return (((highest - range.high) * weight + 127) >> 8) > 0 ||
         (((range.low - lowest) * weight + 127) >> 8) > 0;
}

// The SSE4.2 form, in its own unit; call through ScanGrainRow.
void ScanGrainRowSse42(const SGrainRowScan& row, SGrainRange* range);
