/*
 * Splits a run of packed pixels into boxes by median cut and converts colours to and from packed
 * L*a*b*. The algorithms are templates over a form that says how a value splits into channels, and
 * the class methods select the RGB or the L*a*b* form. SplitBoxes starts with one box over the
 * whole run, keeps the boxes in a heap by largest channel range, and replaces the top box by its
 * two halves until it is done. Pixels are reordered in place, so a box is a stretch of the
 * caller's array and owns no memory.
 */
#include <algorithm>

#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/ColourReduction.h"
#include "framework/imaging/ColourSpace.h"

namespace {

using SColourBox = CImageColourReduction::SColourBox;

// The clamp follows the rounding so that a unit value just above 1 cannot spill into the
// neighbouring field: 1.001 with largest 1023 rounds to 1024, which would set bit 10, and is cut
// back to 1023.
int PackField(float unit, int largest) {
  return std::clamp(RoundHalfEvenToInt(unit * static_cast<float>(largest)), 0, largest);
}

uint32_t RgbValue(int red, int green, int blue) {
  return 0xFF000000u | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 |
         static_cast<uint32_t>(blue);
}

// The fields are not masked here, so l must fit 12 bits and a and b 10 bits each.
uint32_t LabValue(int l, int a, int b) {
  return static_cast<uint32_t>(l) << 20 | static_cast<uint32_t>(a) << 10 | static_cast<uint32_t>(b);
}

// The two forms differ only in how a value splits into three channels and
// which pixels count for the bounds.
struct RgbForm {
  static int Channel(uint32_t value, int channel) {
    return CImageColourReduction::ChannelRgb(value, channel);
  }
  static uint32_t Value(const int channels[3]) {
    return RgbValue(channels[0], channels[1], channels[2]);
  }
  // The colour stored under a fully transparent pixel must not widen a box and draw splits to it.
  static bool Counts(uint32_t pixel) { return (pixel >> 24) != 0; }
};

struct LabForm {
  static int Channel(uint32_t value, int channel) {
    return CImageColourReduction::ChannelLab(value, channel);
  }
  static uint32_t Value(const int channels[3]) {
    return LabValue(channels[0], channels[1], channels[2]);
  }
  static bool Counts(uint32_t) { return true; }
};

template <class Form>
void Bounds(SColourBox* box) {
  int low[3];
  int high[3];
  // Seeding from the first pixel needs count >= 1. It also gives a box of nothing but transparent
  // pixels valid bounds with range 0, which puts it behind the boxes that have a real spread.
  for (int c = 0; c < 3; ++c) low[c] = high[c] = Form::Channel(box->first[0], c + 1);
  for (int32_t i = 1; i < box->count; ++i) {
    const uint32_t pixel = box->first[i];
    if (!Form::Counts(pixel)) continue;
    for (int c = 0; c < 3; ++c) {
      const int value = Form::Channel(pixel, c + 1);
      low[c] = std::min(low[c], value);
      high[c] = std::max(high[c], value);
    }
  }
  // The bounds are packed like pixels, so Range can read them with the same Channel function. They
  // are corners of the box and need not be colours that occur in it.
  box->minimum = Form::Value(low);
  box->maximum = Form::Value(high);
}

template <class Form>
int Range(const SColourBox& box, int channel) {
  return Form::Channel(box.maximum, channel) - Form::Channel(box.minimum, channel);
}

template <class Form>
int LongestChannel(const SColourBox& box) {
  int longest = 1;
  for (int c = 2; c <= 3; ++c) {
    if (Range<Form>(box, c) > Range<Form>(box, longest)) longest = c;
  }
  return longest;
}

template <class Form>
int LargestRange(const SColourBox& box) {
  return Range<Form>(box, LongestChannel<Form>(box));
}

template <class Form>
bool SplitsAfter(const SColourBox& a, const SColourBox& b) {
  return LargestRange<Form>(a) < LargestRange<Form>(b);
}

// Each pass removes one box and adds two, so the count grows by one. An empty run or n below 1
// leaves the list empty and counts as success.
template <class Form>
int SplitBoxes(uint32_t* first, int32_t count, int32_t n, tCArray<SColourBox>* boxes) {
  boxes->RemoveAll();
  if (!first || count < 1 || n < 1) return kResultSuccess;
  SColourBox all{0, 0, first, count};
  Bounds<Form>(&all);
  if (boxes->Add(all) != kResultSuccess) return kResultOutOfMemory;
  while (boxes->GetCount() < n) {
    SColourBox* heap = boxes->GetData();
    // Copied, because the slot is dropped from the list before the pixels are split.
    const SColourBox top = heap[0];
    // A one-pixel box has range 0; if it is on top, no other box has a larger range, so further
    // splits would gain nothing.
    if (top.count < 2) break;
    // pop_heap moves the top box to the end of the list, where SetSize then cuts it off.
    std::pop_heap(heap, heap + boxes->GetCount(), SplitsAfter<Form>);
    boxes->SetSize(boxes->GetCount() - 1);
    // The last pixel takes no part in the ordering and stays last.
    const int channel = LongestChannel<Form>(top);
    // Rounded up, so 5 pixels give 3 and 2, and 2 pixels give 1 and 1; neither half is ever empty.
    const int32_t half = (top.count + 1) / 2;
    // A partial ordering is enough: the halves need no sorted order inside. Pixels of equal
    // channel value may land on both sides.
    std::nth_element(top.first, top.first + half, top.first + top.count - 1,
                     [channel](uint32_t a, uint32_t b) {
                       return Form::Channel(a, channel) < Form::Channel(b, channel);
                     });
    SColourBox low{0, 0, top.first, half};
    SColourBox high{0, 0, top.first + half, top.count - half};
    Bounds<Form>(&low);
    Bounds<Form>(&high);
    for (const SColourBox& box : {low, high}) {
      if (boxes->Add(box) != kResultSuccess) return kResultOutOfMemory;
      // push_heap expects just the last element to be out of place, so it has to run after each
      // Add and not once for both.
      std::push_heap(boxes->GetData(), boxes->GetData() + boxes->GetCount(), SplitsAfter<Form>);
    }
  }
  return kResultSuccess;
}

}  // namespace

// Opaque black does not collide with the transparent 0: its L field is 0, but a packs to about 478
// and b to about 545.
uint32_t CImageColourReduction::PackLab(PixelARGB colour) {
  if ((colour >> 24) == 0) return 0;
  float l = 0.0f;
  float a = 0.0f;
  float b = 0.0f;
  PackedRgbToUnitLab(colour, &l, &a, &b);
  return LabValue(PackField(l, 4095), PackField(a, 1023), PackField(b, 1023));
}

// Divides by the same largest values that PackLab multiplies by. The rounding in between means a
// colour may not return exactly.
PixelARGB CImageColourReduction::UnpackLab(uint32_t packed) {
  PixelARGB colour = 0;
  UnitLabToPackedRgb(static_cast<float>(ChannelLab(packed, 1)) / 4095.0f,
                     static_cast<float>(ChannelLab(packed, 2)) / 1023.0f,
                     static_cast<float>(ChannelLab(packed, 3)) / 1023.0f, &colour);
  return colour;
}

// Channels 1, 2 and 3 shift by 16, 8 and 0 bits: channel 2 of 0xFF336699 is 0x66.
int CImageColourReduction::ChannelRgb(uint32_t value, int channel) {
  return static_cast<int>((value >> (24 - 8 * channel)) & 0xFFu);
}

int CImageColourReduction::ChannelLab(uint32_t value, int channel) {
  if (channel == 1) return static_cast<int>(value >> 20);
  return static_cast<int>((value >> (channel == 2 ? 10 : 0)) & 0x3FFu);
}

void CImageColourReduction::BoundsRgb(SColourBox* box) { Bounds<RgbForm>(box); }
void CImageColourReduction::BoundsLab(SColourBox* box) { Bounds<LabForm>(box); }
int CImageColourReduction::LongestChannelRgb(const SColourBox& box) {
  return LongestChannel<RgbForm>(box);
}
int CImageColourReduction::LongestChannelLab(const SColourBox& box) {
  return LongestChannel<LabForm>(box);
}
bool CImageColourReduction::SplitsAfterRgb(const SColourBox& a, const SColourBox& b) {
  return SplitsAfter<RgbForm>(a, b);
}
bool CImageColourReduction::SplitsAfterLab(const SColourBox& a, const SColourBox& b) {
  return SplitsAfter<LabForm>(a, b);
}
int CImageColourReduction::SplitBoxesRgb(uint32_t* first, int32_t count, int32_t n,
                                         tCArray<SColourBox>* boxes) {
  return SplitBoxes<RgbForm>(first, count, n, boxes);
}
int CImageColourReduction::SplitBoxesLab(uint32_t* first, int32_t count, int32_t n,
                                         tCArray<SColourBox>* boxes) {
  return SplitBoxes<LabForm>(first, count, n, boxes);
}
