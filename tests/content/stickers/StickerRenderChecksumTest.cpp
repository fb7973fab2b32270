// Every byte of a placed sticker's render, pinned by checksums over a table
// of scales, turns, mirrors, recolours, lights and shadows, so that a faster
// form of any pass must give the very pixels the plain one gave.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "canvas/Renderer.h"
#include "content/stickers/StickerInstance.h"
#include "content/stickers/StickerSheet.h"
#include "content/stickers/StickerSheetTable.h"
#include "framework/base/Result.h"
#include "paint/LayerBackbone.h"
#include "tests/content/stickers/StickerTesting.h"

namespace {

// A ramp that wraps at 256: with a = 9 and b = 4, x = 28 on row 0 gives 252 and x = 29 gives 261 &
// 0xFF = 5. Planes made from it hold gentle slopes and sudden drops, and depend on nothing but the
// position, as pinned checksums need.
uint8_t Wave(int x, int y, int a, int b) { return static_cast<uint8_t>((x * a + y * b) & 0xFF); }

CImage8* MakeValues(int width, int height, uint8_t (*value)(int, int)) {
  auto* plane = new CImage8(width, height);
  CImNav8 nav(plane);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) nav.GetRow(y)[x] = value(x, y);
  return plane;
}

// A colour with clear holes, soft edges and opaque parts.
PixelARGB Patterned(int x, int y) {
  const uint32_t alphas[] = {0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0xFF, 0x01, 0xFF};
  // Patches are three pixels wide and five high, and & 7 wraps the sum into the eight alphas. On
  // row 0, x = 9 to 11 gives index 3, a clear hole; x = 18 to 20 gives index 6, alpha 0x01, the
  // faintest that is not clear.
  const uint32_t alpha = alphas[(x / 3 + y / 5) & 7];
  return alpha << 24 | uint32_t{Wave(x, y, 13, 7)} << 16 | uint32_t{Wave(y, x, 5, 11)} << 8 |
         uint32_t{Wave(x, y, 3, 17)};
}

uint8_t Height(int x, int y) { return Wave(x, y, 9, 4); }
// Mostly fully glossy metal, which sparkles, with duller spots.
uint8_t Shine(int x, int y) { return (x + y) % 5 ? 255 : static_cast<uint8_t>(x * 7); }
uint8_t Metal(int x, int y) {
  // Subtracting the comparison gives 254 instead of 255 in columns divisible by 9, so nearly full
  // values sit beside full ones. Where x * y divides by 7, row 0 and column 0 included, the value
  // follows the row: 0 on row 0, and on row 29 the product 261 wraps to 5.
  return (x * y) % 7 ? 255 - (x % 9 == 0) : static_cast<uint8_t>(y * 9);
}

// The stickers of the table: 0 every plane of both groups, 1 colour and
// height, 2 colour and metal, 3 colour alone, 4 colour and shine of
// another shape.
void FillSheet(CStickerSheet* sheet) {
  // The assertions return from this function at the first failure. As it is called from the
  // fixture's constructor, gtest then does not run the test body, so no checksum is taken of a
  // half-filled sheet.
  for (int group = 0; group < 2; ++group) {
    // A plane's number is its group's base plus its kind: colour 0, height 1, shine 2, metal 3.
    const int base = group * CSticker::kKindsPerGroup;
    ASSERT_EQ(sheet->SetStickerPlane(0, base, MakeImage(61, 45, Patterned)), kResultSuccess);
    ASSERT_EQ(sheet->SetStickerPlane(0, base + 1, MakeValues(61, 45, Height)), kResultSuccess);
    ASSERT_EQ(sheet->SetStickerPlane(0, base + 2, MakeValues(61, 45, Shine)), kResultSuccess);
    ASSERT_EQ(sheet->SetStickerPlane(0, base + 3, MakeValues(61, 45, Metal)), kResultSuccess);
  }
  ASSERT_EQ(sheet->SetStickerPlane(1, 0, MakeImage(50, 50, Patterned)), kResultSuccess);
  ASSERT_EQ(sheet->SetStickerPlane(1, 1, MakeValues(50, 50, Height)), kResultSuccess);
  ASSERT_EQ(sheet->SetStickerPlane(2, 0, MakeImage(48, 52, Patterned)), kResultSuccess);
  ASSERT_EQ(sheet->SetStickerPlane(2, 3, MakeValues(48, 52, Metal)), kResultSuccess);
  ASSERT_EQ(sheet->SetStickerPlane(3, 0, MakeImage(55, 40, Patterned)), kResultSuccess);
  ASSERT_EQ(sheet->SetStickerPlane(4, 0, MakeImage(30, 70, Patterned)), kResultSuccess);
  ASSERT_EQ(sheet->SetStickerPlane(4, 2, MakeValues(30, 70, Shine)), kResultSuccess);
}

// The lights a render meets: the stand-in renderer's (no map), the set-up
// lights with a map, three lights of other strengths with a map, and one
// light too strong for the vector sums.
enum class ELights { kStandIn, kMapped, kThree, kStrong };

// Hands renders a renderer whose map, lights and row kernels the test controls. The renderer is a
// member, so the pointer from GetRenderer is good only while this object lives: whoever installs
// the backbone must take it out before destroying it.
class LightingBackbone : public CLayerBackbone {
 public:
  explicit LightingBackbone(ELights lights) {
    renderer.SetUp();
    auto* map = new CImage8(48, 32);
    CImNav8 nav(map);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 48; ++x) nav.GetRow(y)[x] = Wave(x, y, 29, 53);
    // The navigator lets go of the map before the renderer is given it, so all its pixels must be
    // written by here.
    nav.Release();
    renderer.SetReflectionMap(map, 1);
    tCArray<SRenderLight>& list = renderer.GetLights();
    // kMapped takes neither branch and keeps the lights that SetUp made. kThree adds to them and
    // changes the shininess of one, while kStrong replaces the whole list.
    if (lights == ELights::kThree) {
      SRenderLight third;
      third.colour = 0x60FFFFFFu;
      third.SetDirection({30.0f, -20.0f, 70.0f});
      third.specular = 0;
      third.specularF = 0.0f;
      list.Add(third);
      list[1].shininess = 12;
      list[1].shininessF = 12.0f;
    } else if (lights == ELights::kStrong) {
      list.RemoveAll();
      SRenderLight strong;
      strong.specular = 40000;
      strong.specularF = 10000.0f;
      list.Add(strong);
    }
  }
  tCCmdTarget* GetTransformTarget() override { return nullptr; }
  void SetTransformShown(int, int) override {}
  void EndTransform(tCCmdTarget*, int) override {}
  CTN3Renderer* GetRenderer() override { return &renderer; }

  CTN3Renderer renderer;
};

// One render and the checksum it must give. The turn counts whole turns, so 30.0f / 360.0f is 30
// degrees. Both shadow offsets come from the one shadowOffset, as Params derives them.
struct SChecksumCase {
  int sticker;
  float scale;
  float turn;
  bool flipH, flipV;
  float hue, lightness, saturation;
  float opacity;
  uint32_t shadowColour;
  float shadowBlur;
  int shadowOffset;
  ELights lights;
  uint64_t checksum;
};

// FNV-1a over the bounds and every pixel, expanded.
uint64_t Checksum(StickerInstance& sticker) {
  uint64_t hash = 14695981039346656037ull;
  // Shifting takes each word lowest byte first, so the checksum does not depend on the machine's
  // byte order.
  const auto add = [&hash](uint32_t word) {
    for (int i = 0; i < 4; ++i) hash = (hash ^ ((word >> (8 * i)) & 0xFFu)) * 1099511628211ull;
  };
  add(static_cast<uint32_t>(sticker.bounds.left));
  add(static_cast<uint32_t>(sticker.bounds.top));
  add(static_cast<uint32_t>(sticker.bounds.right));
  add(static_cast<uint32_t>(sticker.bounds.bottom));
  // Without an image the checksum covers the bounds alone.
  if (!sticker.image) return hash;
  // Expanding happens in the sticker's own image, so the sticker is changed by taking its
  // checksum. In return a compressed image and a plain one of the same pixels give the same value.
  if (sticker.image->IsCompressed()) sticker.image->Decompress();
  CImNav nav(sticker.image);
  for (int y = 0; y < nav.GetHeight(); ++y)
    for (int x = 0; x < nav.GetWidth(); ++x) add(nav.GetRow(y)[x]);
  return hash;
}

constexpr uint32_t kSoft = 0xA0000000u;
constexpr uint32_t kTinted = 0xFF2040C0u;
using L = ELights;

// clang-format off
const SChecksumCase kCases[] = {
  // sticker scale turn   flipH  flipV  hue    light  sat    opac  shadow   blur  off lights      checksum
  {0, 1.0f,  0.0f,   false, false, 0.0f,  0.0f,  0.0f,  1.0f, kSoft,   3.0f, 2,  L::kStandIn, 0x55a3ea7ee1b5d1c0ull},
  {0, 1.0f,  30.0f / 360.0f, false, false, 0.0f, 0.0f, 0.0f, 1.0f, kSoft, 3.0f, 2, L::kStandIn, 0x47ddc728fecf8d74ull},
  {0, 0.5f,  0.61f,  true,  false, 0.0f,  0.0f,  0.0f,  1.0f, kSoft,   3.0f, 2,  L::kMapped,  0xa0155910c3bf4af2ull},
  {0, 0.51f, 0.25f,  false, true,  0.0f,  0.0f,  0.0f,  0.7f, kSoft,   3.0f, 2,  L::kMapped,  0x60d1e2512f96da30ull},
  {0, 1.7f,  0.9f,   true,  true,  0.3f,  -0.1f, 0.2f,  1.0f, kTinted, 6.5f, -4, L::kMapped,  0xd8b6653526db84dcull},
  {0, 0.3f,  0.125f, false, false, -0.2f, 0.15f, -0.4f, 1.0f, 0,       0.0f, 0,  L::kThree,   0x2668cd452c52a548ull},
  {0, 1.2f,  0.4f,   false, true,  0.0f,  0.0f,  0.0f,  0.35f, kSoft,  1.0f, 7,  L::kThree,   0x8effef9b8accd284ull},
  {0, 0.9f,  0.05f,  true,  false, 0.5f,  0.0f,  0.0f,  1.0f, kSoft,   3.0f, 2,  L::kStrong,  0xddd57128df395d87ull},
  {1, 1.0f,  0.0f,   false, false, 0.0f,  0.0f,  0.0f,  1.0f, kSoft,   3.0f, 2,  L::kStandIn, 0x3ea5ffc22b7188a8ull},
  {1, 1.4f,  0.33f,  false, false, 0.1f,  0.0f,  0.0f,  0.8f, kTinted, 2.0f, 3,  L::kMapped,  0xad8d1adf5d40076bull},
  {1, 0.45f, 0.7f,   true,  true,  0.0f,  0.0f,  0.0f,  1.0f, 0,       0.0f, 0,  L::kThree,   0x51e35eebf4210066ull},
  {2, 1.0f,  0.2f,   false, false, 0.0f,  0.0f,  0.0f,  1.0f, kSoft,   3.0f, 2,  L::kStandIn, 0xe7844ffb0c412d97ull},
  {2, 1.1f,  0.55f,  true,  false, 0.0f,  0.2f,  0.0f,  1.0f, kSoft,   4.0f, 1,  L::kMapped,  0xbf0f379a4198a5c4ull},
  {3, 1.0f,  0.0f,   false, false, 0.0f,  0.0f,  0.0f,  1.0f, kSoft,   3.0f, 2,  L::kStandIn, 0xbd226db37fdbc65aull},
  {3, 0.75f, 0.15f,  false, true,  0.7f,  -0.3f, 0.5f,  0.6f, kTinted, 5.0f, -2, L::kStandIn, 0x163176e39fb30c0aull},
  {3, 2.0f,  0.8f,   true,  false, 0.0f,  0.0f,  -1.0f, 1.0f, 0,       0.0f, 0,  L::kMapped,  0xc25603fd16b3736eull},
  {4, 1.0f,  0.1f,   false, false, 0.0f,  0.0f,  0.0f,  1.0f, kSoft,   3.0f, 2,  L::kMapped,  0x2b40b540bf07b4d6ull},
  {4, 0.6f,  0.45f,  true,  true,  0.25f, 0.0f,  0.1f,  0.9f, kSoft,   2.5f, 5,  L::kStandIn, 0xba5fb3a86ddf86e2ull},
};
// clang-format on

class StickerRenderChecksum : public testing::Test {
 protected:
  StickerRenderChecksum() {
    // A record names its sheet only by number, so the fixture's table must be the installed one
    // when a render looks the number up. The number is taken once the sheet is filled.
    CStickerSheetTable::Install(&table);
    FillSheet(&sheet);
    number = table.Add(&sheet);
  }
  // This body runs before the members are destroyed, so the installed pointer is gone before the
  // table is.
  ~StickerRenderChecksum() override { CStickerSheetTable::Install(nullptr); }

  SStickerParams Params(const SChecksumCase& c) const {
    SStickerParams p;
    p.sheet = number;
    p.stickerIndex = c.sticker;
    p.x = 3.25f;
    p.y = -1.5f;
    p.size = 90.0f;
    p.scale = c.scale;
    p.rotation = c.turn;
    p.flipHorizontal = c.flipH;
    p.flipVertical = c.flipV;
    p.hueShift = c.hue;
    p.lightnessShift = c.lightness;
    p.saturationShift = c.saturation;
    p.opacity = c.opacity;
    p.shadowColour = c.shadowColour;
    p.shadowBlur = c.shadowBlur;
    p.shadowOffsetX = c.shadowOffset;
    // Negated first, then halved towards zero: 2 gives -1, 7 gives -3 and -4 gives 2. An offset
    // other than 0 thus never moves the shadow equally along both axes, and a mix-up of the two
    // would change the checksum.
    p.shadowOffsetY = -c.shadowOffset / 2;
    return p;
  }

  CStickerSheetTable table;
  CStickerSheet sheet;
  uint32_t number = 0;
};

TEST_F(StickerRenderChecksum, EveryCaseGivesItsPinnedPixelsOnOneThreadAndInBands) {
  std::string found;
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const SChecksumCase& c = kCases[i];
    std::unique_ptr<LightingBackbone> backbone;
    if (c.lights != ELights::kStandIn) {
      backbone = std::make_unique<LightingBackbone>(c.lights);
      SetLayerBackbone(backbone.get());
    }
    const auto render = [&](int threads, int workers) {
      // The threading scope must outlive the render, so it is made first. The check below it is an
      // EXPECT because an ASSERT cannot return from a lambda that gives back a value.
      CThreadingScope scope(threads, workers);
      StickerInstance sticker;
      EXPECT_EQ(sticker.SetParams(Params(c), 1, 0), kResultSuccess) << "case " << i;
      return Checksum(sticker);
    };
    const uint64_t single = render(0, 1);
    EXPECT_EQ(single, c.checksum) << "case " << i;
    // Compared with the render just made, not with the pinned value: if the pixels change on
    // purpose, this still tells whether bands and one thread agree.
    EXPECT_EQ(render(1, 4), single) << "case " << i << " in bands";
    // With a renderer of our own, every form of the lighting steps gives them too.
    if (backbone) {
      for (const ELayerRowKernels kernels :
           {ELayerRowKernels::kReference, ELayerRowKernels::kSse42}) {
        // The backbone is still installed, so the next render picks up the changed kernels. These
        // renders stay on one thread, which leaves the kernels as the only difference from the
        // first.
        backbone->renderer.rowKernels = kernels;
        EXPECT_EQ(render(0, 1), single) << "case " << i << " kernels " << static_cast<int>(kernels);
      }
    }
    SetLayerBackbone(nullptr);
    char line[48];
    // Written in the form of the table's last column. Two digits of index make 26 characters and
    // the end mark, well within the 48.
    std::snprintf(line, sizeof line, "%zu: 0x%016llxull\n", i,
                  static_cast<unsigned long long>(single));
    found += line;
  }
  // Printed only on failure, and for every case, so the whole column can be compared at once.
  if (HasFailure()) std::printf("The checksums found:\n%s", found.c_str());
}

}  // namespace
