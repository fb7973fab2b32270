// Reading a tool preset from memory and applying it to the oil brush,
// beside decoding the preset's own thumbnail PNG with libpng alone: the
// walk of the chunks, the settings record and the tool's reset cost little
// beside the picture every preset carries.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BesideFloor.h"
#include "content/presets/ToolPreset.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "tools/OilPaintNew.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kSide = 96;

// The backbone with the oil brush current.
class OilBackbone : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    if (set) return 0;
    if (code == CTN3ToolPreset::kQueryToolId) *PointerOf<int32_t>(payload) = oil.GetToolId();
    if (code == CTN3ToolPreset::kQueryCurrentTool) *PointerOf<CToolBase*>(payload) = &oil;
    return 0;
  }
  COilPaintNew oil;
};

// A noisy picture, as a stroke's picture compresses no better.
std::string NoisePng() {
  std::vector<uint32_t> pixels(kSide * kSide);
  uint32_t seed = 2024;
  for (uint32_t& p : pixels) {
    seed = seed * 1664525u + 1013904223u;
    p = 0xFF000000u | (seed >> 8);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = image.height = kSide;
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string bytes(size, '\0');
  png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
  bytes.resize(size);
  return bytes;
}

// A preset of the oil brush with that picture as its thumbnail.
std::string PresetBytes(COilPaintNew& oil) {
  const std::string png = NoisePng();
  CMemBlock block;
  block.Resize(static_cast<int>(png.size()), 0);
  std::memcpy(block.GetBuffer(), png.data(), png.size());
  CImage picture;
  LoadImageFromMemory(&block, &picture, nullptr);
  CTN3ToolPreset preset;
  preset.SetThumbnail(&picture);
  tCMemFile file;
  preset.Write(&file, &oil);
  return std::string(reinterpret_cast<const char*>(file.GetData()),
                     static_cast<size_t>(file.GetLength()));
}

// The thumbnail chunk's payload: tag 3 after the signature and version.
std::string ThumbnailOf(const std::string& preset) {
  size_t at = 0;
  while (at + 12 <= preset.size()) {
    int32_t tag = 0;
    int64_t length = 0;
    std::memcpy(&tag, preset.data() + at, 4);
    std::memcpy(&length, preset.data() + at + 4, 8);
    if (tag == CTN3ToolPreset::kTagThumbnail) return preset.substr(at + 12, length);
    at += 12 + static_cast<size_t>(length);
  }
  return {};
}

void ReadAndApplyBesideThumbnailDecode(benchmark::State& state) {
  CTN3UIManager ui;
  SetUIManager(&ui);
  OilBackbone backbone;
  tCCmdTarget::SetBackboneTarget(&backbone);
  const std::string bytes = PresetBytes(backbone.oil);
  const std::string png = ThumbnailOf(bytes);
  std::vector<uint32_t> pixels(kSide * kSide);
  TimeBesideFloor(
      state, Timing::kThread, "png_decode_over_read_and_apply", [] {},
      [&bytes] {
        tCMemFile file;
        file.Write(bytes.data(), static_cast<int>(bytes.size()));
        CTN3ToolPreset preset;
        preset.ReadStream(&file, 0);
        benchmark::DoNotOptimize(preset.Apply());
      },
      [&png, &pixels] {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, png.data(), png.size());
        image.format = PNG_FORMAT_BGRA;
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
      });
  tCCmdTarget::SetBackboneTarget(nullptr);
  SetUIManager(nullptr);
}

}  // namespace

BENCHMARK(ReadAndApplyBesideThumbnailDecode)->UseManualTime();
