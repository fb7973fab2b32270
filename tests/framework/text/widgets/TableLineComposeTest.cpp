#include <gtest/gtest.h>

#include <vector>

#include "framework/text/widgets/TableLineCompose.h"
#include "framework/text/widgets/TablePixels.h"

namespace {

// Every alpha and a spread of colours over two backgrounds, under the
// opacities a paint uses: the line, eight pixels at a time and its odd end
// one by one, gives what each pixel laid over by itself gives.
TEST(TableLineComposeTest, EveryPixelOfALineIsLaidOverAsOnItsOwn) {
  std::vector<uint32_t> line;
  for (uint32_t alpha = 0; alpha < 256; ++alpha)
    line.push_back(alpha << 24 | ((alpha * 97u) & 0xFFu) << 16 | ((255u - alpha) << 8) |
                   (alpha * 31u & 0xFFu));
  // Not a multiple of eight.
  line.resize(253);
  for (const uint32_t background : {0xFFFFFFFFu, 0xFF102030u})
    for (const int opacity : {0, 1, 128, 254, 255}) {
      std::vector<uint32_t> out(line.size(), 0xDEADBEEFu);
      ComposeLineOverOpaque(out.data(), line.data(), static_cast<int>(line.size()), background,
                            opacity);
      for (size_t x = 0; x < line.size(); ++x)
        ASSERT_EQ(out[x], OverOpaque(background, ScaledAlpha(line[x], opacity)))
            << "pixel " << x << " over " << std::hex << background << std::dec << " at " << opacity;
    }
}

}  // namespace
