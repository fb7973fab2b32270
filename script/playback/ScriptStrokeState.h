#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/Array.h"
#include "framework/base/Geometry.h"
#include "framework/base/PenSample.h"
#include "framework/base/StrokePoint.h"
#include "tools/base/StrokeInputState.h"

class CCanvas;
class CImage8;
class CSelectionTool;

// The stroke event being read: the header's snapshot of the tool's stroke
// input when the recorded stroke began, and the last point line read.
struct ScriptStrokeState {
  static constexpr int kMaxSmoothPoints = 20;
  static constexpr uint32_t kSeedUnset = 0xFFFFFFFFu;
  static constexpr float kNoPosition = -1e20f;

  // A point without position and with the pen's resting values.
  static constexpr SStylusPoint NoPoint() {
    return SStylusPoint(SPenSample(kNoPosition, kNoPosition, 0.0f, 1.0f, 0.0f, 0, 0.0f, 1.0f), 0);
  }
  static bool HasPosition(const SPenSample& point) { return HasPosition({point.x, point.y}); }
  static bool HasPosition(tCPointF point) {
    return point.x != kNoPosition || point.y != kNoPosition;
  }
  // The nine words a tool keeps of a point: the sample and its reversal.
  static SStrokePoint NineWords(const SStylusPoint& point) {
    return SStrokePoint(point, point.TurnBackFlag());
  }

  SStylusPoint eventPoint = NoPoint();
  tCArray<SStrokePoint> smoothPoints{-1};
  int declaredSmoothCount = 0;
  SStrokePoint prevA = NineWords(NoPoint());
  SStrokePoint prevB = NineWords(NoPoint());
  SStrokeInputState oldHead = FreshHead();
  SStrokeInputState newHead = FreshHead();
  uint32_t seedHigh = kSeedUnset;
  uint32_t seedLow = kSeedUnset;
  int recorded = 1;

  static SStrokeInputState FreshHead() {
    SStrokeInputState head{};
    head.Reset();
    head.point = NineWords(NoPoint());
    return head;
  }
  bool HasSeed() const { return seedHigh != kSeedUnset || seedLow != kSeedUnset; }
  void Reset() {
    eventPoint = NoPoint();
    smoothPoints.RemoveAll();
    declaredSmoothCount = 0;
    prevA = prevB = NineWords(NoPoint());
    oldHead = newHead = FreshHead();
    seedHigh = seedLow = kSeedUnset;
    recorded = 1;
  }
};

// The stroke being replayed onto the painting: held from a begin that
// reached its canvas until the stroke is finished.
struct ScriptStrokeReplay {
  // An inverted-pen stroke of the selection tool subtracts; the mode the
  // user had comes back when the stroke is finished.
  struct SelectionModeRestorer {
    CSelectionTool* tool;
    int mode;
  };
  // The canvas whose undo record the stroke opened.
  struct UndoHolder {
    CCanvas* canvas;
  };

  CCanvas* canvas = nullptr;
  const CImage8* grain = nullptr;
  int grainStrength = 0;
  int grainStep = 65536;
  std::unique_ptr<SelectionModeRestorer> selectionRestorer;
  std::unique_ptr<UndoHolder> undo;
};
