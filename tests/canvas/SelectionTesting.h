#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "canvas/SelectionBackdrop.h"
#include "canvas/SelectionOutline.h"
#include "framework/imaging/ImNav.h"
#include "framework/widgets/Widget.h"
#include "tests/paint/MessageLog.h"
#include "tests/paint/undo/UndoTesting.h"
#include "tools/base/SelectionTool.h"

// The main window's stand-in: it keeps every rectangle its children
// invalidate, in its own pixels.
class RecordingBackdrop : public CSelectionBackdrop {
 public:
  void InvalidateRect(const tCRect& rect, int present) override {
    rects.push_back(rect);
    CSelectionBackdrop::InvalidateRect(rect, present);
  }
  std::vector<tCRect> rects;
};

// The canvas widget: it draws itself, so that its invalidations reach the
// backdrop.
class SelectionViewWidget : public CWidget {
 public:
  int32_t GetTypeCode() const override { return 0x56494557; }
};

// A canvas with its undo manager, optionally shown in a window, a backbone
// that answers the current tool, and a pattern in the stencils' low bytes
// that nothing here may change.
class SelectionFixture : public UndoTest {
 protected:
  explicit SelectionFixture(int width = 16, int height = 12) : UndoTest(width, height) {
    backbone.answer = [this](uint32_t code, tCCmdTarget*, int64_t payload, int set) {
      if (code != CCanvas::kMessageCurrentTool || set) return 0;
      *PointerOf<CToolBase*>(payload) = tool;
      return 0;
    };
    CImNav16 mask(canvas.GetSelectionMask());
    for (int y = 0; y < mask.GetHeight(); ++y)
      for (int x = 0; x < mask.GetWidth(); ++x)
        mask.GetRow(y)[x] = static_cast<uint16_t>((x * 7 + y * 3) & 0xFF);
    lows = Bytes(0);
    g_selectionOutlineOffset = tCPoint();
  }
  ~SelectionFixture() override {
    EXPECT_EQ(Bytes(0), lows) << "the stencils' bytes changed";
    canvas.SetWidget(nullptr);
    g_selectionOutlineOffset = tCPoint();
    g_selectionOverlayColour = 0xFFFF0000u;
    g_selectionOverlayOpacity = 0.5f;
    g_selectionOverlayShown = 0;
    g_outlineAntsPhase = 0;
    g_outlineRefreshCost = 0;
  }

  // The canvas in a window of that size at the zoom, the view's top-left
  // at the origin.
  void Show(int windowWidth, int windowHeight, float zoom, tCPoint origin) {
    ASSERT_EQ(window.SetSize(static_cast<float>(windowWidth), static_cast<float>(windowHeight), 0),
              0);
    view = new SelectionViewWidget();
    view->SetSize(static_cast<float>(windowWidth), static_cast<float>(windowHeight), 0);
    ASSERT_EQ(window.AddChild(view, 0), 0);
    canvas.SetWidget(view);
    ASSERT_EQ(canvas.SetZoom(zoom, 0), 0);
    canvas.SetViewOrigin(origin.x, origin.y, 0);
    window.rects.clear();
  }

  std::vector<uint8_t> Bytes(int high) {
    CImNav16 mask(canvas.GetSelectionMask());
    std::vector<uint8_t> bytes;
    for (int y = 0; y < mask.GetHeight(); ++y)
      for (int x = 0; x < mask.GetWidth(); ++x)
        bytes.push_back(static_cast<uint8_t>(high ? mask.GetRow(y)[x] >> 8 : mask.GetRow(y)[x]));
    return bytes;
  }
  std::vector<uint8_t> Highs() { return Bytes(1); }
  std::vector<uint8_t> Uniform(int value) {
    return std::vector<uint8_t>(static_cast<size_t>(canvas.GetWidth() * canvas.GetHeight()),
                                static_cast<uint8_t>(value));
  }
  uint8_t High(int x, int y) { return Highs()[static_cast<size_t>(y * canvas.GetWidth() + x)]; }
  // Every cell's high byte from the function of its position.
  template <class F>
  void SetHighs(F highOf) {
    CImNav16 mask(canvas.GetSelectionMask());
    for (int y = 0; y < mask.GetHeight(); ++y) {
      uint16_t* row = mask.GetRow(y);
      for (int x = 0; x < mask.GetWidth(); ++x)
        row[x] = static_cast<uint16_t>(highOf(x, y) << 8 | (row[x] & 0xFF));
    }
  }
  // A selection in force of the cells inside the rectangle.
  void Select(const tCRect& r) {
    SetHighs([&](int x, int y) {
      return x >= r.left && x < r.right && y >= r.top && y < r.bottom ? 0 : 255;
    });
    canvas.SetSelectionMode(1);
  }
  // The mask's high bytes as a record of its blocks keeps them; cells of
  // blocks it lacks stay at 0xAA.
  std::vector<uint8_t> RecordedHighs(const SStoredRecord& record) {
    const int w = canvas.GetWidth();
    const int h = canvas.GetHeight();
    std::vector<uint8_t> highs(static_cast<size_t>(w * h), 0xAA);
    for (int entry = 0; entry < record.header.n; ++entry) {
      const uint8_t* at = record.body.data() + entry * UndoEntrySize(record.header.kind);
      int32_t block[2];
      std::memcpy(block, at, sizeof block);
      // A block at the edge keeps the rows of its cells inside the mask.
      const int wide = std::min(16, w - block[0] * 16);
      const int high = std::min(16, h - block[1] * 16);
      for (int y = 0; y < high; ++y)
        for (int x = 0; x < wide; ++x)
          highs[static_cast<size_t>((block[1] * 16 + y) * w + block[0] * 16 + x)] =
              at[8 + y * wide + x];
    }
    return highs;
  }
  // The outline bit of a window pixel.
  bool Bit(int x, int y) {
    CImNavT<uint32_t> bits(window.GetSelectionOutlineBitmap());
    return bits.GetRow(y)[x >> 5] >> (x & 31) & 1u;
  }
  int SetBitCount() {
    int count = 0;
    for (int y = 0; y < window.GetHeight(); ++y)
      for (int x = 0; x < window.GetWidth(); ++x) count += Bit(x, y);
    return count;
  }

  MessageLog backbone{MessageLog::Role::kBackbone};
  CToolBase* tool = nullptr;
  RecordingBackdrop window;
  SelectionViewWidget* view = nullptr;
  std::vector<uint8_t> lows;
};
