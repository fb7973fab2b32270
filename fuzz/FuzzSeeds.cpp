// Writes starting inputs for the fuzz targets into <folder>/<target>/, made
// by the project's own encoders and writers:
//   FuzzSeeds <folder>
// Targets that read through tCFuzzInput get their options byte in front.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "content/library/SizePreset.h"
#include "content/library/SwatchManager.h"
#include "content/packages/PackageFile.h"
#include "content/packages/PackageGroup.h"
#include "content/presets/ToolPreset.h"
#include "content/stickers/Sticker.h"
#include "content/stickers/StickerLayer.h"
#include "content/stickers/StickerPlaneSet.h"
#include "content/stickers/StickerSheet.h"
#include "content/stickers/StickerSheetTable.h"
#include "document/PaintingWriter.h"
#include "tests/plugins/brushes/AbrFileBytes.h"
#include "document/PsdIO.h"
#include "document/PsdBytes.h"
#include "document/PsdEngineData.h"
#include "document/PsdLayeredWrite.h"
#include "document/project/PaintingResizeRequest.h"
#include "document/PsdTypeTool.h"
#include "framework/app/ClipboardBitmap.h"
#include "framework/base/AppResources.h"
#include "framework/base/ChunkHeader.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/Progress.h"
#include "framework/base/ResourceFileWriter.h"
#include "framework/base/ResourceObject.h"
#include "framework/imaging/Gradient.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/Noise.h"
#include "framework/net/HTTPSession.h"
#include "framework/net/HeaderLines.h"
#include "framework/text/RichText.h"
#include "framework/text/RtfParser.h"
#include "framework/widgets/Light.h"
#include "framework/widgets/WidgetBlockWriter.h"
#include "fuzz/FuzzPaintingHost.h"
#include "fuzz/FuzzShippedStrings.h"
#include "paint/textlayer/TextLayer.h"
#include "fuzz/FuzzSettingsBackbone.h"
#include "fuzz/FuzzSilentMessageBox.h"
#include "paint/CanvasInfo.h"
#include "paint/Layer.h"
#include "paint/LayerXFormState.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/layers/LayerManager.h"
#include "platform/Clock.h"
#include "platform/CodecTable.h"
#include "platform/RegistryStore.h"
#include "platform/codecs/ImageCodecs.h"
#include "platform/codecs/MemoryStream.h"
#include "platform/headless/FakeClock.h"
#include "script/recorder/ScriptManager.h"
#include "tools/AirBrushNew.h"
#include "tools/EraserNew.h"
#include "content/stencils/FrisketWidget.h"
#include "tools/FillTool.h"
#include "tools/OilPaintNew.h"
#include "tools/PaletteKnifeNew.h"
#include "tools/PenNew.h"
#include "tools/PencilNew.h"
#include "tools/StickerGun.h"
#include "tools/WaterColour.h"
#include "tools/base/SelectionTool.h"
#include "tools/base/StrokeBeginRecord.h"
#include "ui/manager/UIManager.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::filesystem::path gFolder;

void Put(const std::string& target, const std::string& name, const Bytes& bytes,
         int options = -1) {
  const std::filesystem::path folder = gFolder / target;
  std::filesystem::create_directories(folder);
  std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
  if (options >= 0) file.put(static_cast<char>(options));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes BytesOf(tCMemFile& file) {
  return Bytes(file.GetData(), file.GetData() + file.GetDataSize());
}

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A small picture with a little of everything: colours, partial and zero
// alpha, and a second row unlike the first.
constexpr int kWidth = 7;
constexpr int kHeight = 5;

uint32_t PixelAt(int x, int y) {
  const uint32_t alpha = x == 0 ? 0 : x == 1 ? 0x80 : 0xFF;
  return alpha << 24 | static_cast<uint32_t>(x * 36) << 16 | static_cast<uint32_t>(y * 60) << 8 |
         static_cast<uint32_t>((x + y) * 20);
}

void FillPicture(CImage& image) {
  uint8_t* pixels = nullptr;
  if (image.LockAllPixels(&pixels)) return;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      reinterpret_cast<uint32_t*>(pixels)[y * image.GetPitchElements() + x] = PixelAt(x, y);
  image.UnlockAllPixels();
}

struct Encoded {
  std::string name;
  Bytes bytes;
};

// Every encoder of ours on the picture in colour, 8-bit grey and 16-bit grey.
std::vector<Encoded> EncodeWithEveryCodec(const std::string& codecName) {
  std::vector<uint32_t> colour(kWidth * kHeight);
  std::vector<uint8_t> grey(kWidth * kHeight);
  std::vector<uint16_t> grey16(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      colour[y * kWidth + x] = PixelAt(x, y);
      grey[y * kWidth + x] = static_cast<uint8_t>(x * 36 + y);
      grey16[y * kWidth + x] = static_cast<uint16_t>(x * 9000 + y * 7);
    }
  using platform::PixelFormat;
  const struct {
    const char* name;
    const void* pixels;
    PixelFormat format;
    int bytes;
    platform::EncodeOptions options;
  } kinds[] = {{"colour", colour.data(), PixelFormat::kArgb32, 4, {}},
               {"lossy", colour.data(), PixelFormat::kArgb32, 4, {50, 0}},
               {"grey", grey.data(), PixelFormat::kGrey8, 1, {}},
               {"grey16", grey16.data(), PixelFormat::kGrey16, 2, {-1, 16}}};
  std::vector<Encoded> files;
  for (const platform::ImageCodecInfo& codec : platform::ImageCodecs()) {
    if (std::u16string(codec.formatDescription) != std::u16string(codecName.begin(), codecName.end()))
      continue;
    for (const auto& kind : kinds) {
      const platform::PixelRows rows{static_cast<const uint8_t*>(kind.pixels), kWidth, kHeight,
                                     kWidth * kind.bytes, kind.format, 96, 96};
      platform::MemoryStream out;
      if (platform::EncodeImage(&out, codec.classId, rows, kind.options) == 0)
        files.push_back({kind.name, out.Bytes()});
    }
  }
  return files;
}

// A painting file whose larger preview is the given file.
Bytes PaintingWithPreview(const Bytes& preview) {
  std::string bytes = "Brackwel Works Project file. \r\nTintora 2\r\n";
  const auto value = [&bytes](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
  value(0x00030000u);
  value(0xFF003B00u);
  const int64_t size = static_cast<int64_t>(preview.size());
  bytes.append(reinterpret_cast<const char*>(&size), 8);
  bytes.append(preview.begin(), preview.end());
  return BytesOf(bytes);
}

// A painting with a thumbnail and the larger preview behind it, of either
// format (format 1 with a background colour first).
Bytes PaintingWithThumbnail(const Bytes& png, bool format1) {
  std::string bytes = std::string("Brackwel Works Project file. \r\n") +
                      (format1 ? "Tintora" : "Tintora 2") + "\r\n";
  const auto value = [&bytes](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
  const auto chunk = [&](uint32_t tag, const Bytes& payload) {
    value(tag);
    const int64_t size = static_cast<int64_t>(payload.size());
    bytes.append(reinterpret_cast<const char*>(&size), 8);
    bytes.append(payload.begin(), payload.end());
  };
  value(0x00030000u);
  if (format1) chunk(0xFF003007u, {0x20, 0x40, 0x60, 0xFF});
  chunk(format1 ? 0xFF00300Bu : 0xFF003081u, png);
  chunk(0xFF003B00u, png);
  return BytesOf(bytes);
}

// A resource file with an image record and a list naming that image, both
// of id 7, the image first so that the targets' ids hit it.
Bytes ResourceFile(const Bytes& png) {
  tCMemFile file;
  tCResourceFileWriter writer(&file);
  Bytes image(4);
  const int32_t size = static_cast<int32_t>(png.size());
  std::copy_n(reinterpret_cast<const uint8_t*>(&size), 4, image.begin());
  image.insert(image.end(), png.begin(), png.end());
  writer.WriteRecord(kResourceTypeImage, 7, u"a", image.data(), static_cast<int>(image.size()));
  // Not exclusive, one entry named "a" and ended by its zero unit.
  const uint8_t list[] = {0, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0};
  writer.WriteRecord(kResourceTypeImageList, 7, u"list", list, sizeof list);
  writer.WriteRecord(kResourceTypeImageList8, 7, u"list8", list, sizeof list);
  writer.WriteVersion(3);
  return BytesOf(file);
}

void CodecSeeds() {
  const std::pair<const char*, const char*> codecs[] = {
      {"BMP", "BmpDecodeFuzz"}, {"JPEG", "JpegDecodeFuzz"},         {"GIF", "GifDecodeFuzz"},
      {"TIFF", "TiffDecodeFuzz"}, {"PNG", "PngDecodeFuzz"}, {"JPEG2000", "Jpeg2000DecodeFuzz"}};
  for (const auto& [codec, target] : codecs)
    for (const Encoded& file : EncodeWithEveryCodec(codec)) {
      Put(target, file.name, file.bytes);
      Put("ImageSniffFuzz", std::string(codec) + "-" + file.name, file.bytes, 0);
      Put("ImageSniffFuzz", std::string(codec) + "-" + file.name + "-8", file.bytes, 1);
    }
}

void DocumentSeeds(const Bytes& png) {
  CImage picture(kWidth, kHeight);
  FillPicture(picture);
  tCMemFile psd;
  tCPsdIO codec;
  codec.Write(&psd, &picture, nullptr);
  const Bytes psdBytes = BytesOf(psd);
  Put("PsdReadFuzz", "colour", psdBytes, 0);
  Put("PsdReadFuzz", "colour-8", psdBytes, 1);
  Put("ImageSniffFuzz", "psd", psdBytes, 0);
  for (const auto& [name, preview] : {std::pair{"png", png}, std::pair{"psd", psdBytes}}) {
    Put("PaintingPreviewFuzz", name, PaintingWithPreview(preview), 0);
    Put("ImageSniffFuzz", std::string("painting-") + name, PaintingWithPreview(preview), 0);
  }
}

// The first byte asks for 129 or 289 pixels: the thumbnail or the preview.
void ThumbnailSeeds(const Bytes& png) {
  for (const bool format1 : {false, true})
    for (const int options : {64, 144})
      Put("ThumbnailFuzz", std::string(format1 ? "format1-" : "format2-") + std::to_string(options),
          PaintingWithThumbnail(png, format1), options);
}

// Styled text with a colour and a non-ASCII character, written by our RTF
// writer as bytes and as 16-bit units; option bit 1 inserts it.
void RtfSeeds() {
  CRichText doc;
  doc.AppendText(u"Harbour at dusk, caf\u00E9\nsecond line");
  doc.SetStyleFlag(1, 1, 0, 7);
  doc.SetColour(0xFF336699, 3, 12);
  for (const int wide : {0, 1}) {
    tCMemFile out;
    CRTFParser writer;
    writer.SetWideOutput(wide);
    if (writer.Write(out, doc, 0, doc.text.GetLength() - 1) != 0) continue;
    const Bytes bytes = BytesOf(out);
    Put("RtfReadFuzz", wide ? "wide" : "narrow", bytes, wide);
    Put("RtfReadFuzz", wide ? "wide-insert" : "narrow-insert", bytes, wide | 2);
  }
}

void ClipboardSeeds(const Bytes& png) {
  CImage picture(kWidth, kHeight);
  FillPicture(picture);
  Bytes bitmap;
  WriteClipboardBitmap(&picture, bitmap);
  Put("ClipboardBitmapFuzz", "bitfields", bitmap, 0);
  for (const Encoded& file : EncodeWithEveryCodec("BMP")) Put("ClipboardBitmapFuzz", file.name, file.bytes, 0);
  // Options bits 1 and 2: PNG, bitmap, UTF-8 text, plain text.
  Put("ClipboardFuzz", "png", png, 0);
  Put("ClipboardFuzz", "bitmap", bitmap, 2);
  Put("ClipboardFuzz", "utf8", BytesOf("Gr\xC3\xBC\xC3\x9F \xE2\x98\xBA"), 4);
  Put("ClipboardFuzz", "text", BytesOf("caf\xE9"), 6);
}

void ResourceSeeds(const Bytes& png) {
  const Bytes resources = ResourceFile(png);
  // Options: bit 0 the directory, bits 1 and 2 image, 8-bit image, lists.
  for (int options : {0, 1, 2, 4, 5, 6}) Put("ImageResourceFuzz", "file" + std::to_string(options), resources, options);
  for (int options : {0, 1, 2}) Put("ResourceSeekFuzz", "file" + std::to_string(options), resources, options);
  Put("DiskStreamFuzz", "resources", resources, 0);

  CNoise noise;
  tCMemFile noiseRecord;
  noise.WriteRecord(&noiseRecord);
  Put("NoiseRecordFuzz", "noise", BytesOf(noiseRecord), 0);
  CGradient gradient(0x80FF0000u, 0xFF0000FFu);
  tCMemFile gradientRecord;
  gradient.WriteToStream(&gradientRecord);
  Put("NoiseRecordFuzz", "gradient", BytesOf(gradientRecord), 1);
}

// A resource file of one record of id 7, then the version record, so that
// the targets' ids hit the record and their directories give the version.
Bytes OneRecordFile(int32_t type, const char16_t* name, const std::string& data, int version) {
  tCMemFile file;
  tCResourceFileWriter writer(&file);
  writer.WriteRecord(type, 7, name, data.data(), static_cast<int>(data.size()));
  writer.WriteVersion(version);
  return BytesOf(file);
}

std::string Int32Bytes(int32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

// Strings inside a record's data: UTF-16 units and a zero unit.
std::string RecordStringBytes(const std::u16string& text) {
  return std::string(reinterpret_cast<const char*>(text.c_str()), 2 * (text.size() + 1));
}

void TextSeeds() {
  // A bitmap font of one box glyph and the default glyph, which FreeType
  // opens from memory.
  const std::string bdf =
      "STARTFONT 2.1\nFONT -seed-Box-medium-r-normal--4-40-75-75-c-40-iso10646-1\n"
      "SIZE 4 75 75\nFONTBOUNDINGBOX 4 4 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 4\n"
      "FONT_DESCENT 0\nENDPROPERTIES\nCHARS 2\n"
      "STARTCHAR d\nENCODING 1\nSWIDTH 500 0\nDWIDTH 4 0\nBBX 4 4 0 0\nBITMAP\nF0\nF0\nF0\nF0\nENDCHAR\n"
      "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 4 0\nBBX 3 4 0 0\nBITMAP\nE0\nA0\nE0\nA0\nENDCHAR\n"
      "ENDFONT\n";
  const Bytes font = OneRecordFile(kResourceTypeFont, u"Box",
                                   Int32Bytes(static_cast<int32_t>(bdf.size())) + bdf, 1);
  for (int options : {0, 1}) Put("FontRecordFuzz", "bdf" + std::to_string(options), font, options);
  Put("FontFileFuzz", "bdf", Bytes(bdf.begin(), bdf.end()));

  // Lists in each version's entry layout; option bit 0 reads the directory
  // that gives the version.
  const std::string entries[] = {
      Int32Bytes(2) + RecordStringBytes(u"One") + RecordStringBytes(u"Two"),
      Int32Bytes(2) + RecordStringBytes(u"One") + Int32Bytes(1) + RecordStringBytes(u"Two") +
          Int32Bytes(2),
      Int32Bytes(2) + Int32Bytes(500) + Int32Bytes(0) + Int32Bytes(501) + Int32Bytes(1),
  };
  for (int version = 1; version <= 3; ++version)
    for (int options : {0, 1})
      Put("TextListRecordFuzz", "v" + std::to_string(version) + "-" + std::to_string(options),
          OneRecordFile(kResourceTypeTextList, u"list", Int32Bytes(0) + entries[version - 1], version),
          options);

  // By id, and by the name "text" (option bit 1).
  const Bytes text =
      OneRecordFile(kResourceTypeText, u"text", RecordStringBytes(u"Gr\u00fc\u00dfe"), 1);
  for (int options : {0, 1, 2, 3}) Put("TextRecordFuzz", "text" + std::to_string(options), text, options);
}

// A frame, a shadow box and a rounded rectangle named "w", each with every
// chunk of its kind; option bits 1 and 2 choose the kind.
void SelfDrawnWidgetSeeds() {
  const auto common = [] {
    return CWidgetBlock().Float("xsiz", 40).Float("ysiz", 30).Int("vsbl", 1).Int("colr", -1);
  };
  const struct {
    int32_t type;
    const char* name;
    std::string block;
    int options;
  } kinds[] = {
      {ChunkTag('f', 'm', 'w', 'g'), "frame", common().Int("frcl", 0x7F102030).Bytes(), 0},
      {ChunkTag('s', 'h', 'w', 'g'), "shadow",
       common().Int("swst", 1).Int("swsb", 0).Int("swsl", 1).Int("swsr", 1).Float("swrd", 2.5f).Bytes(), 2},
      {ChunkTag('r', 'r', 'w', 'g'), "rounded",
       common().Float("rrad", 8).Float("rbwd", 1.5f).Float("rtbh", 6.5f).Int("rbcl", 0x7F000000)
           .Int("rctl", 1).Int("rctr", 0).Int("rcbl", 1).Int("rcbr", 0).Bytes(),
       4},
  };
  for (const auto& kind : kinds) {
    const Bytes file = OneRecordFile(kind.type, u"w", kind.block, 1);
    for (int directory : {0, 1})
      Put("SelfDrawnWidgetFuzz", std::string(kind.name) + std::to_string(directory), file,
          kind.options | directory);
  }
}

// Composite widgets with one effect chunk each, loaded by id and drawn.
void EffectSeeds() {
  const auto sized = [] { return CWidgetBlock().Float("xsiz", 30).Float("ysiz", 20).Int("vsbl", 1); };
  CWidgetBlock shadow = sized(), glow = sized(), border = sized(), cutout = sized(), gradient = sized();
  shadow.Tag("shad").AddInt(0).AddInt(static_cast<int32_t>(0x40FF0000u)).AddFloat(3).AddInt(2).AddInt(2).AddInt(200).AddInt(2).AddInt(0);
  glow.Tag("glow").AddInt(1).AddInt(static_cast<int32_t>(0xFFFFFF00u)).AddFloat(4).AddInt(0).AddInt(0).AddInt(100).AddInt(1).AddInt(1);
  border.Tag("brde").AddInt(0).AddInt(-1).AddInt(-1).AddInt(0).AddInt(0).AddInt(1).AddInt(1).AddInt(1).AddInt(0)
      .AddInt(2).AddFloat(1).AddInt(255).AddInt(1);
  cutout.Tag("ctot").AddInt(0).AddInt(0).AddFloat(1).AddInt(1).AddInt(1).AddInt(255).AddInt(2);
  gradient.Tag("grdf").AddInt(0).AddFloat(0.125f).AddInt(0).AddInt(2).AddFloat(0.5f).AddFloat(0.5f).AddInt(1)
      .AddInt(static_cast<int32_t>(0xFFFF0000u)).AddFloat(0.5f).AddInt(255).AddInt(2);
  const std::pair<const char*, const CWidgetBlock*> effects[] = {
      {"shad", &shadow}, {"glow", &glow}, {"brde", &border}, {"ctot", &cutout}, {"grdf", &gradient}};
  for (const auto& [name, block] : effects)
    Put("WidgetLoadFuzz", std::string("effect_") + name,
        OneRecordFile(ChunkTag('c', 'o', 'w', 'g'), u"w", block->Bytes(), 1), 4 | 16);
}

// Widget records of every kind that loads by id, and a pane named "w" whose
// children are an image widget showing the image "a" and a composite one.
void WidgetSeeds(const Bytes& png) {
  const std::string kinds[] = {"wdgt", "cowg", "imwg", "txwg"};
  for (int kind = 0; kind < 4; ++kind) {
    const int32_t type = ChunkTag(kinds[kind][0], kinds[kind][1], kinds[kind][2], kinds[kind][3]);
    const std::string block = CWidgetBlock().Float("xpos", 10).Float("xsiz", 40).Float("ysiz", 20)
                                  .Int("vsbl", 1).String("usrd", u"1|int|5").Bytes();
    const int options = (kind & 1 ? 4 : 0) | (kind & 2 ? 8 : 0);
    Put("WidgetLoadFuzz", kinds[kind], OneRecordFile(type, u"w", block, 1), options);
  }
  tCMemFile file;
  tCResourceFileWriter writer(&file);
  Bytes image(4);
  const int32_t size = static_cast<int32_t>(png.size());
  std::copy_n(reinterpret_cast<const uint8_t*>(&size), 4, image.begin());
  image.insert(image.end(), png.begin(), png.end());
  writer.WriteRecord(kResourceTypeImage, 1, u"a", image.data(), static_cast<int>(image.size()));
  const std::pair<const char16_t*, std::string> records[] = {
      {u"w", CWidgetBlock().Int("colr", 0x7F203040)
                 .Children({{u"i", ChunkTag('i', 'm', 'w', 'g')}, {u"c", ChunkTag('c', 'o', 'w', 'g')}})
                 .Bytes()},
      {u"i", CWidgetBlock().String("imag", u"a").Int("stim", 1).Bytes()},
      {u"c", CWidgetBlock().Int("oblt", 1).Bytes()},
  };
  int id = 2;
  for (const auto& [name, block] : records) {
    const int32_t type = name == std::u16string_view(u"i") ? ChunkTag('i', 'm', 'w', 'g')
                                                            : ChunkTag('c', 'o', 'w', 'g');
    writer.WriteRecord(type, id++, name, block.data(), static_cast<int>(block.size()));
  }
  for (int options : {2, 3}) Put("WidgetLoadFuzz", "pane" + std::to_string(options), BytesOf(file), options);
  std::string ramp = Int32Bytes(2);
  for (const auto [colour, position] : {std::pair{0xFFFF0000u, 0.25f}, std::pair{0xFF0000FFu, 1.0f}})
    ramp += std::string(reinterpret_cast<const char*>(&colour), 4) + std::string(reinterpret_cast<const char*>(&position), 4);
  Put("WidgetLoadFuzz", "grad", OneRecordFile(kResourceTypeGradient, u"w", ramp, 1), 1 | 32);
  EffectSeeds();
}

void LightSeeds() {
  CLight light;
  tCMemFile record;
  light.Write(&record);
  Put("LightRecordFuzz", "default", BytesOf(record), 0);
  CLight tinted;
  tinted.SetDirection(100.0f, -100.0f, 10.0f);
  tinted.SetColour(0x80D0D0FFu);
  tCMemFile second;
  tinted.Write(&second);
  Put("LightRecordFuzz", "tinted", BytesOf(second), 0);
}

void PlatformSeeds() {
  // The registry as the program writes it, in a folder of the seeds' own.
  const std::filesystem::path config = gFolder / "registry-config";
  std::filesystem::create_directories(config);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  using platform::RegistryRoot;
  platform::WriteRegistryValue(RegistryRoot::kUser, u"Software\\Tintora", u"Name",
                               {platform::kRegistryText, u"tab\there \u00e9", 0});
  platform::WriteRegistryValue(RegistryRoot::kUser, u"Software\\Tintora\\Sizes", u"Width",
                               {platform::kRegistryNumber, u"", 1024});
  std::ifstream stored(platform::RegistryFilePath(RegistryRoot::kUser), std::ios::binary);
  Put("RegistryFileFuzz", "user", Bytes(std::istreambuf_iterator<char>(stored), {}));

  Put("UserDirsFuzz", "dirs",
      BytesOf("# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
              "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\nXDG_PICTURES_DIR=\"/srv/art\"\n"));
  Put("DroppedUrisFuzz", "uris",
      BytesOf("file:///tmp/a%20b.png\nfile://localhost/home/u/caf%C3%A9.ptg\n"
              "http://example.invalid/x.png\nfile:///\n"));
}

void SurfaceSeeds() {
  CLayerManager surface;
  CImage8 grain(kWidth, kHeight);
  CImNav8 pixels(&grain);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) pixels.GetRow(y)[x] = static_cast<uint8_t>(PixelAt(x, y));
  pixels.Release();
  surface.SetGrainImage(&grain);
  for (int withGrain : {0, 1}) {
    tCMemFile record;
    surface.WriteSurfaceRecord(&record, withGrain);
    Put("SurfaceRecordFuzz", "surface" + std::to_string(withGrain), BytesOf(record), withGrain);
  }
}

void UpdateSeeds() {
  Put("NewsBundleFuzz", "narrow",
      BytesOf("Results:[UPTODATE:no,LATESTVER:3.1.0,UPDATEURL:x%%]News:[first%%second%%]"), 0);
  // Little-endian, then big-endian items.
  const char wide[] = "Results:[UPTODATE:yes%%]News:[\xFF\xFEN\0e\0w\0%%\xFE\xFF\0B\0E%%]";
  Put("NewsBundleFuzz", "wide", BytesOf(std::string(wide, sizeof wide - 1)), 0);
  Put("NewsMarkupFuzz", "items",
      BytesOf("{URL=https://a;COMMAND=Show About Box;TEXTCOL=RGB-1,2,3;BACKCOL=GREY-9}Title_"
              "{url=file:///etc}Local_plain } text_{no end"),
      0);
  Put("FileListFuzz", "narrow",
      BytesOf("*2.5\n+Fixes\nBrushes|0112%Brushes.dat\n|0305%../x\nTools|0499%TintoraUpdater.exe"),
      0);
  const char wideList[] = "\xFF\xFE*\0" "2\0\n\0a\0|\0" "0\0" "1\0" "2\0%\0b\0";
  Put("FileListFuzz", "wide", BytesOf(std::string(wideList, sizeof wideList - 1)), 0);
}

// Each tool's settings record as the tool writes it, the first byte picking
// the tool in the target's order.
template <class Tool>
void PutToolSettings(const char* name, int which) {
  Tool tool;
  tCMemFile record;
  if (tool.WriteSettingsRecord(&record) == 0)
    Put("ToolSettingsRecordFuzz", name, BytesOf(record), which);
}

// The settings file as the interface saves it at quit, written into a user
// folder of its own and taken back from there.
void SettingsSeeds() {
  const std::filesystem::path home = gFolder / "settings-home";
  const char* held = getenv("XDG_DATA_HOME");
  const std::string heldHome = held ? held : "";
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  {
    tCFuzzSettingsBackbone backbone;
    CTN3UIManager ui;
    ui.StartInterface();
    ui.SavePreferences(u"Tintora.prs", 1);
  }
  std::ifstream file(home / "Brackwel Works" / "Tintora 3" / "Tintora.prs", std::ios::binary);
  const Bytes saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!saved.empty()) Put("SettingsReadFuzz", "saved", saved);
  std::filesystem::remove_all(home);
  if (held)
    setenv("XDG_DATA_HOME", heldHome.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

// Presets of a few tools as the program writes them, each with a small
// picture as the built-in ones carry, read whole (first byte 0) and header
// only (1).
template <class Tool>
void PutToolPreset(const char* name) {
  Tool tool;
  CImage picture(32, 16);
  CImNav nav(&picture);
  if (!nav.IsValid()) return;
  for (int y = 0; y < nav.GetHeight(); ++y)
    for (int x = 0; x < nav.GetWidth(); ++x)
      nav.GetRow(y)[x] = 0xFF000000u | static_cast<uint32_t>(x * 8) << 16 | static_cast<uint32_t>(y * 16);
  CTN3ToolPreset preset;
  if (preset.SetThumbnail(&picture) != 0) return;
  tCMemFile file;
  if (preset.Write(&file, &tool) != 0) return;
  Put("ToolPresetReadFuzz", std::string(name) + "-whole", BytesOf(file), 0);
  Put("ToolPresetReadFuzz", std::string(name) + "-header", BytesOf(file), 1);
  Put("PresetImportFuzz", name, BytesOf(file));
}

void ToolPresetSeeds() {
  CTN3UIManager ui;
  SetUIManager(&ui);
  PutToolPreset<COilPaintNew>("oil");
  PutToolPreset<CPencilNew>("pencil");
  PutToolPreset<CWaterColour>("watercolour");
  SetUIManager(nullptr);
}

// A sticker layer of two stickers of the sheet the fuzz target knows (id
// 1, 2, 3), the second turned and mirrored, and one of a missing sheet.
void StickerLayerSeeds() {
  CStickerSheetTable table;
  CStickerSheetTable* before = CStickerSheetTable::Installed();
  CStickerSheetTable::Install(&table);
  CStickerSheet sheet;
  const uint8_t id[CStickerSheet::kIdSize] = {1, 2, 3};
  sheet.SetId(id);
  const uint8_t missing[CStickerSheet::kIdSize] = {9, 9, 9};
  CStickerLayer layer;
  layer.Resize(48, 48);
  SStickerParams params;
  params.sheet = table.Add(&sheet);
  params.x = params.y = 20.0f;
  params.size = 10.0f;
  layer.AppendSticker(params);
  params.stickerIndex = 1;
  params.rotation = 0.25f;
  params.flipHorizontal = 1;
  layer.AppendSticker(params);
  params.sheet = table.NumberFor(missing);
  layer.AppendSticker(params);
  tCMemFile record;
  const int written = layer.Write(&record, 0, 0, nullptr, nullptr);
  CStickerSheetTable::Install(before);
  if (written != 0) return;
  Put("StickerLayerRecordFuzz", "clipboard", BytesOf(record), 0);
  Put("StickerLayerRecordFuzz", "painting", BytesOf(record), 1);
}

// A sheet as the sticker creator writes it: two whole planes of different
// sizes cut by a 3 x 2 grid, read back the way reopening reads it.
void CutSheetSeed() {
  CStickerPlaneSet planes;
  auto* colour = new CImage(30, 20);
  CImNav nav(colour);
  if (!nav.IsValid()) return;
  for (int y = 0; y < nav.GetHeight(); ++y)
    for (int x = 0; x < nav.GetWidth(); ++x)
      nav.GetRow(y)[x] = 0xFF000000u | static_cast<uint32_t>(x * 8 + y);
  nav.Release();
  planes.SetImage(0, colour);
  planes.SetImage(1, new CImage8(15, 10));
  planes.SetGrid(3, 2);
  CStickerSheet sheet;
  if (planes.BuildSheet(&sheet) != 0) return;
  const uint8_t id[CStickerSheet::kIdSize] = {9, 8, 7};
  sheet.SetId(id);
  tCMemFile file;
  if (sheet.Write(&file, 1) != 0) return;
  Put("StickerSheetFuzz", "file-cut", BytesOf(file), 0);
}

// A sheet of two stickers, one lit with a height plane, as a file with its
// signature (whole, and header only) and as the bare group; and one
// sticker's record.
void StickerSeeds() {
  CStickerSheet sheet;
  for (int i = 0; i < 2; ++i) {
    auto* colour = new CImage(12, 8);
    CImNav nav(colour);
    if (!nav.IsValid()) return;
    for (int y = 0; y < nav.GetHeight(); ++y)
      for (int x = 0; x < nav.GetWidth(); ++x)
        nav.GetRow(y)[x] = 0xFF000000u | static_cast<uint32_t>(x * 20 + i * 90) << 8;
    nav.Release();
    if (sheet.SetStickerPlane(i, 4 * i, colour) != 0) return;
  }
  auto* height = new CImage8(8, 8);
  if (sheet.SetStickerPlane(1, 5, height) != 0) return;
  sheet.SetGridSize({2, 1});
  sheet.SetImageSize({24, 8});
  sheet.SetName(u"seed");
  tCMemFile file;
  if (sheet.Write(&file, 1) != 0) return;
  Put("StickerSheetFuzz", "file-whole", BytesOf(file), 0);
  Put("StickerSheetFuzz", "file-header", BytesOf(file), 1);
  tCMemFile group;
  if (sheet.Write(&group, 0) != 0) return;
  Put("StickerSheetFuzz", "group", BytesOf(group), 0);
  // Two sheets as a painting embeds them, the second with another id.
  tCMemFile painting;
  if (group.SetPosition(0) != 0 || painting.Write(group.GetData(), static_cast<int>(group.GetLength())) != 0)
    return;
  const uint8_t other[CStickerSheet::kIdSize] = {1, 2, 3};
  sheet.SetId(other);
  if (sheet.Write(&painting, 0) != 0) return;
  Put("StickerSheetFuzz", "painting-record", BytesOf(painting), 2);
  tCMemFile record;
  if (sheet.GetSticker(1)->WriteRecord(&record) != 0) return;
  Put("StickerRecordFuzz", "lit", BytesOf(record), 0);
  CutSheetSeed();
  StickerLayerSeeds();
}

void ToolSettingsSeeds() {
  PutToolSettings<CSelectionTool>("selection", 0);
  PutToolSettings<COilPaintNew>("oil", 1);
  PutToolSettings<CPencilNew>("pencil", 2);
  PutToolSettings<CEraserNew>("eraser", 3);
  PutToolSettings<CAirBrushNew>("airbrush", 4);
  PutToolSettings<CWaterColour>("watercolour", 5);
  PutToolSettings<CPenNew>("pen", 6);
  PutToolSettings<CPaletteKnifeNew>("palette_knife", 10);
  PutToolSettings<CFillTool>("fill", 14);
  PutToolSettings<CStickerGun>("sticker_spray", 15);
}

// A paint layer with paint and depth, and a group entry, as a painting file
// carries them; option bit 0 reads into the group, bit 1 as the painting's
// bottom layer (written as one).
void LayerRecordSeeds() {
  tCProgress progress(100, tCString(), 0);
  CLayer paint;
  paint.Resize(kWidth * 4, kHeight * 4);
  paint.SetName(u"Wash");
  paint.SetOpacity(0.75f);
  paint.SetBlendMode(3);
  CPaintCell* cells = paint.GetPaintCellMap()->GetTile(0, 0)->GetCells();
  for (int i = 0; i < 128 * 12; i += 5)
    cells[i] = {0xFF000000u | PixelAt(i % 7, i % 5), uint16_t(i), 4, 9};
  CLayerBase group;
  group.SetKind(CLayerBase::kKindGroupOpen);
  group.SetName(u"Group");
  for (const auto& [name, layer, options] :
       {std::tuple{"paint", static_cast<CLayerBase*>(&paint), 0}, std::tuple{"group", &group, 1}}) {
    for (int bottom : {0, 1}) {
      tCMemFile record;
      if (layer->Write(&record, 1, bottom, nullptr, &progress) == 0)
        Put("LayerRecordFuzz", name + std::to_string(bottom), BytesOf(record), options | bottom << 1);
    }
  }
}

// Layers as a copy puts them on the clipboard: whole, limited to a
// selection, and a text layer's record; for the small canvas (option bit 1),
// text layers made (bit 0).
void LayerClipboardSeeds() {
  CLayer paint;
  paint.Resize(kWidth * 4, kHeight * 4);
  paint.SetName(u"Copied");
  CPaintCell* cells = paint.GetPaintCellMap()->GetTile(0, 0)->GetCells();
  for (int i = 0; i < 128 * 16; i += 3)
    cells[i] = {0xFF000000u | PixelAt(i % 7, i % 5), uint16_t(i), 4, 9};
  CImage16 mask(paint.GetWidth(), paint.GetHeight());
  {
    CImNav16 selection(&mask);
    for (int y = 0; y < selection.GetHeight(); ++y)
      for (int x = 0; x < selection.GetWidth(); ++x)
        selection.GetRow(y)[x] = x > 3 && x < 15 && y > 2 ? 0x4000 : 0xFF00;
  }
  for (const auto& [name, selected] : {std::pair{"whole", false}, std::pair{"selected", true}}) {
    tCMemFile record;
    if (paint.Write(&record, 0, 0, selected ? &mask : nullptr, nullptr) != 0) continue;
    Bytes bytes = BytesOf(record);
    Put("LayerClipboardFuzz", name, bytes, 2);
    const uint32_t textTag = 0xFF003380u;
    std::memcpy(bytes.data(), &textTag, 4);
    Put("LayerClipboardFuzz", std::string(name) + "-text", bytes, 3);
  }
}

// A filter's plane buffer as the plug-in host asks for one: its geometry
// field by field in the target's order, left as allocated, a request over
// the map and the active rectangle the whole buffer, then the samples.
void FilterBufferSeeds() {
  const struct {
    const char* name;
    int options;  // bit 0 writes into the cells, bit 1 interpolates
    int width, height, planes, bytes, format;
    tCRect rect;
    int firstChannel, lastChannel;
  } buffers[] = {
      {"colour-read", 0, 16, 12, 4, 1, 2, {10, 20, 26, 32}, 0, 3},
      {"colour-write", 1, 16, 12, 3, 1, 2, {10, 20, 26, 32}, 0, 2},
      {"colour16-scaled", 2, 8, 6, 4, 2, 3, {0, 0, 40, 30}, 0, 3},
      {"grey-read", 0, 9, 7, 2, 1, 0, {120, 100, 129, 107}, 0, 1},
      {"grey16-write", 1, 9, 7, 1, 2, 1, {0, 0, 9, 7}, 0, 0},
  };
  for (const auto& b : buffers) {
    std::string fields;
    const auto byte = [&fields](int value) { fields += static_cast<char>(value); };
    const auto signed16 = [&byte](int value) {
      byte(value & 0xFF);
      byte((value >> 8) & 0xFF);
    };
    byte(b.options);
    byte(b.width);
    byte(b.height);
    byte(b.planes);
    byte(b.bytes);
    byte(b.format + 1);
    signed16(0);  // row pitch, height, width and data size as allocated
    byte(0);
    byte(0);
    signed16(0);
    for (int edge : {b.rect.left, b.rect.top, b.rect.right, b.rect.bottom}) signed16(edge);
    byte(b.firstChannel + 1);
    byte(b.lastChannel + 1);
    for (int edge : {0, 0, b.width, b.height}) signed16(edge);
    signed16(b.width * 8);  // the sample point, in sixteenths of a pixel
    signed16(b.height * 8);
    const int rowBytes = (b.width * b.planes * b.bytes + 3) / 4 * 4;
    for (int i = 0; i < rowBytes * b.height; ++i) byte(i * 7 + i / rowBytes * 40);
    Put("FilterBufferFuzz", b.name, BytesOf(fields));
  }
}

std::string NarrowBytes(const CMemBlockT<char>& block) {
  return std::string(block.GetBuffer(), static_cast<size_t>(block.GetSize()));
}

// The request that the session's client role sends, from the first byte of
// its first line on.
std::string ClientRequest(const tChar* path, uint32_t rangeStart) {
  CHTTPSession session;
  session.SetUserAgent(u"Tintora/3.0");
  if (session.StartRequest(path, u"", u"", rangeStart) != 0) return {};
  return NarrowBytes(session.GetSendBuffer());
}

// The whole answer of the serving role to a request, header and body.
std::string ServedAnswer(const std::string& request) {
  CHTTPSession session;
  SHTTPCallbacks& http = session.HTTPCallbacks();
  http.onResolvePath = {
      [](tCString, void*, CHTTPSession*, tCFile**, int*, int*, int*) { return 0; }, nullptr};
  http.onProvideContent = {[](tCMemFile* content, int*, void*) {
                             const std::string body = "Results:[UPTODATE:yes%%]News:[a%%b%%]";
                             return content->Write(body.data(), static_cast<int>(body.size()));
                           },
                           nullptr};
  if (session.BeginRequest(0, u"", u"", u"", u"", 0) != 0) return {};
  CMemBlockT<char> block;
  if (!block.Resize(static_cast<int>(request.size()), 0)) return {};
  block.CopyIn(request.data(), static_cast<int>(request.size()));
  session.HandleReceivedBytes(&block, static_cast<int>(request.size()));
  std::string answer;
  for (int sent = 0; sent < 16 && !session.IsDone(); ++sent) {
    answer += NarrowBytes(session.GetSendBuffer());
    session.GetSendBuffer().Resize(0, 0);
    session.SendNextBlock();
  }
  return answer + NarrowBytes(session.GetSendBuffer());
}

// The serving role's header with its length line replaced, for the framings
// it does not write itself: chunked, and to the close.
std::string HeaderFramed(const tChar* name, const tChar* value) {
  CHTTPSession session;
  tCHeaderList names;
  tCHeaderList values;
  if (session.BuildResponseHeaders(&names, &values, 1, 0, 0, -1) != 0) return {};
  tCHeaderList framedNames;
  tCHeaderList framedValues;
  for (int i = 0; i < names.GetCount(); ++i) {
    const bool length = names[i].View() == u"Content-length:";
    if (length && !name) continue;
    framedNames.Add(length ? tCString(name) : names[i]);
    framedValues.Add(length ? tCString(value) : values[i]);
  }
  tCString text;
  if (JoinHeaderLines(framedNames, framedValues, &text) != 0) return {};
  return text.ToNarrow();
}

// Requests as the client sends them, and answers of every framing: by
// length whole and in part, chunked with a trailer, and to the close. The
// first byte picks the size of the receives the bytes are handed over in.
void HttpSeeds() {
  const std::string whole = ClientRequest(u"/news/latest.txt", 0);
  const std::string ranged = ClientRequest(u"/files/big file.bin", 10);
  for (int options : {0, 3}) {
    Put("HttpRequestFuzz", "get" + std::to_string(options), BytesOf(whole), options);
    Put("HttpRequestFuzz", "range" + std::to_string(options), BytesOf(ranged), options);
  }
  const std::string chunked = HeaderFramed(u"Transfer-Encoding:", u"chunked") +
                              "7\r\nResults\r\n18;note=1\r\n:[UPTODATE:yes%%]News:[]\r\n0\r\n"
                              "Expires: never\r\n\r\n";
  const std::string toClose = HeaderFramed(nullptr, nullptr) + "News:[until the close%%]";
  const struct {
    const char* name;
    std::string answer;
    int options;  // bit 0 ends at the close, bit 1 asked for a range
  } answers[] = {{"length", ServedAnswer(whole), 0},
                 {"range", ServedAnswer(ranged), 2},
                 {"chunked", chunked, 0},
                 {"close", toClose, 1}};
  for (const auto& a : answers)
    for (int pieces : {0, 8})
      Put("HttpResponseFuzz", a.name + std::to_string(pieces), BytesOf(a.answer),
          a.options | pieces);
}

// A script's text as the recorder's files hold it: UTF-16LE, CR LF line
// ends, with or without the byte order mark in front.
Bytes ScriptText(const std::vector<std::u16string>& lines, bool byteOrderMark) {
  std::u16string text = byteOrderMark ? u"\xFEFF" : u"";
  for (const std::u16string& line : lines) text += line + u"\r\n";
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  return Bytes(bytes, bytes + 2 * text.size());
}

// The lines of the recorder's file, split at CR LF.
std::vector<std::u16string> ScriptLines(const Bytes& bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find(u"\r\n", start)) != std::u16string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

SStrokePoint PenPoint(float x, float y, float pressure) {
  SStrokePoint point;
  point.x = x;
  point.y = y;
  point.pressure = pressure;
  point.tilt = 0.8f;
  point.rotation = 0.25f;
  point.flags = 1;
  return point;
}

// What the recorder writes into a recording file of that name in the seed
// folder, as lines; the file goes again.
std::vector<std::u16string> RecordedLines(const char* name,
                                          const std::function<void(CScriptManager&)>& record) {
  const std::filesystem::path path = gFolder / name;
  tCString wide;
  wide.AssignNarrow(path.c_str());
  {
    CScriptManager manager;
    auto* reference = new tCFRef(wide);
    auto* file = new tCFile();
    const int opened = file->Open(reference, kFileWrite);
    manager.SetRecordingFile(file, reference);
    if (opened == 0) record(manager);
  }
  std::ifstream stored(path, std::ios::binary);
  std::vector<std::u16string> lines = ScriptLines(Bytes(std::istreambuf_iterator<char>(stored), {}));
  std::filesystem::remove(path);
  return lines;
}

// A stroke as the recorder writes it while recording: the event's header
// from the tool's state at pen-down, a line for each accepted point (one
// marked as a turn back) and the pen-up.
std::vector<std::u16string> RecordedStroke() {
  const tCFuzzSilentMessageBox box;
  platform::headless::FakeClock clock;
  platform::SetClock(&clock);
  std::vector<std::u16string> lines = RecordedLines("recording.tmp", [&](CScriptManager& manager) {
    manager.SetMode(kScriptRecording);
    SStrokeBeginRecord begin;
    begin.first = PenPoint(200, 150, 0.25f);
    begin.random = tCRandom(0x89ABCDEFu, 0x80000012u);
    for (int i = 0; i < 3; ++i) begin.smoothWindow[i] = PenPoint(190.0f + 3 * i, 148, 0.2f);
    begin.lastSample = PenPoint(196, 149, 0.22f);
    begin.prevSample = PenPoint(193, 148.5f, 0.21f);
    begin.oldHead.point = begin.prevSample;
    begin.oldHead.dir = {1, 0};
    begin.oldHead.perp = {0, 1};
    begin.newHead.point = begin.lastSample;
    begin.newHead.dir = {0.96f, 0.28f};
    begin.newHead.perp = {-0.28f, 0.96f};
    manager.RecordStrokeBegin(begin);
    for (int i = 1; i <= 6; ++i) {
      clock.AdvanceMilliseconds(20);
      SStrokePoint point = PenPoint(200.0f + 10.5f * i, 150.0f + 0.25f * i * i, 0.25f + 0.1f * i);
      point.jumpMark = i == 4;
      manager.RecordStrokePoint(point);
    }
    clock.AdvanceMilliseconds(5);
    manager.RecordStrokeEnd(PenPoint(264, 159.5f, 0.5f));
    manager.SetMode(kScriptIdle);
  });
  platform::SetClock(nullptr);
  return lines;
}

// The painting, layer, paper, view and preset events as the recorder
// writes them, with their blocks; the first event's head left to the
// command target, which writes it itself.
std::vector<std::u16string> RecordedLayerEvents() {
  std::vector<std::u16string> lines = RecordedLines("layer-events.tmp", [](CScriptManager& manager) {
    manager.SetMode(kScriptRecording);
    SPaintingResizeRequest resize;
    resize.width = 40000;
    resize.height = 10;
    manager.RecordPaintingResize(resize);
    SLayerXFormState state;
    state.scaleX = 1e-05f;
    state.scaleY = 1234567.5f;
    state.angle = 0.25f;
    state.offsetX = 60;
    state.flipY = 1;
    manager.RecordLayerXForm(-1, state);
    manager.RecordLayerXForm(99, state);
    manager.RecordLayerName(1, u"tab\t\"quote\"");
    manager.RecordExportLayer(0, u"../../C:\\art\\out.png", 1);
    manager.RecordTextLayerAutoAdded(2);
    manager.RecordStickerDelete(1, 0);
    tCMemFile image;
    image.Write("\x89PNG\r\n", 6);
    manager.RecordImportLayer(0, &image, u"Imported");
    CImage8 grain(3, 3);
    CCanvasInfo paper;
    paper.grainImage = &grain;
    manager.RecordPaperChange(-1, &paper, 1);
    paper.grainImage = nullptr;
    manager.RecordPaperChange(0, &paper, 1);
    tCMemFile settings;
    CSelectionTool().WriteSettingsRecord(&settings);
    manager.RecordToolPreset(4916, u"Watercolor", &settings);
  });
  if (!lines.empty()) {
    const size_t command = lines[0].find(u"CommandID:");
    if (command != std::u16string::npos) lines[0] = lines[0].substr(command);
  }
  lines.push_back(u"</Events>");
  return lines;
}

// A binary block's data lines as a script holds them: one character from
// U+2500 on for each byte, 200 to a line.
std::vector<std::u16string> BinaryBlockLines(const Bytes& bytes) {
  std::vector<std::u16string> lines;
  for (size_t at = 0; at < bytes.size(); at += 200) {
    std::u16string line;
    for (size_t i = at; i < bytes.size() && i < at + 200; ++i)
      line += static_cast<char16_t>(0x2500 + bytes[i]);
    lines.push_back(line);
  }
  return lines;
}

// The recorded stroke in a whole script file: the version and the header
// (with a preview image) the way saved scripts carry them, then the events.
// The file reader gets a copy with a line that runs the file again.
void ScriptFileSeeds(const std::vector<std::u16string>& stroke, const Bytes& preview) {
  std::vector<std::u16string> lines = {u"<Version>",
                                       u"\tTintora Version: 3.0",
                                       u"\tTintora Build: 417",
                                       u"\tScript Version: 3",
                                       u"</Version>",
                                       u"<Header>",
                                       u"\tPainting Name: \"Harbour\"",
                                       u"\tPainting Width: 1024",
                                       u"\tPainting Height: 768",
                                       u"\tPainting DPI: 150",
                                       u"\tAuthor Name: \"Ann\"",
                                       u"\tScript Name: \"Boats\"",
                                       u"\tScript Feature Flags: 0x3",
                                       u"\tPreview Image: {"};
  for (const std::u16string& line : BinaryBlockLines(preview)) lines.push_back(line);
  lines.insert(lines.end(), {u"\t}", u"</Header>", u"<Events>", u"\tWait: 0:0.500"});
  lines.insert(lines.end(), stroke.begin(), stroke.end());
  lines.push_back(u"</Events>");
  Put("ScriptOpenFuzz", "recorded", ScriptText(lines, true));
  Put("ScriptFileReadFuzz", "recorded", ScriptText(lines, true));
  lines.insert(lines.end() - 1, u"nest");
  Put("ScriptFileReadFuzz", "nested", ScriptText(lines, true));
}

// PNG headers claiming huge square pictures over one short row of data:
// the sides (big-endian) and the header's CRC, chosen so that no byte
// reaches 0xF0. 12001 lies within a drawing aid's sides but its pixels
// pass a binary block's bytes; 40000 lies beyond the sides.
constexpr uint8_t kHugeWithinSides[12] = {0x00, 0x00, 0x2E, 0xE1, 0x00, 0x00,
                                          0x2E, 0xE1, 0x75, 0xDB, 0x34, 0x6A};
constexpr uint8_t kHugeBeyondSides[12] = {0x00, 0x00, 0x9C, 0x40, 0x00, 0x00,
                                          0x9C, 0x40, 0x51, 0x0C, 0x0E, 0x05};

Bytes HugePng(const uint8_t (&sidesAndCrc)[12]) {
  Bytes png{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
            0x49, 0x48, 0x44, 0x52};
  png.insert(png.end(), sidesAndCrc, sidesAndCrc + 8);
  png.insert(png.end(), {0x08, 0x06, 0x00, 0x00, 0x00});
  png.insert(png.end(), sidesAndCrc + 8, sidesAndCrc + 12);
  png.insert(png.end(), {0x00, 0x00, 0x00, 0x0B, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63,
                         0x60, 0x00, 0x02, 0x00, 0x00, 0x05, 0x00, 0x01, 0x7A, 0x5E, 0xAB,
                         0x3F, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42,
                         0x60, 0x82});
  return png;
}

void ScriptSeeds() {
  const std::vector<std::u16string> stroke = RecordedStroke();
  // Grey TIFF holds no byte from 0xF0 on, which the block target takes for
  // a character outside the data.
  const std::vector<Encoded> tiffs = EncodeWithEveryCodec("TIFF");
  const auto grey =
      std::find_if(tiffs.begin(), tiffs.end(), [](const Encoded& e) { return e.name == "grey"; });
  const Bytes image = grey != tiffs.end() ? grey->bytes : Bytes();
  ScriptFileSeeds(stroke, image);

  // The stroke target opens the events, the event and its header itself.
  if (stroke.size() > 2) {
    std::vector<std::u16string> rest(stroke.begin() + 2, stroke.end());
    rest.push_back(u"</Events>");
    Put("ScriptStrokeEventFuzz", "recorded", ScriptText(rest, false));
  }

  // The command target opens the events and the first event's head itself.
  const std::u16string head = u"Wait: 0\tEvType: Command\t";
  Put("ScriptCommandEventFuzz", "commands",
      ScriptText({u"CommandID: Undo",
                  head + u"CommandID: SetForeColour\tParamType: Pixel\tValue: { 0xFF102030 }",
                  head + u"CommandID: CID_MoveSpecificLayer\tParamType: LayerTwoOp\tValue: { 0, 1 }",
                  head + u"CommandID: CID_SetSpecificLayerOpacity\tParamType: LayerProp\tValue: "
                         u"{ 1, 0.5 }",
                  head + u"CommandID: FrisketLoaded\tIdx: 3\tType: 1 (Ruler)\tMode: 1\tScale: 2",
                  head + u"CommandID: TextLayer\tIdx: 1\tLoc: (4, 5)\tRot: 0.2\tText: {",
                  u"{\\rtf1\\ansi{\\fonttbl{\\f0 Sans;}}\\f0\\fs24 Hi\\}\\par}",
                  u"    }    // End of text layer text.",
                  head + u"CommandID: CanvasXForm\tScale: 2\tRot: 0.25\tOff: (10, 20)",
                  head + u"CommandID: PaperChange\tIdx: -1\tColour: 0xFFEEDDCC\tOpac: 0.5\t"
                         u"Scale: 1\tDepth: 0.5\tShine: 0.3\tReflect: 0\tNoGrain: NO",
                  head + u"CommandID: ToolPreset\tToolID: 4901 (Pencil)",
                  head + u"CommandID: PaintingResize\tWidth: 300\tHeight: 200\tDPI: 72\t"
                         u"Units: 0\tStretch: NO\tStretchType: 1\tOff: (0, 0)",
                  head + u"CommandID: TextLayerAutoAdded\tIdx: 1",
                  head + u"CommandID: LayerName\tIdx: 0\tName: \"Sky\"", u"</Events>"},
                 false));
  Put("ScriptCommandEventFuzz", "layer-events", ScriptText(RecordedLayerEvents(), false));
  Put("ScriptCommandEventFuzz", "selection-sticker-events",
      ScriptText({u"CommandID: SelectionQuad\tMode: 1 (Add)\tPtA: (4, 5)\tPtB: (40, 5)\t"
                  u"PtC: (4, 30)\tPtD: (40, 30)",
                  head + u"CommandID: SelectionEllipse\tMode: 2 (Subtract)\tLoc: (20, 20)\t"
                         u"LongRad: 12\tShortRad: 6\tRot: 0.5",
                  head + u"CommandID: SelectionMagicWand\tMode: 0 (Replace)\tLoc: (10.5, 12.25)",
                  head + u"CommandID: SelectionPan\tOff: (3, -2)",
                  head + u"CommandID: SelectionPolygon\tMode: 4 (Intersect)\tPointCount: 12\t"
                         u"Points: {",
                  u"\t\t(1, 1),\t(30, 2),\t(40, 9),\t(44, 20),\t(40, 30),\t(30, 40),\t(20, 44),"
                  u"\t(10, 40),\t(4, 30),\t(2, 20),",
                  u"\t\t(1, 10),\t(1, 5)",
                  u"    }    // End of Polygon selection point list.",
                  head + u"CommandID: StickerAdded\tSheet ID: { 0AFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF }\t"
                         u"Idx: 0\tLoc: (20, 20)\tScale: (0.5, 0.5)\tRot: 0.25\tShadow: NO",
                  head + u"CommandID: StickerXForm\tIdx: 0\tScale: (1.5, 1.5)\tRot: 0.25\t"
                         u"Off: (30, 20)\tMirH: YES\tMirV: NO",
                  head + u"CommandID: StickerDelete\tLayerIdx: 1\tStickerIdx: 0", u"</Events>"},
                 false));
  // A long outline, ten points a line as the recorder writes them.
  std::vector<std::u16string> outline = {
      u"<Events>",
      u"Wait: 0\tEvType: Command\tCommandID: SelectionPolygon\tMode: 0 (Replace)\t"
      u"PointCount: 5000\tPoints: {"};
  for (int line = 0; line < 500; ++line) {
    std::u16string points = u"\t";
    for (int i = 0; i < 10; ++i) {
      const std::string point = "\t(" + std::to_string(line % 64) + ", " + std::to_string(i * 6) + "),";
      points += std::u16string(point.begin(), point.end());
    }
    outline.push_back(points);
  }
  outline.insert(outline.end(), {u"    }    // End of Polygon selection point list.", u"</Events>"});
  Put("ScriptStatementLoopFuzz", "long-points-block", ScriptText(outline, true));

  // Each line of the stroke, read from its start and from the fifth
  // character (where "Loc: " ends); the first byte gives the start + 2.
  for (size_t i = 0; i < stroke.size(); ++i) {
    const Bytes line = ScriptText({stroke[i]}, false);
    const Bytes text(line.begin(), line.end() - 4);
    for (int start : {0, 5})
      Put("ScriptFieldReadFuzz", "line" + std::to_string(i) + "-" + std::to_string(start), text,
          start + 2);
  }

  // The blocks' bytes for their owners, after the byte that picks the name
  // and the one that picks the layer of an import (odd: a new painting).
  // The target's host only reads the startup features: any bytes do.
  tCMemFile toolData;
  CSelectionTool().WriteSettingsRecord(&toolData);
  const Bytes wave =
      BytesOf(std::string("RIFF\x28\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00"
                          "\x44\xac\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00"
                          "data\x04\x00\x00\x00\x00\x10\x00\x20",
                          48));
  const struct {
    const char* name;
    int nameIndex;
    int layer;
    Bytes bytes;
  } blocks[] = {{"audio", 0, 1, wave},         {"preview", 1, 1, image},
                {"grain", 2, 1, image},        {"tool", 3, 1, BytesOf(toolData)},
                {"tracing", 4, 1, image},      {"reference", 5, 1, image},
                {"frisket", 6, 1, image},      {"import-new", 7, 1, image},
                {"import-layer", 7, 0, image}, {"startup", 8, 1, BytesOf(toolData)},
                {"frisket-huge", 6, 1, HugePng(kHugeWithinSides)},
                {"reference-huge", 5, 1, HugePng(kHugeWithinSides)},
                {"tracing-huge", 4, 1, HugePng(kHugeBeyondSides)}};
  for (const auto& block : blocks) {
    if (std::any_of(block.bytes.begin(), block.bytes.end(), [](uint8_t b) { return b >= 0xF0; })) {
      std::fprintf(stderr, "FuzzSeeds: the %s block holds a byte from 0xF0 on\n", block.name);
      std::exit(1);
    }
    Bytes input{static_cast<uint8_t>(block.nameIndex), static_cast<uint8_t>(block.layer)};
    input.insert(input.end(), block.bytes.begin(), block.bytes.end());
    Put("ScriptBinaryBlockFuzz", block.name, input);
  }
}

}  // namespace

// Paint with depth at the bottom, then a group of one paint layer, all of
// 60 x 50.
void BuildSeedStack(CLayerManager& layers) {
  CPaintCellMap& cells = *static_cast<CLayer*>(layers.GetLayer(0))->GetPaintCellMap();
  CPaintCell* tile = cells.GetTile(0, 0)->GetCells();
  for (int i = 0; i < 128 * 40; i += 3) tile[i] = {0xFF000000u | PixelAt(i % 7, i % 5), uint16_t(i), 4, 9};
  layers.CreateLayerOfKind(1, CLayerBase::kKindGroupEnd);
  layers.CreateLayerOfKind(2, CLayerBase::kKindPaint);
  layers.CreateLayerOfKind(3, CLayerBase::kKindGroupOpen);
  for (int i = 1; i < 4; ++i) layers.GetLayer(i)->Resize(60, 50);
}

// Paintings as the writer makes them: paint with depth, a group, a grained
// surface; the whole file, and the state a recording keeps (option 1).
void PaintingSeeds(const Bytes& png) {
  tCFuzzPaintingHost host(60, 50);
  CLayerManager& layers = host.layers;
  BuildSeedStack(layers);
  CImage8 grain(kWidth, kHeight);
  CImNav8(&grain).Fill(0x40);
  layers.SetGrainImage(&grain);
  layers.RefreshLayerStates();
  for (const auto& [name, mask, options] :
       {std::tuple{"painting", 0x00FFFFFFu, 0}, std::tuple{"state", 0x15u, 1}}) {
    tCMemFile file;
    WritePaintingStream(&host, &file, mask);
    Put("PaintingReadFuzz", name, BytesOf(file), options);
  }
  Put("PaintingReadFuzz", "format1", PaintingWithThumbnail(png, true), 0);

  // With a tracing picture placed by scale and offset, shown through its veil.
  CImage picture(12, 8);
  CImNav tracingPixels(&picture);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x)
      tracingPixels.GetRow(y)[x] = 0xFF000000u | static_cast<uint32_t>(x * 20) << 16 | static_cast<uint32_t>(y * 30);
  host.hasTracing = 1;
  host.tracing.shown = 1;
  host.tracing.scaleMode = 4;
  host.tracing.opacity = 0.6f;
  host.tracing.scale = 2.5f;
  host.tracing.offset = {7, -3};
  host.tracingImage = &picture;
  {
    tCMemFile file;
    WritePaintingStream(&host, &file, 0x00FFFFFFu);
    Put("PaintingReadFuzz", "tracing", BytesOf(file), 0);
  }
  host.hasTracing = 0;
  host.tracingImage = nullptr;

  // With stencil groups behind the painting: a ruler and a stencil with its
  // mask, then the same with a group cut short.
  {
    tCMemFile file;
    WritePaintingStream(&host, &file, 0x00FFFFFFu);
    CFrisketWidget ruler;
    ruler.SetShape(CFrisketWidget::kShapeRuler);
    ruler.SetMode(CFrisketWidget::kModeRuler, 0);
    ruler.SetRotation(0.95f, 0, 0);
    CFrisketWidget stencil;
    auto* mask = new CImage8(kWidth, kHeight);
    CImNav8(mask).Fill(0xC0);
    stencil.SetMaskImage(mask);
    stencil.SetCanvasPosition({-12.0f, 6.0f}, 0);
    if (ruler.Write(&file, 1) == 0 && stencil.Write(&file, 1) == 0) {
      Put("PaintingReadFuzz", "stencils", BytesOf(file), 0);
      Bytes cut = BytesOf(file);
      const uint32_t tag = 0xFF003800u;
      const int64_t size = 5;
      cut.insert(cut.end(), reinterpret_cast<const uint8_t*>(&tag),
                 reinterpret_cast<const uint8_t*>(&tag) + 4);
      cut.insert(cut.end(), reinterpret_cast<const uint8_t*>(&size),
                 reinterpret_cast<const uint8_t*>(&size) + 8);
      cut.insert(cut.end(), {1, 0, 0xFF, 0, 9});
      Put("PaintingReadFuzz", "stencils-damaged", cut, 0);
    }
  }

  // With a text layer of styled, turned text: the painting, and its record
  // alone for the text layer's reader.
  RegisterTextLayerCreator();
  if (layers.CreateLayerOfKind(layers.GetLayerCount(), CLayerBase::kKindText) == 0) {
    auto* text = dynamic_cast<CTextLayer*>(layers.GetLayer(layers.GetLayerCount() - 1));
    if (text) {
      CRichText rich;
      rich.AppendText(u"Harbour\nat dusk");
      CRichText::CCharProp style;
      style.size = 14.0f;
      style.bold = 1;
      style.colour = 0xFF203040u;
      rich.AppendStyle(style, 0);
      text->SetText(rich);
      text->SetPlacement({4.5f, -3.0f}, 0.1f);
      tCMemFile file;
      WritePaintingStream(&host, &file, 0x00FFFFFFu);
      Put("PaintingReadFuzz", "text-layer", BytesOf(file), 0);
      tCMemFile record;
      text->Write(&record, 1, 0, nullptr, nullptr);
      Put("TextLayerChunkFuzz", "text-record", BytesOf(record), 0);
      tCMemFile fixed;
      text->WriteRecord(&fixed);
      Put("TextLayerChunkFuzz", "fixed-record", BytesOf(fixed), 0);
    }
  }
}

// A painting that renders a composite, which the layered PSD export needs.
class tCCompositePaintingHost : public tCFuzzPaintingHost {
 public:
  using tCFuzzPaintingHost::tCFuzzPaintingHost;
  CImage* RenderComposite(int) override {
    composite.Resize(size.x, size.y);
    CImNav(&composite).Fill(0xFF8090A0u);
    return &composite;
  }
  CImage composite;
};

// A layered PSD file as the export writes it: paint with and without
// transparency, a group, the paper under them.
void LayeredPsdSeeds() {
  tCCompositePaintingHost host(60, 50);
  CLayerManager& layers = host.layers;
  BuildSeedStack(layers);
  CPaintCell* glaze = static_cast<CLayer*>(layers.GetLayer(2))->GetPaintCellMap()->GetTile(0, 0)->GetCells();
  for (int i = 0; i < 128 * 30; i += 2) glaze[i] = {0x80C0A060u, 0, 0, 0};
  layers.GetLayer(2)->SetName(tCString(u"Glaze"));
  layers.GetLayer(2)->SetBlendMode(25);
  layers.RefreshLayerStates();
  tCMemFile file;
  if (PsdWriteLayeredPainting(&file, &host) == 0) Put("PsdLayeredReadFuzz", "layered", BytesOf(file), 0);

  // With a text layer of two styles, turned: its record carries a 'tySh'
  // block, which is also a seed of the type-tool reader without its head.
  RegisterTextLayerCreator();
  if (layers.CreateLayerOfKind(layers.GetLayerCount(), CLayerBase::kKindText) != 0) return;
  auto* text = dynamic_cast<CTextLayer*>(layers.GetLayer(layers.GetLayerCount() - 1));
  if (!text) return;
  CRichText rich;
  rich.AppendText(u"Harbour\nat dusk");
  CRichText::CCharProp style;
  style.size = 14.0f;
  rich.AppendStyle(style, 0);
  style.bold = 1;
  style.start = 8;
  rich.AppendStyle(style, 0);
  text->SetText(rich);
  text->SetPlacement({4.5f, -3.0f}, 0.1f);
  tCMemFile withText;
  if (PsdWriteLayeredPainting(&withText, &host) == 0)
    Put("PsdLayeredReadFuzz", "layered-text", BytesOf(withText), 0);
  tCPsdIO::CLayerRecord record;
  record.textData = std::make_unique<PsdTextData>();
  record.textData->text = rich;
  record.textData->rotation = 0.1f;
  tCMemFile block;
  if (PsdWriteTypeTool(&block, record) == 0) {
    const Bytes bytes = BytesOf(block);
    Put("PsdTypeToolFuzz", "old-form", Bytes(bytes.begin() + 12, bytes.end()), 1);
  }
  tCMemFile descriptor;
  if (PsdWriteTypeToolDescriptor(&descriptor, record) == 0) {
    const Bytes bytes = BytesOf(descriptor);
    Put("PsdTypeToolFuzz", "ours-descriptor", Bytes(bytes.begin() + 12, bytes.end()), 0);
  }
  tCMemFile engine;
  if (PsdWriteEngineData(&engine, rich) == 0) Put("PsdEngineDataFuzz", "ours", BytesOf(engine), 0);
}

// Engine data as layered files hold it, and a 'TySh' block around it.
void EngineDataSeeds() {
  const auto utf16 = [](const std::u16string& text) {
    std::string out = "(\xFE\xFF";
    for (const char16_t unit : text)
      for (const unsigned char byte : {static_cast<unsigned char>(unit >> 8), static_cast<unsigned char>(unit)}) {
        if (byte == '(' || byte == ')' || byte == '\\') out.push_back('\\');
        out.push_back(static_cast<char>(byte));
      }
    return out + ")";
  };
  const std::string engine =
      "<<\n\t/EngineDict\n\t<<\n\t\t/Editor\n\t\t<<\n\t\t\t/Text " + utf16(u"Two (words)\rhere\r") +
      "\n\t\t>>\n\t\t/ParagraphRun\n\t\t<<\n\t\t\t/RunArray [\n\t\t\t<<\n\t\t\t\t/ParagraphSheet\n"
      "\t\t\t\t<<\n\t\t\t\t\t/Properties\n\t\t\t\t\t<<\n\t\t\t\t\t\t/Justification 2\n\t\t\t\t\t>>\n"
      "\t\t\t\t>>\n\t\t\t>>\n\t\t\t]\n\t\t\t/RunLengthArray [ 17 ]\n\t\t>>\n"
      "\t\t/StyleRun\n\t\t<<\n\t\t\t/RunArray [\n\t\t\t<<\n\t\t\t\t/StyleSheet\n\t\t\t\t<<\n"
      "\t\t\t\t\t/StyleSheetData\n\t\t\t\t\t<<\n\t\t\t\t\t\t/Font 0\n\t\t\t\t\t\t/FontSize 24.0\n"
      "\t\t\t\t\t\t/FauxBold true\n\t\t\t\t\t\t/FillColor\n\t\t\t\t\t\t<<\n\t\t\t\t\t\t\t/Values [ 1.0 0.5 0.25 0.0 ]\n"
      "\t\t\t\t\t\t>>\n\t\t\t\t\t>>\n\t\t\t\t>>\n\t\t\t>>\n\t\t\t]\n\t\t\t/RunLengthArray [ 17 ]\n\t\t>>\n"
      "\t\t/Rendered\n\t\t<<\n\t\t\t/Version 1\n\t\t>>\n\t>>\n\t/ResourceDict\n\t<<\n\t\t/FontSet [\n"
      "\t\t\t<<\n\t\t\t\t/Name " + utf16(u"Serif") + "\n\t\t\t>>\n\t\t]\n\t>>\n>>\n";
  Put("PsdEngineDataFuzz", "engine-data", BytesOf(engine), 0);
  tCMemFile block;
  const auto u16 = [&block](uint16_t v) { PsdWriteUInt16(&block, v); };
  const auto u32 = [&block](uint32_t v) { PsdWriteUInt32(&block, v); };
  const auto id = [&](const char* code) {
    const std::string text(code);
    u32(text.size() == 4 ? 0 : static_cast<uint32_t>(text.size()));
    block.Write(text.data(), static_cast<int>(text.size()));
  };
  u16(1);
  for (const double value : {1.0, 0.0, 0.0, 1.0, 20.0, 30.0}) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    u32(static_cast<uint32_t>(bits >> 32));
    u32(static_cast<uint32_t>(bits));
  }
  u16(50);
  u32(16);
  u32(0);  // no name
  id("TxLr");
  u32(1);
  id("EngineData");
  id("tdta");
  u32(static_cast<uint32_t>(engine.size()));
  block.Write(engine.data(), static_cast<int>(engine.size()));
  u16(1);
  u32(16);
  u32(0);
  id("warp");
  u32(0);
  Put("PsdTypeToolFuzz", "descriptor", BytesOf(block), 0);
}

// A recording as the recorder embeds it in a painting: its container
// alone (its payload, for the extractor, also claiming a byte too many),
// and appended to a painting file.
void RecordingSeeds() {
  CScriptManager recorder;
  if (recorder.WriteScriptHeader(0) != 0) return;
  recorder.RecordCommandId(tCString(u"Flatten"));
  for (const auto& [name, paused] : {std::pair{"recording", 0}, std::pair{"paused", 1}}) {
    // Recording from the header on; pausing it for the second.
    if (paused) recorder.SetPaused(1);
    tCMemFile container;
    if (recorder.EmbedRecording(&container) != 0) continue;
    const Bytes bytes = BytesOf(container);
    // The container's header (tag and length) comes first.
    if (bytes.size() <= 12) continue;
    const Bytes payload(bytes.begin() + 12, bytes.end());
    Put("ScriptRecordingChunkFuzz", name, payload, 0);
    Put("ScriptRecordingChunkFuzz", std::string(name) + "-claiming-more", payload, 1);

    tCFuzzPaintingHost host(60, 50);
    tCMemFile painting;
    WritePaintingStream(&host, &painting, 0x00FFFFFFu);
    Bytes file = BytesOf(painting);
    file.insert(file.end(), bytes.begin(), bytes.end());
    Put("PaintingReadFuzz", std::string("painting-with-") + name, file, 0);
  }
  recorder.Reset();
}

// Stencil records without their 12-byte group header, as the reader meets
// them: a bitmap stencil with and without its mask, and a ruler.
void StencilRecordSeeds() {
  for (int shape : {CFrisketWidget::kShapeBitmap, CFrisketWidget::kShapeRuler}) {
    for (int withMask : {0, 1}) {
      CFrisketWidget stencil;
      auto* mask = new CImage8(kWidth * 3, kHeight * 3);
      CImNav8 nav(mask);
      for (int y = 0; y < nav.GetHeight(); ++y)
        for (int x = 0; x < nav.GetWidth(); ++x) nav.GetRow(y)[x] = static_cast<uint8_t>(x * 12 + y);
      stencil.SetMaskImage(mask);
      if (shape == CFrisketWidget::kShapeRuler) stencil.SetShape(shape);
      stencil.SetRotation(0.3f, 0, 0);
      stencil.SetMode(CFrisketWidget::kModeRuler, 0);
      tCMemFile file;
      if (stencil.Write(&file, withMask) != 0) continue;
      const Bytes record = BytesOf(file);
      Put("StencilRecordFuzz", std::string(shape ? "ruler" : "bitmap") + (withMask ? "-mask" : ""),
          Bytes(record.begin() + 12, record.end()), 0);
    }
  }
}

// A swatch set and a swatch file with names of every sort, and a size
// preset, written with the signatures the program ships.
void SwatchAndSizePresetSeeds() {
  tCAppResources* before = GetAppResources();
  tCAppResources shipped;
  LoadShippedStrings(shipped.GetStringTable());
  SetAppResources(&shipped);
  {
    CTN3SwatchManager swatches;
    for (const char16_t* name : {u"Sea", u"", u"%%"})
      swatches.AddSwatch(CTN3SwatchManager::kListLocal, PixelAt(3, 2), name, 0, nullptr);
    tCMemFile set;
    if (swatches.WriteSwatchSet(CTN3SwatchManager::kListLocal, &set, nullptr) == 0) {
      const Bytes chunk = BytesOf(set);
      Put("SwatchSetFuzz", "set", Bytes(chunk.begin() + kChunkHeaderSize, chunk.end()), 0);
    }
    tCMemFile file;
    if (swatches.WriteSwatchFile(CTN3SwatchManager::kListLocal, &file, nullptr) == 0)
      Put("SwatchSetFuzz", "file", BytesOf(file), 1);
  }
  CTN3SizePreset preset;
  preset.width = 1024.0f;
  preset.height = 768.0f;
  preset.resolution = 150.0f;
  preset.units = 0;
  tCMemFile presetFile;
  if (preset.WriteToStream(&presetFile) == 0) Put("SizePresetFuzz", "preset", BytesOf(presetFile), 0);
  SetAppResources(before);
}

// Packages of our writer, one with a preview and groups of two kinds, and
// the install record of the same package.
void PackageSeeds(const Bytes& png) {
  const std::filesystem::path made = gFolder / "package-files";
  std::filesystem::create_directories(made);
  std::ofstream(made / "one.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  std::ofstream(made / "two.txt") << "swatches";
  CImage picture(kWidth, kHeight);
  CTN3PackageFile package;
  package.SetName(u"Seed");
  package.SetAuthor(u"Fuzz");
  package.SetPreview(&picture);
  for (const auto& [kind, name, file] : {std::tuple{1, u"Mine", "one.png"}, {4, u"Sets", "two.txt"}}) {
    auto* group = new CTN3PackageFileGroup(kind, name, -1);
    tCString path;
    path.AssignNarrow((made / file).string().c_str());
    group->AddFile(path);
    package.AddGroup(group);
  }
  tCString target;
  target.AssignNarrow((made / "seed.tpk").string().c_str());
  if (package.Write(tCFRef(target)) == 0) {
    std::ifstream in(made / "seed.tpk", std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    Put("PackageReadFuzz", "seed", bytes);
    Put("PackageInstallFuzz", "seed", bytes);
  }
  package.GetRecordLines().Add(u">Stickers - Mine");
  package.GetRecordLines().Add(u"/a/Mine/one.png|/a/Mine/one_2.png");
  tCMemFile record;
  if (package.WriteInstallRecord(&record) == 0) {
    Put("InstallRecordFuzz", "record", BytesOf(record), 0);
    Put("InstallRecordFuzz", "record-preview", BytesOf(record), 1);
  }
  std::filesystem::remove_all(made);
}

// The brush files of the reader's tests: each version, packed and raw
// tips, a computed tip, skipped samples; and PackBits rows of a small tip.
void AbrSeeds() {
  using namespace abr_bytes;
  const Bytes small{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const Bytes pattern = PatternTip(17, 9);
  const Bytes packed = PackTip(pattern, 17, 9);
  const Rect rect{0, 0, 9, 17};
  Put("AbrReadFuzz", "v1", FileV12(1, {Record(1, 1, 25, u"", ComputedTip(12, 40, 30, 60)),
                                       Record(1, 2, 10, u"", SampledTip({0, 0, 3, 4}, 8, 0, small))}), 0);
  Put("AbrReadFuzz", "v2", FileV12(2, {Record(2, 2, 30, u"Fern", SampledTip(rect, 8, 1, packed)),
                                       Record(2, 3, 1, u"x", Bytes(8, 1))}), 0);
  Put("AbrReadFuzz", "v6-1", FileV6(1, {Sample(1, rect, 8, 1, packed), Sample(1, {0, 0, 3, 4}, 16, 0, Bytes(24, 1))},
                                    true), 0);
  Put("AbrReadFuzz", "v6-2", FileV6(2, {Sample(2, {0, 0, 3, 4}, 8, 0, small), Sample(2, rect, 8, 1, packed)}), 0);
  Put("AbrReadFuzz", "rows", packed, 1);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  gFolder = argv[1];
  CodecSeeds();
  const Bytes png = EncodeWithEveryCodec("PNG").front().bytes;
  DocumentSeeds(png);
  ThumbnailSeeds(png);
  RtfSeeds();
  ClipboardSeeds(png);
  ResourceSeeds(png);
  TextSeeds();
  SelfDrawnWidgetSeeds();
  WidgetSeeds(png);
  LightSeeds();
  PlatformSeeds();
  UpdateSeeds();
  SurfaceSeeds();
  PaintingSeeds(png);
  LayeredPsdSeeds();
  RecordingSeeds();
  ToolSettingsSeeds();
  ToolPresetSeeds();
  StickerSeeds();
  SettingsSeeds();
  LayerRecordSeeds();
  LayerClipboardSeeds();
  FilterBufferSeeds();
  HttpSeeds();
  ScriptSeeds();
  StencilRecordSeeds();
  EngineDataSeeds();
  PackageSeeds(png);
  SwatchAndSizePresetSeeds();
  AbrSeeds();
  return 0;
}
