#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "framework/text/widgets/TableLineCompose.h"
#include "framework/text/widgets/TableOpaqueAlphaLines.h"
#include "framework/text/widgets/TablePixels.h"
#include "framework/widgets/PlotPixel.h"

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

// Random colours of every channel value over random opaque backgrounds
// give what each pixel laid over by itself gives: the channels' products
// stay within their own halves.
TEST(TableLineComposeTest, RandomColoursAreLaidOverAsOnTheirOwn) {
  std::mt19937 random(7u);
  std::vector<uint32_t> line(4099);
  for (uint32_t& pixel : line) pixel = random();
  for (int round = 0; round < 16; ++round) {
    const uint32_t background = 0xFF000000u | (random() & 0x00FFFFFFu);
    const int opacity = round % 4 == 0 ? 255 : static_cast<int>(random() % 256);
    std::vector<uint32_t> out(line.size(), 0xDEADBEEFu);
    ComposeLineOverOpaque(out.data(), line.data(), static_cast<int>(line.size()), background,
                          opacity);
    for (size_t x = 0; x < line.size(); ++x)
      ASSERT_EQ(out[x], OverOpaque(background, ScaledAlpha(line[x], opacity)))
          << "pixel " << x << " over " << std::hex << background << std::dec << " at " << opacity;
  }
}

// Runs of content without alpha (colour bits left in) between drawn
// pixels, as a table's sparse text leaves them: they give the background.
TEST(TableLineComposeTest, ClearRunsOfALineGiveTheBackground) {
  std::vector<uint32_t> line(77, 0x00FF8040u);
  for (const int x : {0, 17, 40, 41, 76}) line[x] = 0x80FF8040u;
  for (const int opacity : {1, 255}) {
    std::vector<uint32_t> out(line.size(), 0xDEADBEEFu);
    ComposeLineOverOpaque(out.data(), line.data(), static_cast<int>(line.size()), 0xFF102030u,
                          opacity);
    for (size_t x = 0; x < line.size(); ++x)
      ASSERT_EQ(out[x], OverOpaque(0xFF102030u, ScaledAlpha(line[x], opacity))) << x;
  }
}

// Every alpha with every channel value, over grounds whose channels lie
// at either end and between: the products of the largest differences, of
// either sign, and the largest sums all give what each pixel laid over by
// itself gives.
TEST(TableLineComposeTest, EveryAlphaAndChannelValueIsLaidOverAsOnItsOwn) {
  std::vector<uint32_t> line;
  for (uint32_t alpha = 0; alpha < 256; ++alpha)
    for (uint32_t value = 0; value < 256; ++value)
      line.push_back(alpha << 24 | value << 16 | (255u - value) << 8 | value);
  for (const uint32_t channel : {0u, 1u, 127u, 128u, 254u, 255u})
    for (const int opacity : {255, 254}) {
      const uint32_t background = 0xFF000000u | channel << 16 | (255u - channel) << 8 | channel;
      std::vector<uint32_t> out(line.size(), 0xDEADBEEFu);
      ComposeLineOverOpaque(out.data(), line.data(), static_cast<int>(line.size()), background,
                            opacity);
      for (size_t x = 0; x < line.size(); ++x)
        ASSERT_EQ(out[x], OverOpaque(background, ScaledAlpha(line[x], opacity)))
            << "pixel " << std::hex << line[x] << " over " << background << std::dec << " at "
            << opacity;
    }
}

// The line plotted over the window on the ground equals the ground and then
// the line's pixel plotted over each window pixel on its own.
void ExpectPlottedAsOnTheirOwn(const std::vector<uint32_t>& line,
                               const std::vector<uint32_t>& window, uint32_t background,
                               int opacity) {
  std::vector<uint32_t> out = window;
  PlotLineOverGround(out.data(), line.data(), static_cast<int>(line.size()), background, opacity);
  for (size_t x = 0; x < line.size(); ++x) {
    uint32_t expected = window[x];
    PlotPixelInline(&expected, background);
    PlotPixelInline(&expected, ScaledAlpha(line[x], opacity));
    ASSERT_EQ(out[x], expected) << "pixel " << x << " over " << std::hex << background << std::dec
                                << " at " << opacity;
  }
}

// A grid line plotted over what the window holds equals the background and
// then the content plotted pixel by pixel, for grounds and contents of every
// kind of alpha and colours on either side of the target's channels.
TEST(TableLineComposeTest, APlottedLineEqualsEachPixelPlottedOnItsOwn) {
  std::mt19937 random(21u);
  std::vector<uint32_t> line;
  std::vector<uint32_t> window;
  for (uint32_t alpha = 0; alpha < 256; ++alpha) {
    line.push_back(alpha << 24 | (random() & 0x00FFFFFFu));
    window.push_back(random());
  }
  line.resize(251);
  window.resize(251);
  for (const uint32_t background : {0x80808080u, 0x01FFFFFFu, 0xFE102030u, 0x00FFFFFFu, 0xFF00FF00u})
    for (const int opacity : {0, 1, 128, 255}) {
      ExpectPlottedAsOnTheirOwn(line, window, background, opacity);
      // Short lines end at every place of an eight, from inside the first.
      for (size_t count = 1; count <= 33; ++count)
        ExpectPlottedAsOnTheirOwn({line.begin() + 200, line.begin() + 200 + count},
                                  {window.begin(), window.begin() + count}, background, opacity);
    }
}

// Random window pixels, contents and grounds, channels at both ends among
// them: the line plotted in 16-bit halves gives what each pixel plotted on
// its own gives, the largest step (255 at a weight of 256) included.
TEST(TableLineComposeTest, RandomColoursArePlottedAsOnTheirOwn) {
  std::mt19937 random(11u);
  std::vector<uint32_t> line(4099);
  std::vector<uint32_t> window(line.size());
  for (size_t x = 0; x < line.size(); ++x) {
    line[x] = x % 7 == 0 ? (x % 2 ? 0xFFFFFFFFu : 0xFF000000u) : random();
    window[x] = x % 7 == 0 ? (x % 2 ? 0x00000000u : 0xFFFFFFFFu) : random();
  }
  for (int round = 0; round < 16; ++round) {
    const uint32_t background = round % 4 == 0 ? 0xFF000000u | random() : random();
    const int opacity = round % 3 == 0 ? 255 : static_cast<int>(random() % 256);
    ExpectPlottedAsOnTheirOwn(line, window, background, opacity);
  }
}

// The ground alone plotted over a line of the window, as the paint lays it
// beside a line's ink, equals PlotPixelInline of each pixel, for grounds
// of every kind of alpha and window pixels of every channel value.
TEST(TableLineComposeTest, AGroundPlottedOverALineEqualsEachPixelPlottedOnItsOwn) {
  std::mt19937 random(5u);
  std::vector<uint32_t> window(1003);
  for (uint32_t& pixel : window) pixel = random();
  for (const uint32_t background : {0x80808080u, 0x01FFFFFFu, 0xFE102030u, 0x00FFFFFFu, 0xFF00FF00u,
                                    0x7F000000u, 0x40FFFFFFu}) {
    std::vector<uint32_t> out = window;
    PlotGroundLine(out.data(), static_cast<int>(out.size()), background);
    for (size_t x = 0; x < out.size(); ++x) {
      uint32_t expected = window[x];
      PlotPixelInline(&expected, background);
      ASSERT_EQ(out[x], expected) << "pixel " << x << " under " << std::hex << background;
    }
  }
}

// A window's line of runs of one pixel, as rows painted before leave it:
// runs of every length up to a few eights, so that a run ends and a new
// value starts at every place of an eight, values coming back after
// others, and lines as short as one eight.
TEST(TableLineComposeTest, AGroundPlottedOverRunsOfOnePixelEqualsEachPixelPlottedOnItsOwn) {
  std::mt19937 random(11u);
  for (const int runs : {1, 2, 7, 40}) {
    for (const int longest : {1, 3, 8, 9, 17, 33}) {
      const uint32_t rowColours[] = {0xFFFFFFFFu, 0xFFEDF3FEu, 0xFF000000u};
      std::vector<uint32_t> window;
      for (int run = 0; run < runs; ++run) {
        const uint32_t value = random() % 2 ? rowColours[random() % 3] : random();
        window.insert(window.end(), 1 + random() % longest, value);
      }
      while (window.size() < 8) window.push_back(window.back());
      for (const uint32_t background : {0x80808080u, 0x01FFFFFFu, 0xFE102030u}) {
        std::vector<uint32_t> out = window;
        PlotGroundLine(out.data(), static_cast<int>(out.size()), background);
        for (size_t x = 0; x < out.size(); ++x) {
          uint32_t expected = window[x];
          PlotPixelInline(&expected, background);
          ASSERT_EQ(out[x], expected)
              << "pixel " << x << " of " << out.size() << " in runs of up to " << longest
              << " under " << std::hex << background;
        }
      }
    }
  }
}

// Pixels of the colour under each of the alphas.
std::vector<uint32_t> PixelsOf(const std::vector<uint8_t>& alphas, uint32_t colour) {
  std::vector<uint32_t> pixels;
  for (const uint8_t alpha : alphas)
    pixels.push_back((colour & 0x00FFFFFFu) | static_cast<uint32_t>(alpha) << 24);
  return pixels;
}

// Ink kept as the alphas of one colour, every alpha among them and runs of
// none, in lines of every length up to a few eights and a long one, laid in
// one call: over grounds and in colours at both ends of the channels and
// between, under the opacities a paint uses, each line is laid over as
// the pixels it stands for, alpha bits below the colour's included (the
// colour's own are not kept), and nothing beside it is written.
TEST(TableLineComposeTest, AlphasOfOneColourAreLaidOverAsTheirPixels) {
  std::mt19937 random(3u);
  std::vector<uint8_t> alphas;
  for (int alpha = 0; alpha < 256; ++alpha) {
    alphas.push_back(static_cast<uint8_t>(alpha));
    if (alpha % 37 == 0) alphas.insert(alphas.end(), 9 + alpha % 5, 0);
    alphas.push_back(static_cast<uint8_t>(random()));
  }
  std::vector<int> counts;
  for (int count = 0; count <= 33; ++count) counts.push_back(count);
  counts.push_back(static_cast<int>(alphas.size()) - 2);
  for (const uint32_t colour :
       {0x00000000u, 0x80000000u, 0x00FFFFFFu, 0xC0102030u, 0x002040C0u, 0x7FFF00FFu})
    for (const uint32_t background : {0xFFFFFFFFu, 0xFF000000u, 0xFFE0E8F0u, 0x80FF0080u})
      for (const int opacity : {0, 1, 128, 200, 254, 255}) {
        std::vector<std::vector<uint32_t>> outs;
        std::vector<std::vector<uint32_t>> expected;
        std::vector<STableAlphaLine> lines;
        for (const int count : counts) {
          const uint8_t* line = alphas.data() + count % 3;
          const std::vector<uint32_t> pixels = PixelsOf({line, line + count}, colour);
          expected.emplace_back(pixels.size() + 2, 0xDEADBEEFu);
          ComposeLineOverOpaque(expected.back().data() + 1, pixels.data(), count, background,
                                opacity);
          outs.emplace_back(pixels.size() + 2, 0xDEADBEEFu);
        }
        for (size_t i = 0; i < counts.size(); ++i)
          lines.push_back({outs[i].data() + 1, alphas.data() + counts[i] % 3, counts[i]});
        ComposeAlphaLinesOverOpaque(lines.data(), static_cast<int>(lines.size()), colour,
                                    background, opacity);
        for (size_t i = 0; i < counts.size(); ++i)
          ASSERT_EQ(outs[i], expected[i])
              << std::hex << colour << " over " << background << std::dec << " at " << opacity
              << ", " << counts[i] << " pixels";
      }
}

// The same alphas plotted over what the window holds, a line longer than
// the stretches it goes in and shorter ones ending at every place of an
// eight, over grounds with and without alpha, give what their pixels
// plotted one by one give, and nothing beside the line is written.
TEST(TableLineComposeTest, AlphasOfOneColourArePlottedAsTheirPixels) {
  std::mt19937 random(13u);
  std::vector<uint8_t> alphas;
  std::vector<uint32_t> window;
  for (int x = 0; x < 203; ++x) {
    alphas.push_back(static_cast<uint8_t>(x % 5 == 0 ? 0 : x % 7 == 0 ? 255 : random()));
    window.push_back(random());
  }
  std::vector<int> counts;
  for (int count = 0; count <= 33; ++count) counts.push_back(count);
  counts.insert(counts.end(), {64, 65, 203});
  for (const int count : counts)
    for (const uint32_t colour : {0x00000000u, 0x00FFFFFFu, 0x33102030u})
      for (const uint32_t background : {0x00E0E8F0u, 0x00000000u, 0x80808080u})
        for (const int opacity : {1, 128, 255}) {
          const std::vector<uint8_t> line(alphas.begin(), alphas.begin() + count);
          const std::vector<uint32_t> pixels = PixelsOf(line, colour);
          std::vector<uint32_t> expected = window;
          for (int x = 0; x < count; ++x) {
            PlotPixelInline(&expected[x], background);
            PlotPixelInline(&expected[x], ScaledAlpha(pixels[x], opacity));
          }
          std::vector<uint32_t> out = window;
          PlotAlphasOverGround(out.data(), line.data(), count, colour, background, opacity);
          ASSERT_EQ(out, expected) << std::hex << colour << " over " << background << std::dec
                                   << " at " << opacity << ", " << count << " pixels";
        }
}

// A run of ground with inks of one colour in it, filled and composed in
// one call: inks at the run's start and end, inks that meet, gaps between
// them of every length up to a few eights, and inks too short for an
// eight among them. The run holds what filling it and then laying each
// ink over it gives, and nothing beside it is written.
TEST(TableLineComposeTest, ARunFilledWithItsInksComposedEqualsTheGroundFilledAndTheInksLaidOver) {
  std::mt19937 random(17u);
  std::vector<uint8_t> alphas(64);
  for (uint8_t& alpha : alphas) alpha = static_cast<uint8_t>(random() % 3 ? random() : 0);
  for (const int round : {0, 1, 2, 3, 4, 5, 6, 7}) {
    // Each ink as where it starts after the one before, and its length.
    std::vector<std::pair<int, int>> inks;
    for (int i = 0; i < 40; ++i)
      inks.push_back({round < 2 ? i % 10 : static_cast<int>(random() % 27),
                      round == 1 ? 8 + i % 9 : static_cast<int>(random() % 30)});
    if (round < 4) inks.front().first = 0;
    int fillCount = 0;
    std::vector<STableAlphaLine> lines;
    std::vector<uint32_t> out(2 + 40 * 60, 0xDEADBEEFu);
    for (const auto& [gap, count] : inks) {
      lines.push_back({out.data() + 1 + fillCount + gap, alphas.data() + gap % 7, count});
      fillCount += gap + count;
    }
    // A run that ends at its last ink's end, or a little after.
    fillCount += round % 2 ? 0 : round;
    for (const uint32_t ground : {0xFFE0E8F0u, 0xFF000000u})
      for (const uint32_t colour : {0x00000000u, 0x00FF8040u})
        for (const int opacity : {255, 77}) {
          std::vector<uint32_t> expected(out.size(), 0xDEADBEEFu);
          FillPixels(expected.data() + 1, fillCount, ground);
          for (const STableAlphaLine& line : lines) {
            const std::vector<uint32_t> pixels =
                PixelsOf({line.alphas, line.alphas + line.count}, colour);
            ComposeLineOverOpaque(expected.data() + (line.out - out.data()), pixels.data(),
                                  line.count, ground, opacity);
          }
          std::fill(out.begin(), out.end(), 0xDEADBEEFu);
          FillAndComposeAlphaLinesOverOpaque(out.data() + 1, fillCount, lines.data(),
                                             static_cast<int>(lines.size()), colour, ground,
                                             opacity);
          ASSERT_EQ(out, expected) << "round " << round << ", " << std::hex << colour << " over "
                                   << ground << std::dec << " at " << opacity;
        }
  }
}

// Lines laid through the gatherer, one after another in the target and
// apart, on grounds and in colours that change, with and without ink, more
// of them than it gathers at once: the target holds what filling each
// line and laying its ink over it at once gives.
TEST(TableLineComposeTest, GatheredLinesAreLaidAsEachLineOnItsOwn) {
  struct Line {
    int y;
    uint32_t ground;
    uint32_t colour;
    int inkAt;
    int count;
  };
  constexpr int kLines = 300;
  std::vector<Line> lines;
  for (int y = 0; y < kLines; ++y) {
    // A line left out now and then, and grounds and colours that change,
    // the colour between lines of one ground too; then a long run of one
    // ground and colour.
    const bool run = y >= 150;
    if (!run && y % 17 == 16) continue;
    const uint32_t ground = run || y / 10 % 2 ? 0xFFE0E8F0u
                            : y / 45 % 2      ? 0xFF000000u
                                              : 0xFFFFFFFFu;
    const uint32_t colour = !run && y / 7 % 2 ? 0x00102030u : 0x00000000u;
    lines.push_back({y, ground, colour, y % 9, !run && y % 11 == 0 ? 0 : 1 + y % 23});
  }
  constexpr int kWidth = 37;
  std::vector<uint8_t> alphas(64);
  for (size_t x = 0; x < alphas.size(); ++x) alphas[x] = static_cast<uint8_t>(x * 41 % 256);
  for (const int opacity : {255, 128}) {
    std::vector<uint32_t> expected(kWidth * kLines, 0xDEADBEEFu);
    std::vector<uint32_t> out = expected;
    CTableOpaqueAlphaLines gathered(opacity);
    for (const Line& line : lines) {
      uint32_t* at = expected.data() + line.y * kWidth;
      FillPixels(at, kWidth, line.ground);
      const std::vector<uint32_t> pixels =
          PixelsOf({alphas.begin(), alphas.begin() + line.count}, line.colour);
      ComposeLineOverOpaque(at + line.inkAt, pixels.data(), line.count, line.ground, opacity);
      gathered.Lay(out.data() + line.y * kWidth, kWidth, line.ground, line.inkAt, alphas.data(),
                   line.count, line.colour);
    }
    gathered.Flush();
    for (size_t x = 0; x < out.size(); ++x)
      ASSERT_EQ(out[x], expected[x])
          << "line " << x / kWidth << ", pixel " << x % kWidth << " at " << opacity;
  }
}

}  // namespace
