/*
 * Holds each of the two layer adjustments to one exact record size and lets records of other
 * messages through unchecked.
 */
#include "paint/undo/LayerAdjustmentSize.h"

#include "framework/base/Result.h"

int CheckLayerAdjustmentSize(uint32_t message, int32_t size) {
  if (message == kMessageApplyColourAdjustment)
    return size == kColourAdjustmentSize ? kResultSuccess : kResultBadParameter;
  if (message == kMessageApplyBlur)
    return size == kBlurAdjustmentSize ? kResultSuccess : kResultBadParameter;
  return kResultSuccess;
}
