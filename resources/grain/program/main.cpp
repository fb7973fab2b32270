#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "platform/DiskPath.h"
#include "resources/grain/BubbleTail.h"
#include "resources/grain/CursorImages.h"
#include "resources/grain/DialPictures.h"
#include "resources/grain/Footprint.h"
#include "resources/grain/InterfaceSounds.h"
#include "resources/grain/LayerPaneIcon.h"
#include "resources/grain/MenuBarIcon.h"
#include "resources/grain/PaneGrip.h"
#include "resources/grain/PaperGrain.h"
#include "resources/grain/PickerShapes.h"
#include "resources/grain/PodIcon.h"
#include "resources/grain/PushButtonSkin.h"
#include "resources/grain/ReflectionMap.h"
#include "resources/grain/ScrollTrack.h"
#include "resources/grain/SplashPicture.h"
#include "resources/grain/StencilEye.h"
#include "resources/grain/TextEditSkin.h"
#include "resources/grain/WidgetOverlay.h"
#include "resources/grain/XFormHandles.h"

// tintora-grain <grain.png> <reflection.png> <folder>: draws the default
// paper grain, the renderer's environment map, and into the folder the
// picture of a pane's grip (PaneGrip.png), the push-button skins
// (PushButtonSkin<id>.png), the text-edit skins (TextEditSkin<id>.png), the
// widget overlay's picture (WidgetOverlay.png), the custom cursors
// (Cursor<id>.png), the pods' and tools' icons (PodIcon<id>.png), the
// scroll bars' track (ScrollTrack.png), the status icon's frames
// (StatusIcon<frame>.png), the splash pictures (SplashPicture<id>.png), the
// footprint walk's print and colour pictures (Footprint.png,
// FootprintColours<id>.png), the colour picker pod's shapes
// (Picker<part>.png), the layer pane's pictures (LayerPaneIcon<id>.png), the
// stencil pane's eyes (StencilEye<id>.png), the
// menu bar's pictures (MenuBarIcon<id>.png), the
// transform overlay's handles (XFormCorner.png, XFormSide.png) and the dials'
// background and sign pictures (DialBackground.png, DialSignPlus.png,
// DialSignMinus.png), and the speech bubbles' tails (BubbleTail<frame>.png),
// as PNGs for the resource compiler to embed.

namespace {

constexpr int kGrainSize = 256;
constexpr uint32_t kGrainSeed = 80;
constexpr int kReflectionSize = 64;
constexpr int kGripSize = 48;
constexpr int kCornerHandleSize = 13;
constexpr int kSideHandleSize = 10;

// The push-button skins by image id: three times as long as they are
// thick, so that their ends are a third of them.
struct SSkin {
  int id;
  int width;
  int height;
  bool alternative;
};
constexpr SSkin kSkins[] = {
    {130001, 72, 24, false},  {130003, 90, 30, false},  {130004, 30, 90, false},
    {130005, 120, 40, false}, {130006, 120, 40, true},  {130007, 150, 50, false},
    {130009, 180, 60, false},
    // The block sliders' track.
    {130554, 60, 20, false},
};

// The custom cursors' ids.
struct SCursorRange {
  int first;
  int last;
};
constexpr SCursorRange kCursorRanges[] = {{30, 42}, {125010, 125027}};

// The icons by image id: the pods' own, the tool picker's buttons and the
// tool commands'; each run of ids steps round the colour wheel.
struct SIconRun {
  int firstId;
  int count;
  int size;
};
constexpr SIconRun kIconRuns[] = {{109050, 5, 28}, {109240, 20, 32}, {111000, 23, 60}};

uint32_t WheelColour(int step, int steps) {
  const float hue = static_cast<float>(step) / static_cast<float>(steps) * 6.0f;
  const float f = hue - std::floor(hue);
  const auto c = [](float v) { return static_cast<uint32_t>(60.0f + v * 160.0f); };
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue)) {
    case 0:
      r = 1, g = f;
      break;
    case 1:
      r = 1 - f, g = 1;
      break;
    case 2:
      g = 1, b = f;
      break;
    case 3:
      g = 1 - f, b = 1;
      break;
    case 4:
      r = f, b = 1;
      break;
    default:
      r = 1, b = 1 - f;
      break;
  }
  return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

// The text-edit skins by image id, three times as long as they are high.
constexpr SSkin kTextEditSkins[] = {{130036, 90, 30, false}, {130037, 72, 24, false}};
constexpr int kOverlaySize = 24;
// One tile of the track, as wide as the scroll bars.
constexpr int kTrackWidth = 15;
constexpr int kTrackTileHeight = 8;
constexpr int kStatusIconFrames = 4;
constexpr int kStatusIconSize = 32;
// The splash pictures by widget id; each is drawn beside the splash's
// middle.
constexpr int kFirstSplashPicture = 125110;
constexpr int kSplashPictures = 16;
constexpr int kSplashPictureWidth = 208;
constexpr int kSplashPictureHeight = 180;
constexpr int kFootprintHeight = 40;
// The pictures the footprints take their colours from, by image id.
constexpr int kFirstFootprintColours = 54302;
constexpr int kFootprintColourPictures = 5;
constexpr int kFootprintColoursSize = 256;

// The colour picker pod's shapes round the window's corner: the ring band
// from its inner radius 214, the inner area from 96, the metallic dial
// from 29, and the backgrounds.
struct SPickerShape {
  const char* name;
  int side;
  float inner;
  uint32_t colour;
};
constexpr SPickerShape kPickerShapes[] = {
    {"Ring", 250, 214.0f, 0xFFFFFFFFu},       {"Inner", 200, 96.0f, 0xFFFFFFFFu},
    {"Dial", 94, 29.0f, 0xFFF4F4F0u},         {"Background", 250, 0.0f, 0xFFE6E5DEu},
    {"CustomFrame", 200, 96.0f, 0xFFFFFFFFu},
};
constexpr int kDiamondPickerSide = 200;
// The pod divides by the band beyond each inner radius, and lays the
// backgrounds and a custom picture over the ring and the inner area.
static_assert(kPickerShapes[0].side > 214 && kPickerShapes[1].side > 97 &&
              kPickerShapes[2].side > 29);
static_assert(kPickerShapes[3].side == kPickerShapes[0].side &&
              kPickerShapes[4].side == kPickerShapes[1].side);

// The dials' background fixes their size; the sign button is square. The
// dial control puts its gauge 5 pixels down, under the title, and its
// value label 13 pixels down, in the middle: the half disc stands on the
// bottom edge of a picture tall enough to leave both clear above it.
constexpr int kDialWidth = 70;
constexpr int kDialHeight = 60;
constexpr int kDialSignSize = 12;

bool Save(CImageBase* image, const std::string& path) {
  tCFile file;
  const tCFRef output(tCString(platform::FromDiskPath(path).c_str()));
  if (!image || file.Open(&output, kFileWrite) ||
      SaveImageToStream(&file, image, tCString(u"PNG"), ImageSaveOptions()) || file.Close()) {
    std::fprintf(stderr, "tintora-grain: %s cannot be written\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: tintora-grain <grain.png> <reflection.png> <folder>\n", stderr);
    return 2;
  }
  BuildCodecTables();
  std::unique_ptr<CImage8> grain(MakePaperGrain(kGrainSize, kGrainSeed));
  std::unique_ptr<CImage8> reflection(MakeReflectionMap(kReflectionSize));
  if (!Save(grain.get(), argv[1]) || !Save(reflection.get(), argv[2])) return 1;
  const std::string folder = argv[3];
  std::unique_ptr<CImage> grip(MakePaneGrip(kGripSize));
  if (!Save(grip.get(), folder + "/PaneGrip.png")) return 1;
  for (const SSkin& skin : kSkins) {
    std::unique_ptr<CImage> image(MakePushButtonSkin(skin.width, skin.height, skin.alternative));
    const std::string path = folder + "/PushButtonSkin" + std::to_string(skin.id) + ".png";
    if (!Save(image.get(), path)) return 1;
  }
  for (const SCursorRange& range : kCursorRanges) {
    for (int id = range.first; id <= range.last; ++id) {
      std::unique_ptr<CImage> image(MakeCursorImage(id));
      if (!Save(image.get(), folder + "/Cursor" + std::to_string(id) + ".png")) return 1;
    }
  }
  for (const SIconRun& run : kIconRuns) {
    for (int index = 0; index < run.count; ++index) {
      std::unique_ptr<CImage> icon(
          MakePodIcon(run.size, WheelColour(index, run.count), index + run.firstId / 10));
      const std::string path = folder + "/PodIcon" + std::to_string(run.firstId + index) + ".png";
      if (!Save(icon.get(), path)) return 1;
    }
  }
  for (int id : kLayerPaneIconIds) {
    std::unique_ptr<CImage> icon(MakeLayerPaneIcon(id));
    if (!Save(icon.get(), folder + "/LayerPaneIcon" + std::to_string(id) + ".png")) return 1;
  }
  for (int id : kMenuBarIconIds) {
    std::unique_ptr<CImage> icon(MakeMenuBarIcon(id));
    if (!Save(icon.get(), folder + "/MenuBarIcon" + std::to_string(id) + ".png")) return 1;
  }
  for (const int id : kStencilEyeIds) {
    std::unique_ptr<CImage8> eye(MakeStencilEye(id != kStencilEyeIds[0]));
    if (!Save(eye.get(), folder + "/StencilEye" + std::to_string(id) + ".png")) return 1;
  }
  for (const SSkin& skin : kTextEditSkins) {
    std::unique_ptr<CImage8> image(MakeTextEditSkin(skin.width, skin.height));
    const std::string path = folder + "/TextEditSkin" + std::to_string(skin.id) + ".png";
    if (!Save(image.get(), path)) return 1;
  }
  std::unique_ptr<CImage> overlay(MakeWidgetOverlay(kOverlaySize));
  if (!Save(overlay.get(), folder + "/WidgetOverlay.png")) return 1;
  std::unique_ptr<CImage> track(MakeScrollTrack(kTrackWidth, kTrackTileHeight));
  if (!Save(track.get(), folder + "/ScrollTrack.png")) return 1;
  for (int frame = 0; frame < kStatusIconFrames; ++frame) {
    std::unique_ptr<CImage> icon(
        MakePodIcon(kStatusIconSize, WheelColour(frame, kStatusIconFrames), frame + 1));
    if (!Save(icon.get(), folder + "/StatusIcon" + std::to_string(frame) + ".png")) return 1;
  }
  for (int index = 0; index < kSplashPictures; ++index) {
    std::unique_ptr<CImage> picture(
        MakeSplashPicture(kSplashPictureWidth, kSplashPictureHeight, index));
    const int id = kFirstSplashPicture + index;
    if (!Save(picture.get(), folder + "/SplashPicture" + std::to_string(id) + ".png")) return 1;
  }
  std::unique_ptr<CImage> footprint(MakeFootprint(kFootprintHeight));
  if (!Save(footprint.get(), folder + "/Footprint.png")) return 1;
  for (int index = 0; index < kFootprintColourPictures; ++index) {
    std::unique_ptr<CImage> picture(
        MakeSplashPicture(kFootprintColoursSize, kFootprintColoursSize, kSplashPictures + index));
    const int id = kFirstFootprintColours + index;
    if (!Save(picture.get(), folder + "/FootprintColours" + std::to_string(id) + ".png")) return 1;
  }
  for (const SPickerShape& shape : kPickerShapes) {
    std::unique_ptr<CImage> image(MakeQuarterAnnulus(
        shape.side, shape.inner, static_cast<float>(shape.side - 1), shape.colour));
    if (!Save(image.get(), folder + "/Picker" + shape.name + ".png")) return 1;
  }
  std::unique_ptr<CImage> tintTone(
      MakeTintToneBackground(kPickerShapes[3].side, kDiamondPickerSide, kPickerShapes[3].colour));
  if (!Save(tintTone.get(), folder + "/PickerTintTone.png")) return 1;
  std::unique_ptr<CImage> corner(MakeXFormHandle(kCornerHandleSize));
  std::unique_ptr<CImage> side(MakeXFormHandle(kSideHandleSize));
  if (!Save(corner.get(), folder + "/XFormCorner.png")) return 1;
  if (!Save(side.get(), folder + "/XFormSide.png")) return 1;
  std::unique_ptr<CImage> dial(MakeDialBackground(kDialWidth, kDialHeight));
  if (!Save(dial.get(), folder + "/DialBackground.png")) return 1;
  for (const bool negative : {false, true}) {
    std::unique_ptr<CImage> sign(MakeDialSign(kDialSignSize, negative));
    if (!Save(sign.get(), folder + (negative ? "/DialSignMinus.png" : "/DialSignPlus.png")))
      return 1;
  }
  for (int frame = 0; frame < 8; ++frame) {
    std::unique_ptr<CImage> tail(MakeBubbleTail(frame));
    if (!Save(tail.get(), folder + "/BubbleTail" + std::to_string(frame) + ".png")) return 1;
  }
  for (int index = 0; index < kInterfaceSoundCount; ++index) {
    const std::vector<uint8_t> wave = MakeInterfaceSound(index);
    std::ofstream out(folder + "/Sound" + std::to_string(index) + ".wav", std::ios::binary);
    out.write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
    if (!out) return 1;
  }
  return 0;
}
