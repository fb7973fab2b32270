#pragma once
#include <cstdint>

#include "framework/base/PenSample.h"

// A script run that plays, or that waits for the user to place it on the
// canvas or to give it a pen sample. The script system, which sits above the canvas,
// registers itself here; the canvas's pointer handling hands it the press.
class CCanvasPickWaiter {
 public:
  // While a script plays, presses on the canvas are its own; the modes in
  // which a run waits.
  static constexpr int kPlaying = 3;
  static constexpr int kWaitingForPoint = 7;
  static constexpr int kWaitingForSample = 8;
  // How the sample came: by a press, by a move of the pressed pen, by the
  // release.
  static constexpr int32_t kSampleOfPress = 0;
  static constexpr int32_t kSampleOfMove = 1;
  static constexpr int32_t kSampleOfRelease = 2;

  virtual int GetScriptMode() const = 0;
  // The sample in canvas cells; the source 1 for the pen's eraser end.
  virtual int DeliverPickedPoint(const SPenSample& sample, int32_t pointerSource) = 0;
  virtual int DeliverPickedSample(const SPenSample& sample, int32_t pointerSource,
                                  int32_t eventCode) = 0;

 protected:
  ~CCanvasPickWaiter() = default;
};

// The registered waiter, or null.
CCanvasPickWaiter* GetCanvasPickWaiter();
void SetCanvasPickWaiter(CCanvasPickWaiter* waiter);
