#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "canvas/Renderer.h"
#include "framework/imaging/ImNav.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "paint/layers/LayerMessages.h"
#include "platform/Clipboard.h"
#include "platform/headless/MemoryClipboard.h"
#include "tests/paint/layers/LayerOperationsFixture.h"

// The backbone's side of a canvas that shows its layers: a renderer with
// its live layer transform; every command the interface would run is kept.
class ShowingBackbone : public CLayerBackbone {
 public:
  ShowingBackbone() {
    renderer.SetUp();
    SetLayerBackbone(this);
  }
  ~ShowingBackbone() override { SetLayerBackbone(nullptr); }
  tCCmdTarget* GetTransformTarget() override { return nullptr; }
  void SetTransformShown(int, int) override {}
  void EndTransform(tCCmdTarget*, int) override {}
  int HasCanvas() override { return 1; }
  CTN3Renderer* GetRenderer() override { return &renderer; }
  SLayerXFormState* GetLiveLayerXForm() override { return &renderer.GetLayerXFormState(); }
  int ExecuteCommand(uint32_t id, int64_t parameter, tCCmdTarget*) override {
    commands.push_back({id, parameter});
    return 0;
  }
  CTN3Renderer renderer;
  std::vector<std::pair<uint32_t, int64_t>> commands;
};

// A canvas with its history and renderer over the in-memory clipboard; the
// whole-layer clear comes back to the stack as the backbone routes it.
class LayerClipboardTest : public LayerOperationsTest {
 protected:
  static constexpr CPaintCell kPainted{0xFF336699u, 1000, 0x40, 0x80};

  LayerClipboardTest() {
    platform::SetClipboardBackend(&clipboard);
    backbone.answer = [this](uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
      return code == layer_message::kClearLayer ? Stack().OnMessage(code, sender, payload, set)
                                                : 0;
    };
  }
  ~LayerClipboardTest() override { platform::SetClipboardBackend(nullptr); }

  void PaintAll(int index, const CPaintCell& cell = kPainted) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) PutCell(*Paint(index)->GetPaintCellMap(), x, y, cell);
  }
  // The mask's high byte per cell: 0 fully selected, 255 not selected.
  void Select(const std::function<int(int x, int y)>& unselected) {
    CImNav16 mask(canvas.GetSelectionMask());
    ASSERT_TRUE(mask.IsValid());
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        mask.GetRow(y)[x] = static_cast<uint16_t>(unselected(x, y) << 8);
    canvas.SetSelectionMode(1);
  }
  CPaintCell Cell(int index, int x, int y) {
    const CPaintCell* cell = CellAt(*Paint(index)->GetPaintCellMap(), x, y);
    return cell ? *cell : CPaintCell{};
  }
  static bool Same(const CPaintCell& a, const CPaintCell& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
  }
  static bool IsZero(const CPaintCell& cell) { return Same(cell, CPaintCell{}); }
  int Send(uint32_t code, int64_t payload, int set = 1) {
    return Stack().OnMessage(code, nullptr, payload, set);
  }
  // Puts bytes on the clipboard as another program would.
  void Offer(const char* format, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(platform::OpenClipboard(0));
    platform::EmptyClipboard();
    platform::SetClipboardData(format, bytes.data(), bytes.size());
    platform::CloseClipboard();
  }

  platform::headless::MemoryClipboard clipboard;
  ShowingBackbone showing;
};
