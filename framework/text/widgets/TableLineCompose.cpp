#include "framework/text/widgets/TableLineCompose.h"

#include "framework/imaging/ProcessorFeatures.h"
#include "framework/text/widgets/TablePixels.h"

void ComposeLineOverOpaque(uint32_t* out, const uint32_t* in, int count, uint32_t background,
                           int opacity) {
  static const bool avx2 = ProcessorHasAvx2();
  const int done = avx2 ? ComposeLineOverOpaqueAvx2(out, in, count, background, opacity) : 0;
  for (int x = done; x < count; ++x) out[x] = OverOpaque(background, ScaledAlpha(in[x], opacity));
}
