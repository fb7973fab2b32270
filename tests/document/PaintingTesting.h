/*
 * Gives the painting tests an in-memory document to save from and load into, plus helpers that
 * compare what came out. The host answers the writer's questions from plain public fields, and the
 * reader's calls change those same fields or add to counters and lists. A test therefore sets
 * fields before a call and inspects them after it, often with one host as the source and another
 * as the target of the same stream.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/PaintingHost.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/layers/LayerManager.h"
#include "tools/base/ToolBase.h"

// A tool with settings and nothing to paint.
class CSettingsTool : public CToolBase {
 public:
  explicit CSettingsTool(int id) : CToolBase(id) {}
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 1.0f; }
  float GetMaxNibSize() override { return 100.0f; }
  float GetDabSpacing(float) override { return 1.0f; }
  int ComputeDab(CPaintCell*, int, const float[2], float, int) override { return 0; }
  // A record that fails after its first bytes, for a writer failure midway.
  int WriteSettingsRecord(tCStream* stream) override {
    // The id goes to the stream before 16 is returned, so the caller sees an error with part of a
    // record already written.
    if (failWrite) {
      stream->WriteInt32(GetToolId());
      return 16;
    }
    return CToolBase::WriteSettingsRecord(stream);
  }
  int failWrite = 0;
};

// The document hub as the painting file code sees it: a layer stack, two
// tools, the settings, and a log of what the reader handed back.
class CFakePaintingHost : public CPaintingHost {
 public:
  CFakePaintingHost() {
    tools.push_back(std::make_unique<CSettingsTool>(4900));
    // An empty slot between two tools, so GetTool(1) returns null and code that walks the tools
    // must allow for gaps.
    tools.push_back(nullptr);
    tools.push_back(std::make_unique<CSettingsTool>(4901));
    StartPainting(800, 600);
    // StartPainting above counted itself; set back to zero, the counter holds only calls made
    // after construction.
    startCount = 0;
    settings.lighting = 0;
  }

  CLayerManager* GetLayerManager() override { return &layers; }
  tCString GetProjectName() override { return name; }
  tCPoint GetPaintingSize() override { return {width, height}; }
  SPaintingSettings GetSettings() override { return settings; }
  SPaintingView GetView() override { return view; }
  int GetToolCount() override { return static_cast<int>(tools.size()); }
  CToolBase* GetTool(int index) override { return tools[static_cast<size_t>(index)].get(); }
  int GetCurrentToolId() override { return currentTool; }
  CImage* RenderComposite(int transparent) override {
    transparentRenders += transparent;
    paperAtRenders.push_back(layers.GetOpacity());
    // Frees the image of the previous render, so a pointer from an earlier call is dead after this
    // one.
    composite = std::make_unique<CImage>(width, height);
    uint8_t* pixels = nullptr;
    composite->LockAllPixels(&pixels);
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(pixels + y * composite->GetRowBytes());
      // The colour is computed from the position: x 2, y 1 gives 14 + 3 = 17, so 0xFF000011 when
      // opaque. At 800 by 600 the sum peaks at 7390 and stays clear of the alpha byte.
      for (int x = 0; x < width; ++x)
        row[x] = (transparent ? 0x80000000u : 0xFF000000u) | uint32_t(x * 7 + y * 3);
    }
    composite->UnlockAllPixels();
    return composite.get();
  }
  void RestoreComposite() override { ++restores; }
  int GetTracing(SPaintingTracing* out, CImage** image) override {
    // Without a tracing both outputs stay untouched. Otherwise the image remains owned by the
    // host, and it is null until one has been set.
    if (!hasTracing) return 1;
    *out = tracing;
    *image = tracingImage.get();
    return 0;
  }
  int ApplyTracing(const SPaintingTracing& applied, CImage* image) override {
    tracing = applied;
    // Takes ownership of the image; a null one keeps the image already held, though the other
    // tracing values are replaced.
    if (image) tracingImage.reset(image);
    return 0;
  }
  int GetRecorderMode() override { return recorderMode; }
  int StartPainting(int w, int h) override {
    ++startCount;
    SCanvasSetUp setUp;
    setUp.width = w;
    setUp.height = h;
    // The size fields change only after the layer stack has accepted the new size, so a failure
    // keeps the old ones; startCount has gone up either way.
    if (const int result = layers.ResetForNewPainting(setUp)) return result;
    width = w;
    height = h;
    return 0;
  }
  int ApplySettings(const SPaintingSettings& applied) override {
    ++applyCount;
    if (applyFailure) return applyFailure;
    settings = applied;
    return 0;
  }
  int SelectTool(int id) override {
    for (auto& tool : tools) {
      if (tool && tool->GetToolId() == id) {
        currentTool = id;
        return 0;
      }
    }
    // No tool has this id, and the current one stays selected.
    return 6;
  }
  void FinishLoad(const tCString& loadedName, const tCString& loadedPath,
                  const SPaintingView* shown) override {
    if (shown) view = *shown;
    // Without a view the old one is kept and fitted goes up by one.
    fitted += !shown;
    name = loadedName;
    path = loadedPath;
    modified = 0;
  }
  void FinishSave(const tCString& savedName, const tCString& savedPath) override {
    name = savedName;
    path = savedPath;
    modified = 0;
  }
  void ReportSkipped(const tCString& lines) override { skipped.push_back(lines); }
  void ReportFailure(int code, const tCString& detail) override {
    failures.push_back(code);
    failureTexts.emplace_back(detail.View());
  }
  // The swatch set as its owner writes it: one chunk of the bytes given.
  int WriteLocalSwatches(tCStream* stream) override {
    // No bytes means no chunk at all, not an empty one.
    if (localSwatches.empty()) return 0;
    return WriteChunkData(stream, static_cast<int>(0xFF00308Fu), localSwatches.data(),
                          static_cast<int>(localSwatches.size()));
  }
  void ApplyLocalSwatches(tCStream* data, const SPaintingByteRange* range, tCString*) override {
    ++swatchApplies;
    // Cleared first, so neither a missing range nor a failed read leaves the swatches of an
    // earlier load behind.
    appliedSwatches.reset();
    if (!range) return;
    std::vector<uint8_t> bytes(static_cast<size_t>(range->end - range->begin));
    if (data->SetPosition(range->begin) == 0 &&
        data->ReadExact(bytes.data(), static_cast<int64_t>(bytes.size())) == 0)
      appliedSwatches = std::move(bytes);
  }

  // The slot must hold a tool: with the constructor's set, 0 and 2 work and 1 is null.
  CSettingsTool& Tool(int index) { return static_cast<CSettingsTool&>(*tools[index]); }

  CLayerManager layers;
  std::vector<std::unique_ptr<CSettingsTool>> tools;
  std::unique_ptr<CImage> composite;
  int hasTracing = 1;
  SPaintingTracing tracing;
  std::unique_ptr<CImage> tracingImage;
  tCString name{u"Harbour"};
  tCString path;
  int modified = 1;
  int width = 0;
  int height = 0;
  SPaintingSettings settings;
  SPaintingView view;
  int currentTool = 4900;
  int recorderMode = 0;
  int transparentRenders = 0;
  // The paper's opacity at each render of the composite.
  std::vector<float> paperAtRenders;
  int restores = 0;
  int startCount = 0;
  int applyCount = 0;
  // Answered by ApplySettings when set.
  int applyFailure = 0;
  int fitted = 0;
  std::vector<tCString> skipped;
  std::vector<int> failures;
  std::vector<std::u16string> failureTexts;
  std::vector<uint8_t> localSwatches;
  // What the last load handed over; none when its file had no swatches.
  std::optional<std::vector<uint8_t>> appliedSwatches;
  int swatchApplies = 0;
};

inline std::vector<uint8_t> BytesOf(tCMemFile& file) {
  return {file.GetData(), file.GetData() + file.GetLength()};
}

// Every tile of the two maps, cell for cell; absent tiles must match too.
inline bool SameCells(CPaintCellMap& a, CPaintCellMap& b) {
  if (a.GetTileCount() != b.GetTileCount()) return false;
  for (int i = 0; i < a.GetTileCount(); ++i) {
    CPaintCellMap::CPaintCellTile* ta = a.GetTile(i, 1);
    CPaintCellMap::CPaintCellTile* tb = b.GetTile(i, 1);
    // A missing tile and a tile without cells count alike as absent.
    const bool hasA = ta && ta->GetCells();
    const bool hasB = tb && tb->GetCells();
    if (hasA != hasB) return false;
    if (hasA && std::memcmp(ta->GetCells(), tb->GetCells(), 128 * 128 * sizeof(CPaintCell)) != 0)
      return false;
  }
  return true;
}
